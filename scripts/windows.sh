#!/usr/bin/env bash
# The Windows build of the core and kerumo-cli: cross-compiled with mingw-w64 into
# build-windows/ (or $KERUMO_WINDOWS_BUILD_DIR), its tests run under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_WINDOWS_BUILD_DIR:-$root/build-windows}

packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix
  googletest nlohmann-json3-dev
  wine wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DKERUMO_BUILD_UI=OFF -DKERUMO_WERROR=ON > /dev/null
cmake --build "$dir" --parallel "$(nproc)"

# A Wine of its own inside the build folder, started once so that the tests do not each
# pay for it; its services are given no terminal, or they would hold this one open.
export WINEPREFIX="$dir/wine" WINEDEBUG=-all
# Wine names files on the Linux side in the locale's character set: Japanese names need UTF-8.
export LC_ALL=C.UTF-8
wine=$(grep -m1 '^KERUMO_WINE:' "$dir/CMakeCache.txt" | cut -d= -f2-)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
mkdir -p "$WINEPREFIX"
"$wineserver" -p < /dev/null > /dev/null 2>&1 || true  # already running is fine
"$wine" wineboot < /dev/null > /dev/null 2>&1
trap '"$wineserver" -k < /dev/null > /dev/null 2>&1 || true' EXIT
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)"
