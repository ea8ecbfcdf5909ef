#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds, and starts the program. Without a display it runs the
# machining time of the sample program on the command line instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
dir=${KERUMO_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  (cd "$root" && "$dir/src/kerumo-cli" time examples/pocket.nc)
  echo "画面がないため、ウィンドウの代わりに見本の加工時間を表示しました。ウィンドウは画面のある環境の bash scripts/run.sh で、または bash scripts/screenshots.sh で docs/screenshots/ の画像として見られます。"
  exit 0
fi
exec "$dir/src/ui/kerumo" "$@"
