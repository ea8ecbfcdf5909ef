#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer (NSIS) and zip of the Windows build into build-windows-package/
# (or $KERUMO_WINDOWS_PACKAGE_DIR), then the installer tried under Wine: a silent install,
# the installed programs run, a silent uninstall (tests/windows_install.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_WINDOWS_BUILD_DIR:-$root/build-windows}
out=${KERUMO_WINDOWS_PACKAGE_DIR:-$root/build-windows-package}

if ! dpkg-query -W -f='${Status}' nsis 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends nsis
fi
# The build and its tests first, where they have not run yet.
[ -f "$dir/src/ui/kerumo.exe" ] || bash "$root/scripts/windows.sh"
cmake --build "$dir" --parallel "${KERUMO_JOBS:-$(nproc)}"

rm -rf "$out"
mkdir -p "$out"
start=$(date +%s)
(cd "$dir" && cpack -B "$out" > "$out/cpack.log") || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
echo "Windows packages ($(($(date +%s) - start)) s):" >&2
ls -l "$out"/*.exe "$out"/*.zip >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
bash "$root/tests/windows_install.sh" "$out/kerumo-$version-win64.exe" "$version" \
  "$dir/src/kerumo-cli.exe"
