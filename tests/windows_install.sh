#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer under Wine, in a Wine of its own: a silent install, the installed
# programs run (nothing from the build folder on the path), a silent uninstall that leaves
# nothing behind but what the user wrote.
# Usage: windows_install.sh SETUP.exe VERSION BUILT-kerumo-cli.exe
set -euo pipefail
setup=$(realpath "$1")
version=$2
built_cli=$(realpath "$3")
root=$(cd "$(dirname "$0")/.." && pwd)

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/wine WINEDEBUG=-all LC_ALL=C.UTF-8
unset WINEPATH WINEQT_QPA_PLATFORM
trap '"$wineserver" -k < /dev/null > /dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
fail() {
  echo "windows_install: $*" >&2
  exit 1
}
run() { "$wine" "$@" < /dev/null; }

run wineboot -i > /dev/null 2>&1
run reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null 2>&1
"$wineserver" -w
c=$WINEPREFIX/drive_c
snapshot() {
  # Wine's own bookkeeping of a run is not the program's.
  (cd "$c" && find . | LC_ALL=C sort | grep -v -E '^\./users/[^/]+/(AppData/Local/Temp|Temp)(/|$)')
}
snapshot > "$tmp/before"

start=$(date +%s)
run "$setup" /S
"$wineserver" -w
echo "installed in $(($(date +%s) - start)) s" >&2
inst="$c/Program Files/Kerumo"
for f in bin/kerumo.exe bin/kerumo-cli.exe bin/qt.conf bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll \
  plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
  plugins/styles/qwindowsvistastyle.dll translations/qtbase_ja.qm Uninstall.exe; do
  [ -f "$inst/$f" ] || fail "not installed: $f"
done
# No test DLL, nothing of the build folder.
[ ! -e "$inst/bin/Qt6Test.dll" ] || fail "Qt6Test.dll is shipped"
links=$(cd "$c" && find . -path '*Start Menu*' -name '*.lnk' | LC_ALL=C sort)
grep -q '/ケルモ/ケルモ\.lnk$' <<< "$links" || fail "no Start-menu entry ケルモ: $links"
# In the installed programs as ケルモ (Wine's registry file writes it as UTF-16 escapes).
grep -A8 -F '[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kerumo]' \
  "$WINEPREFIX/system.reg" | grep -qF '"DisplayName"="\x30b1\x30eb\x30e2"' ||
  fail "no entry ケルモ in the installed programs"

# The installed kerumo-cli prints what the tested build prints.
example='Z:'$(sed 's|/|\\|g' <<< "$root/examples/pocket.nc")
expected=$(run "$built_cli" time "$example")
actual=$(run 'C:\Program Files\Kerumo\bin\kerumo-cli.exe' time "$example") ||
  fail "installed kerumo-cli.exe time failed"
[ "$actual" = "$expected" ] || fail "installed kerumo-cli.exe time printed: $actual"
grep -q '加工時間(分): ' <<< "$actual" || fail "no machining time: $actual"
# The window program starts with the Qt it ships, and knows its version.
shown=$(WINEQT_QPA_PLATFORM=offscreen run 'C:\Program Files\Kerumo\bin\kerumo.exe' --version |
  tr -d '\r')
[ "$shown" = "kerumo $version" ] || fail "installed kerumo.exe --version printed: $shown"

# What the user wrote with it: a split into the built-in write folder, which kerumo-cli
# makes when the split uses it.
[ ! -e "$c/ﾃﾞｰﾀ" ] || fail "C:\\ﾃﾞｰﾀ\\ is there before the first split"
run 'C:\Program Files\Kerumo\bin\kerumo-cli.exe' split "$example" --split-time 1 \
  --answer yes --answer yes --answer yes > "$tmp/split.txt" || fail "split: $(cat "$tmp/split.txt")"
ls "$c/ﾃﾞｰﾀ/"*.nc > /dev/null 2>&1 || fail "the split wrote nothing into C:\\ﾃﾞｰﾀ\\"
"$wineserver" -w

run 'C:\Program Files\Kerumo\Uninstall.exe' /S
"$wineserver" -w
# The uninstaller runs a copy of itself and returns at once: wait for the folder to go.
for _ in $(seq 1 50); do
  [ -e "$inst" ] || break
  sleep 0.2
done
[ ! -e "$inst" ] || fail "left behind: $(cd "$inst" && find . | head)"
snapshot | grep -v -E '^\./ﾃﾞｰﾀ(/|$)' > "$tmp/after"
if ! diff "$tmp/before" "$tmp/after" > "$tmp/diff"; then
  cat "$tmp/diff" >&2
  fail "the uninstall left files behind"
fi
ls "$c/ﾃﾞｰﾀ/"*.nc > /dev/null 2>&1 || fail "the uninstall removed the user's split files"
for reg in system.reg user.reg; do
  if grep -i -n 'kerumo' "$WINEPREFIX/$reg" > "$tmp/reg"; then
    cat "$tmp/reg" >&2
    fail "the uninstall left registry entries behind ($reg)"
  fi
done
echo "windows_install: installed, ran kerumo-cli.exe time and kerumo.exe --version, uninstalled" \
  "cleanly (the split files in C:\\ﾃﾞｰﾀ\\ kept)"
