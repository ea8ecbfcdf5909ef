#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build: the core, kerumo-cli and the window program cross-compiled with
# mingw-w64 against a Qt for Windows built from Debian's source (scripts/windows-qt.sh,
# cached outside the clone) into build-windows/ (or $KERUMO_WINDOWS_BUILD_DIR), every
# test run under Wine. KERUMO_WINDOWS_UI=OFF leaves the window program out (no Qt built).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_WINDOWS_BUILD_DIR:-$root/build-windows}
ui=${KERUMO_WINDOWS_UI:-ON}

packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix
  googletest nlohmann-json3-dev
  wine wine64
)
[ "$ui" = ON ] && packages+=(
  dpkg-dev debian-archive-keyring qt6-base-dev qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho
  locales xvfb xauth nsis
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

toolchain=$root/cmake/mingw-w64-x86_64.cmake
options=(-DKERUMO_BUILD_UI=OFF)
if [ "$ui" = ON ]; then
  qt=$(bash "$root/scripts/windows-qt.sh")
  # Qt's toolchain file finds the cached Qt and hands on to the project's own.
  toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
  options=(-DKERUMO_BUILD_UI=ON -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
fi
# A toolchain is fixed when a build folder is first configured: another one starts afresh.
if [ -f "$dir/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$dir/CMakeCache.txt" &&
  ! grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$toolchain" "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${options[@]}" \
  -DKERUMO_WERROR=ON > /dev/null
start=$(date +%s)
cmake --build "$dir" --parallel "${KERUMO_JOBS:-$(nproc)}"
echo "Windows build: $(($(date +%s) - start)) s" >&2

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
# A crash prints its backtrace and ends instead of waiting in a dialog.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  < /dev/null > /dev/null 2>&1
trap '"$wineserver" -k < /dev/null > /dev/null 2>&1 || true' EXIT
cd "$dir"
# A test whose Wine process dies at its start, with no line of its own printed, is run once
# more; a test that fails twice fails the run.
ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2
# What was skipped under Wine, and why (a skip inside a Qt Test program passes in CTest).
grep -h '^SKIP ' Testing/Temporary/LastTest.log || true
