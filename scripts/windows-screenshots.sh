#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build seen as a user sees it: kerumo_screenshots.exe under Wine with the
# windows platform, on a Wine desktop (with Windows frames) under Xvfb, in a Japanese
# locale with the IPA fonts installed into the Wine prefix, writes
# docs/screenshots/windows-*.png; then the layout tests of the windows run there too, each
# control's rectangle checked within the Windows frame. KERUMO_SCREENSHOTS_DIR puts the
# pictures elsewhere (CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_WINDOWS_BUILD_DIR:-$root/build-windows}
bash "$root/scripts/setup.sh"
[ -f "$dir/tests/ui/kerumo_screenshots.exe" ] || bash "$root/scripts/windows.sh"
cmake --build "$dir" --parallel "${KERUMO_JOBS:-$(nproc)}" > /dev/null

qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$dir/CMakeCache.txt")
[ -d "$qt/bin" ] || {
  echo "windows-screenshots.sh: $dir is not built with Qt" >&2
  exit 1
}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

# Wine takes the system's language from the locale: Japanese captions and code page need
# ja_JP.UTF-8, made here in the build folder where the machine has none.
if ! locale -a 2> /dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  export LOCPATH=$dir/locale
  [ -d "$LOCPATH/ja_JP.UTF-8" ] || {
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"
  }
fi
# For Wine and the programs: this shell itself may not see a locale made with LOCPATH.
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 LANGUAGE= 2> /dev/null
export WINEPREFIX=$dir/wine-desktop WINEDEBUG=-all WINEPATH="Z:$qt/bin" WINEQT_FORCE_STDERR_LOGGING=1
unset QT_QPA_PLATFORM WINEQT_QPA_PLATFORM
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i < /dev/null > /dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    < /dev/null > /dev/null 2>&1
  "$wineserver" -w
fi
# The fonts the substitutes name, as a Windows without the MS fonts would have them.
cp /usr/share/fonts/opentype/ipafont-*/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

out=$(mktemp -d)
trap '"$wineserver" -k < /dev/null > /dev/null 2>&1 || true; rm -rf "$out"' EXIT
tests=(form1_test form2_test windows_test toolpath_test)
# One desktop a program: the screenshots first, then the tests, one after the other.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  wine=$1 wineserver=$2 out=$3 ui=$4; shift 4
  "$wine" explorer /desktop=kerumo,1280x1024 "$ui/kerumo_screenshots.exe" "Z:$out" \
    > "$out/screenshots.log" 2>&1 < /dev/null
  for t in "$@"; do
    "$wine" explorer /desktop=kerumo,1280x1024 "$ui/$t.exe" -o "Z:$out/$t.txt,txt" \
      > /dev/null 2>&1 < /dev/null
  done
  "$wineserver" -w' _ "$wine" "$wineserver" "$out" "$dir/tests/ui" "${tests[@]}"

failed=0
for t in "${tests[@]}"; do
  if ! grep -a -q '^Totals: [0-9]* passed, 0 failed' "$out/$t.txt" 2> /dev/null; then
    grep -a -E '^(FAIL|   |Totals)' "$out/$t.txt" >&2 2> /dev/null || echo "$t: no result" >&2
    failed=1
  fi
  echo "$t on the Wine desktop: $(grep -a '^Totals' "$out/$t.txt" 2> /dev/null || echo failed)"
done
shots=${KERUMO_SCREENSHOTS_DIR:-$root/docs/screenshots}
mkdir -p "$shots"
for name in form1 form2 general-settings form3 form4 listing-in-front; do
  [ -f "$out/$name.png" ] || {
    echo "windows-screenshots.sh: $name.png was not taken" >&2
    cat "$out/screenshots.log" >&2
    exit 1
  }
  cp "$out/$name.png" "$shots/windows-$name.png"
  echo "$shots/windows-$name.png"
done
exit $failed
