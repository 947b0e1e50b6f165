#!/usr/bin/env bash
# The browser build (WebAssembly). Installs what is missing (Debian's emscripten, chromium,
# libstb-dev, dpkg-dev), builds the game's data natively, fetches zlib and libmikmod from their
# Debian source packages and builds them with emcc, then the game into build-web/site/.
#   ./web.sh           build
#   ./web.sh --serve   build, then serve the site on localhost (prints the address)
#   ./web.sh --test    build, then run the browser test (tests/web/) in headless Chromium
# Nothing is downloaded but Debian packages and the test's npm packages (tests/web/). The
# source packages are the versions the machine's archive serves (security updates included);
# build-web/deps/versions names them, and a new version is fetched and built again.
source "$(dirname "$0")/scripts/setup.sh"
WEB=$VORN_ROOT/build-web
DEPS=$WEB/deps
SITE=$WEB/site
OBJ=$WEB/obj
mode=${1:-build}
case "$*" in
  "" | --serve | --test) ;;
  *) vorn_usage "$0 [--serve | --test]" ;;
esac

# --- packages -------------------------------------------------------------------------------
vorn_packages+=(emscripten chromium libstb-dev dpkg-dev python3)
command -v npm >/dev/null || vorn_packages+=(npm)
vorn_install_missing
# Debian's emcc needs Debian's node modules (acorn) on node's path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Source packages: a copy of the machine's own apt entries with the type deb-src (the mirror
# stays whatever the machine uses; the binary entries are left as they are).
enable_sources() {
  if apt-cache showsrc zlib libmikmod 2>/dev/null | grep -q "^Package: libmikmod"; then return; fi
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local f out=/etc/apt/sources.list.d/vorn-web-src.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$out" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f"
    echo
  done | $sudo tee "$out" >/dev/null
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/vorn-web-src.list >/dev/null
  fi
  $sudo apt-get update -qq
}

# served_versions NAME: the versions of the source package NAME the archive lists, newest first.
served_versions() {
  local v sorted=()
  for v in $(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u); do
    local i=${#sorted[@]}
    sorted+=("$v")
    while [ "$i" -gt 0 ] && dpkg --compare-versions "${sorted[i]}" gt "${sorted[i - 1]}"; do
      v=${sorted[i - 1]}
      sorted[i - 1]=${sorted[i]}
      sorted[i]=$v
      i=$((i - 1))
    done
  done
  [ ${#sorted[@]} -gt 0 ] || { echo "web.sh: the archive lists no source package $1" >&2; exit 1; }
  printf '%s\n' "${sorted[@]}"
}

# fetch NAME LIBRARY: the newest Debian source package NAME the archive serves, unpacked into
# $DEPS/src/NAME, its files (.dsc and tarballs) in $DEPS/src/NAME.files, its version in
# $DEPS/src/NAME.version. A version the archive lists but whose files it cannot deliver is
# skipped with a warning, for the next one. Another version than the one fetched before
# replaces it, and the LIBRARY built from it is removed.
fetch() {
  enable_sources
  local version dir
  for version in $(served_versions "$1"); do
    if [ "$(cat "$DEPS/src/$1.version" 2>/dev/null)" = "$version" ] && [ -d "$DEPS/src/$1" ]; then
      return
    fi
    rm -rf "$DEPS/src/$1.dl"
    mkdir -p "$DEPS/src/$1.dl"
    (cd "$DEPS/src/$1.dl" && apt-get source -qq "$1=$version" 2>&1 | grep -v "unsandboxed" || true)
    dir=$(find "$DEPS/src/$1.dl" -mindepth 1 -maxdepth 1 -type d | head -1)
    if [ -z "$dir" ]; then
      echo "web.sh: warning: the archive lists $1 $version but does not deliver its files;" \
        "trying the next version" >&2
      continue
    fi
    rm -rf "$DEPS/src/$1" "$DEPS/src/$1.files" "$DEPS/lib/$2"
    mv "$dir" "$DEPS/src/$1"
    mv "$DEPS/src/$1.dl" "$DEPS/src/$1.files"
    echo "$version" >"$DEPS/src/$1.version"
    return
  done
  echo "web.sh: could not fetch any version of the source package $1" >&2
  exit 1
}

build_deps() {
  mkdir -p "$DEPS/lib" "$DEPS/include/stb"
  # Emscripten's sysroot does not see /usr/include: stb_image 2.27 from libstb-dev is copied.
  cp /usr/include/stb/stb_image.h "$DEPS/include/stb/"
  fetch zlib libz.a
  fetch libmikmod libmikmod.a
  if [ ! -f "$DEPS/lib/libz.a" ]; then
    local z=$DEPS/src/zlib o=$DEPS/zlib-obj
    rm -rf "$o"
    mkdir -p "$o"
    # The game needs only uncompress; the linker keeps no more than that.
    for c in adler32 crc32 inffast inflate inftrees uncompr zutil; do
      emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$z/$c.c" -o "$o/$c.o"
    done
    emar rcs "$DEPS/lib/libz.a" "$o"/*.o
    cp "$z/zlib.h" "$z/zconf.h" "$DEPS/include/"
  fi
  if [ ! -f "$DEPS/lib/libmikmod.a" ]; then
    local m=$DEPS/src/libmikmod b=$DEPS/mikmod-build opts=()
    rm -rf "$b"
    for d in ALSA OSS PULSE ESD NAS AF SNDIO SUNAUDIO AIX HPUX OPENAL SDL STDOUT PIPE AIFF WAV RAW \
      DL THREADS SIMD; do
      opts+=("-DENABLE_$d=0")
    done
    emcmake cmake -S "$m" -B "$b" -DCMAKE_BUILD_TYPE=Release "${opts[@]}" >"$DEPS/mikmod.log" 2>&1
    emmake make -C "$b" -j"$(nproc)" mikmod-static >>"$DEPS/mikmod.log" 2>&1 ||
      { tail -20 "$DEPS/mikmod.log"; exit 1; }
    cp "$b/libmikmod.a" "$DEPS/lib/"
    cp "$m/include/mikmod.h" "$DEPS/include/" 2>/dev/null || cp "$b/mikmod.h" "$DEPS/include/"
  fi
  printf 'zlib %s\nlibmikmod %s\n' "$(cat "$DEPS/src/zlib.version")" \
    "$(cat "$DEPS/src/libmikmod.version")" >"$DEPS/versions"
  echo "web build: Debian source packages $(paste -sd, "$DEPS/versions" | sed 's/,/, /')"
}

# --- the game -------------------------------------------------------------------------------
build_game() {
  mkdir -p "$OBJ" "$SITE"
  local src=$VORN_ROOT/src version
  # The version is project(VERSION)'s, from the desktop build's cache (cmake/release.cmake).
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$VORN_BUILD/CMakeCache.txt")
  local common=(-std=c++17 -O2 -Wall -Wextra -sUSE_SDL=1 -I"$src" -isystem "$DEPS/include"
    -D_FILE_OFFSET_BITS=64 -DVORN_WEB=1 '-DVORN_INSTALLED_DATA="/vorn/data"'
    '-DVORN_DATA_FROM_BINDIR=""' "-DVORN_VERSION=\"$version\"")
  # The game's own sources, exactly those of the desktop's game library, with SDL and the
  # mixer redirected to platform/web (web_sdl.h); the archives are read as an installed game's.
  local game=() f
  for f in "$src"/{game,resources,video,frontend,platform}/*.cpp; do
    case $f in */game/entry.cpp | */platform/hooks.cpp) continue ;; esac
    game+=("$f")
  done
  # In parallel, one object per source (named after its path); the web files without the
  # redirection, since they call the real SDL.
  compile() {
    printf '%s\n' "${@:2}" | xargs -P"$(nproc)" -I{} bash -c \
      'f=$1; o=$0/$(echo "${f#*/src/}" | tr / _).o; shift; em++ "$@" -c "$f" -o "$o"' \
      "$OBJ" {} "${common[@]}" $1
  }
  rm -f "$OBJ"/*.o
  compile "-include $src/platform/web/web_sdl.h" "${game[@]}"
  compile "" "$src"/platform/web/*.cpp
  # Asyncify instruments every function that might be on the stack while the game sleeps;
  # asyncify-remove.json names those that never are (libmikmod, stb_image, the mixer, printf
  # and scanf): the wasm shrinks from 714 to 592 KB (227 to 201 KB gzipped).
  local objs=("$OBJ"/*.o)
  em++ "${objs[@]}" "$DEPS/lib/libmikmod.a" "$DEPS/lib/libz.a" -O2 -sUSE_SDL=1 \
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@"$src/platform/web/asyncify-remove.json" \
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
    -sMINIFY_HTML=0 -lidbfs.js --preload-file "$VORN_BUILD/game/data@/vorn/data" \
    -o "$SITE/vorn.js"
  cp "$src/platform/web/index.html" "$SITE/index.html"
  licences
}

# The licences page: each part's licence text from the package it came from.
licences() {
  local out=$SITE/licences.html
  esc() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' "$@"; }
  # The versions as fetched: Debian's (with epoch and revision) and the upstream one.
  local zlib_deb mikmod_deb zlib_up mikmod_up source_links="" f
  zlib_deb=$(cat "$DEPS/src/zlib.version")
  mikmod_deb=$(cat "$DEPS/src/libmikmod.version")
  zlib_up=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$DEPS/src/zlib/zlib.h")
  mikmod_up=${mikmod_deb#*:}
  mikmod_up=${mikmod_up%-*}
  for f in "$DEPS/src/libmikmod.files"/*; do
    source_links+="<a href=\"source/${f##*/}\">${f##*/}</a>, "
  done
  {
    sed -n '1,/<!-- TEXTS -->/p' "$VORN_ROOT/src/platform/web/licences.html" |
      sed -e "s|@ZLIB@|$zlib_up|g" -e "s|@ZLIB_DEBIAN@|$zlib_deb|g" \
        -e "s|@MIKMOD@|$mikmod_up|g" -e "s|@MIKMOD_DEBIAN@|$mikmod_deb|g" \
        -e "s|@MIKMOD_SOURCE@|${source_links%, }|g"
    echo "<h2 id=\"libmikmod\">libmikmod $mikmod_up (GNU LGPL 2 or later)</h2><pre>"
    esc "$DEPS/src/libmikmod/COPYING.LIB"
    echo "</pre><h2 id=\"zlib\">zlib $zlib_up</h2><pre>"
    sed -n '/Copyright (C)/,/madler@alumni/p' "$DEPS/src/zlib/zlib.h" | esc
    echo '</pre><h2 id="stb">stb_image 2.27</h2><pre>'
    sed -n '/^This software is available under 2 licenses/,$p' /usr/include/stb/stb_image.h | esc
    echo '</pre><h2 id="emscripten">Emscripten runtime (MIT / University of Illinois NCSA)</h2><pre>'
    esc /usr/share/emscripten/LICENSE 2>/dev/null || esc /usr/share/doc/emscripten/copyright
    echo '</pre>'
    sed -n '/<!-- TEXTS -->/,$p' "$VORN_ROOT/src/platform/web/licences.html" | tail -n +2
  } > "$out"
  # The written offer for libmikmod's source: the Debian source package as fetched, and this
  # script, which builds it.
  rm -rf "$SITE/source"
  mkdir -p "$SITE/source"
  cp "$DEPS/src/libmikmod.files"/* "$SITE/source/"
  cp "$VORN_ROOT/web.sh" "$SITE/source/"
}

# --- main -----------------------------------------------------------------------------------
start=$(date +%s)
# The data (and the desktop game, whose frames the browser test compares with) from the
# desktop build; an existing build directory keeps its configuration (test.sh's flags).
[ -f "$VORN_BUILD/CMakeCache.txt" ] || vorn_configure "$VORN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$VORN_BUILD" -j"$(nproc)" --target vorn game_data
build_deps
build_game
echo "web build: $SITE ($(($(date +%s) - start)) s)"

case $mode in
  --serve)
    port=${VORN_WEB_PORT:-8080}
    echo "Serving Vorn at http://localhost:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$SITE"
    ;;
  --test)
    "$VORN_ROOT/tests/web/run.sh" "$SITE"
    ;;
  build) ;;
  *) echo "usage: $0 [--serve | --test]" >&2; exit 2 ;;
esac
