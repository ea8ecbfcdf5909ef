#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package (scripts/package.sh), lints it (errors fail, warnings are
# listed), unpacks it into a throwaway root and runs the programs from there. With
# KERUMO_PACKAGE_INSTALL=1 as root (CI) it also installs it for real with apt, runs the
# installed programs and removes the package again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() {
  echo "package test: $*" >&2
  exit 1
}
deb=$(bash "$root/scripts/package.sh" | tail -n 1)
[ -f "$deb" ] || fail "no package built"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6widgets6 <<< "$depends" || fail "the dependencies lack Qt: $depends"

# Lintian's errors fail the test; its warnings and the rest are shown.
lintian --fail-on error --display-level '>=warning' "$deb" 2>&1 |
  grep -v '^running with root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1 || fail "lintian reports errors"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
check_programs() {  # the folder of the programs, the folder of the man pages
  local bin=$1 man=$2 out
  out=$("$bin/kerumo-cli" time "$root/examples/pocket.nc")
  [ "$(tail -n 1 <<< "$out")" = "加工時間(分): 2" ] || fail "$bin/kerumo-cli time: $out"
  [ "$(QT_QPA_PLATFORM=offscreen "$bin/kerumo" --version)" = "kerumo $version" ] ||
    fail "$bin/kerumo --version"
  for page in kerumo kerumo-cli; do
    LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$man/$page.1.gz" 2>&1 | grep -q '^NAME' ||
      fail "man -l $man/$page.1.gz"
  done
}
check_programs "$unpacked/usr/bin" "$unpacked/usr/share/man/man1"
echo "package test: $(basename "$deb") lints clean of errors and runs unpacked"

if [ "${KERUMO_PACKAGE_INSTALL:-0}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  if dpkg-query -W -f='${Status}' kerumo 2> /dev/null | grep -q "install ok installed"; then
    echo "package test: kerumo is installed already; not installed again"
    exit 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
  "${apt[@]}" install "$deb" > /dev/null
  trap '"${apt[@]}" purge kerumo > /dev/null; rm -rf "$unpacked"' EXIT
  [ "$(command -v kerumo-cli)" = /usr/bin/kerumo-cli ] || fail "kerumo-cli not on the path"
  check_programs /usr/bin /usr/share/man/man1
  # The desktop's databases took the type, the entry and the icon (their triggers ran).
  grep -q 'text/x-nc-program' /usr/share/mime/globs2 || fail "the MIME type is not known"
  echo "package test: installed with apt, run, removed"
fi
