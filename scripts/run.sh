#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program (under Xvfb without a display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/src/ui/kerumo" "$@"
fi
exec "$root/build/src/ui/kerumo" "$@"
