#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Without a display it runs the
# machining time of the sample program on the command line instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
dir=${KERUMO_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  (cd "$root" && "$dir/src/kerumo-cli" time examples/pocket.nc)
  echo "No display: the windows open with a display (bash scripts/run.sh), or as pictures with bash scripts/screenshots.sh (docs/screenshots/)."
  exit 0
fi
exec "$dir/src/ui/kerumo" "$@"
