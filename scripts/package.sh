#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package into build-package/ (or $KERUMO_PACKAGE_DIR): a Release build
# with Debian's hardening flags, packed by CPack with the dependencies dpkg-shlibdeps finds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${KERUMO_PACKAGE_DIR:-$root/build-package}
bash "$root/scripts/setup.sh"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERUMO_BUILD_TESTS=OFF \
  "$@" > /dev/null
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G DEB > /dev/null)
ls "$dir"/kerumo_*.deb
