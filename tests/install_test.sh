#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks the installed tree: the programs run
# from there, the desktop entry, AppStream data and MIME type pass their validators, the man
# pages render and hold every command's options. A validator that is not installed is
# reported and skipped.
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}
cmake --install "$build" --prefix "$prefix" > /dev/null

# The programs, from the installed tree, on the shipped example.
out=$("$prefix/bin/kerumo-cli" time "$source/examples/pocket.nc")
[ "$(tail -n 1 <<< "$out")" = "加工時間(分): 2" ] || fail "kerumo-cli time printed: $out"
version=$("$prefix/bin/kerumo-cli" --version)
if [ -x "$build/src/ui/kerumo" ]; then
  [ "$(QT_QPA_PLATFORM=offscreen "$prefix/bin/kerumo" --version)" = "kerumo ${version#kerumo-cli }" ] ||
    fail "kerumo --version differs from kerumo-cli's ($version)"
fi

id=org.kerumo.Kerumo
share=$prefix/share
for file in applications/$id.desktop metainfo/$id.metainfo.xml mime/packages/$id.xml \
  icons/hicolor/16x16/apps/$id.png icons/hicolor/32x32/apps/$id.png \
  icons/hicolor/48x48/apps/$id.png icons/hicolor/256x256/apps/$id.png \
  icons/hicolor/scalable/apps/$id.svg bash-completion/completions/kerumo-cli zsh/vendor-completions/_kerumo-cli \
  man/man1/kerumo-cli.1.gz doc/kerumo/copyright; do
  [ -f "$share/$file" ] || fail "not installed: share/$file"
done
# The window program and its page only in a build that has it (-DKERUMO_BUILD_UI=OFF has not).
pages=(kerumo-cli)
if [ -x "$build/src/ui/kerumo" ]; then
  [ -f "$share/man/man1/kerumo.1.gz" ] || fail "not installed: share/man/man1/kerumo.1.gz"
  pages+=(kerumo)
fi

skipped=()
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
else skipped+=(desktop-file-validate); fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" > /dev/null ||
    fail "appstreamcli validate"
else skipped+=(appstreamcli); fi
if command -v update-mime-database > /dev/null; then
  # The database made from the installed XML knows the type and its globs.
  XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" 2> "$prefix/mime.err" || fail "update-mime-database"
  [ ! -s "$prefix/mime.err" ] || fail "update-mime-database: $(cat "$prefix/mime.err")"
  for glob in '*.nc' '*.NC' '*.tap' '*.ngc'; do
    grep -qFx "text/x-nc-program:$glob" "$share/mime/globs" || fail "no glob $glob"
  done
else skipped+=(update-mime-database); fi

if command -v man > /dev/null; then
  for page in "${pages[@]}"; do
    LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$share/man/man1/$page.1.gz" > "$prefix/$page.txt" \
      2> "$prefix/$page.err" || fail "man -l $page"
    [ ! -s "$prefix/$page.err" ] || fail "man -l $page: $(cat "$prefix/$page.err")"
    grep -q "^NAME" "$prefix/$page.txt" || fail "man -l $page: no NAME"
  done
  # Every option of every command's help is on kerumo-cli's page, in that command's section.
  for command in time listing split plot batch; do
    section=$(sed -n "/^   $command\$/,/^   [a-z]*\$/p" "$prefix/kerumo-cli.txt")
    [ -n "$section" ] || fail "man page: no section $command"
    for option in $("$prefix/bin/kerumo-cli" help "$command" | grep -o '^  --[a-z-]*'); do
      grep -q -- " $option " <<< "$section" || fail "man page: $command lacks $option"
    done
  done
else skipped+=(man); fi
[ ${#skipped[@]} -eq 0 ] || echo "install test: not installed, skipped: ${skipped[*]}"
echo "install test: passed"
