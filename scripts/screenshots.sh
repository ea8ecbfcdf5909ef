#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes screenshots of the windows under Xvfb (real fonts) into docs/screenshots/.
# With --windows: those of the Windows build, drawn by Wine (scripts/windows-screenshots.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --windows ]; then
  exec bash "$root/scripts/windows-screenshots.sh"
fi
dir=${KERUMO_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja > /dev/null
cmake --build "$dir" --target kerumo_screenshots
mkdir -p "$root/docs/screenshots"
# Under a window manager, so that the windows have their frames.
framed=$(mktemp)
trap 'rm -f "$framed"' EXIT
printf '%s\n' 'openbox > /dev/null 2>&1 & wm=$!' 'sleep 1' 'status=0' '"$@" || status=$?' \
  'kill "$wm"' 'exit $status' > "$framed"
shots=("$dir/tests/ui/kerumo_screenshots" "$root/docs/screenshots")
# In the C locale: the dialogs are Japanese whatever the system speaks.
LANG=C.UTF-8 LC_ALL= LANGUAGE= env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  bash "$framed" "${shots[@]}"
# The toolpath window at scale 2 on a screen of 1600 by 1000 pixels.
LANG=C.UTF-8 LC_ALL= LANGUAGE= QT_SCALE_FACTOR=2 env -u QT_QPA_PLATFORM \
  xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" bash "$framed" "${shots[@]}" scale2
