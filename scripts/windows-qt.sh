#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Qt for Windows, cross-built with mingw-w64 from Debian's own source of the host's Qt.
# Installs into a cache outside the clone, keyed by version and options, and reuses it.
# Prints the installed prefix on stdout; everything else goes to stderr.
#
#   KERUMO_QT_CACHE  folder of the cached builds (/var/cache/kerumo, or ~/.cache/kerumo)
#   KERUMO_JOBS      parallel jobs of the Qt build (nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log() { printf '%s\n' "$*" >&2; }

# The host's moc, rcc and uic serve the cross build: the source must be the same version.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version%%+*}
upstream=${upstream%%-*}

# Only what a Widgets program with its tests needs; the rest of qtbase is left out.
configure_options=(
  -xplatform win32-g++ -release -shared
  -nomake tests -nomake examples
  -no-opengl -no-dbus -no-icu -no-vulkan
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
  -no-feature-printsupport
  # Direct2D off needs DirectWrite 3 off in 6.4, or the platform plugin does not link.
  -no-direct2d -no-feature-directwrite3
  # The +dfsg source has no wintab, and mingw-w64 no <wintab.h>.
  -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
toolchain_text=$(cat "$root/cmake/mingw-w64-x86_64.cmake")
key=$(printf '%s\n' "$version" "${configure_options[@]}" "$toolchain_text" | sha256sum | cut -c1-12)

cache=${KERUMO_QT_CACHE:-}
if [ -z "$cache" ]; then
  if [ -w /var/cache ] || [ -w /var/cache/kerumo ]; then
    cache=/var/cache/kerumo
  else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/kerumo
  fi
fi
prefix=$cache/qt6-mingw-$upstream-$key
stamp=$prefix/.kerumo-complete
mkdir -p "$cache"

# Two runs at once build it once; the second waits and reuses it.
exec 9> "$prefix.lock"
flock 9

if [ -f "$stamp" ]; then
  log "Qt $upstream for Windows: reused $prefix"
  printf '%s\n' "$prefix"
  exit 0
fi

for p in dpkg-dev g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-translations-l10n debian-archive-keyring; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    log "windows-qt.sh: package $p is missing (bash scripts/windows.sh installs it)"
    exit 1
  }
done

# The source package, through apt with a source list of its own: deb-src lines for the
# Debian archives the machine's apt already uses, its configuration left as it is. apt
# checks the archive's signature and every file's hash, as for any download.
src=$cache/qt6-base-src-$version
if [ ! -f "$src/.downloaded" ]; then
  rm -rf "$src"
  mkdir -p "$src/apt/lists/partial" "$src/apt/cache/archives/partial"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' \
    'Origin: Debian' |
    sort -u |
    while read -r uri release component; do
      printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s %s\n' \
        "$uri" "$release" "$component"
    done > "$src/apt/sources.list"
  [ -s "$src/apt/sources.list" ] || {
    log "windows-qt.sh: apt has no archive to take the source from"
    exit 1
  }
  apt_options=(
    -o Dir::Etc::SourceList="$src/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$src/apt/lists" -o Dir::Cache="$src/apt/cache"
    -o APT::Sandbox::User=root
  )
  log "Qt $upstream for Windows: fetching the source package qt6-base $version"
  apt-get "${apt_options[@]}" -qq update >&2
  (cd "$src" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$version") >&2
  touch "$src/.downloaded"
fi

work=$cache/qt6-mingw-$upstream-$key.work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log "Qt $upstream for Windows: unpacking with Debian's patches"
dpkg-source -q -x "$src"/qt6-base_*.dsc "$work/qtbase" >&2

# The installed Qt names its toolchain file by path: a copy stays beside it.
cp "$root/cmake/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
cat >> "$prefix/mingw-w64-x86_64.cmake" << 'EOF'
# Qt's own DLLs and plugins carry the gcc runtime too.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
EOF

jobs=${KERUMO_JOBS:-$(nproc)}
cpu_before=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
start=$(date +%s)
log "Qt $upstream for Windows: building into $prefix ($jobs jobs)"
(
  mkdir -p "$work/build" && cd "$work/build"
  "$work/qtbase/configure" -prefix "$prefix" -qt-host-path /usr "${configure_options[@]}" -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake > "$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    exit 1
  }
  # Qt's own sources warn a thousand times (-Wattributes); only a failure is shown.
  cmake --build . --parallel "$jobs" > "$work/build.log" 2>&1 || {
    grep -B2 -A12 -m5 -E 'FAILED|error:' "$work/build.log" >&2
    exit 1
  }
  cmake --install . > "$work/install.log" 2>&1
)
end=$(date +%s)
cpu_after=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)

# Japanese texts in Qt's standard dialogs and buttons.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_ja.qm "$prefix/translations/"

rm -rf "$work"
touch "$stamp"
ticks=$(getconf CLK_TCK)
seconds=$((end - start))
log "$(printf 'Qt %s for Windows: built in %d min %02d s, %d CPU-minutes, %s installed' \
  "$upstream" $((seconds / 60)) $((seconds % 60)) $(((cpu_after - cpu_before) / ticks / 60)) \
  "$(du -sh "$prefix" | cut -f1)")"
printf '%s\n' "$prefix"
