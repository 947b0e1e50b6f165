#!/usr/bin/env bash
# Shared set-up for run.sh, test.sh and bench.sh: install what is missing, configure, build.
# Sourced, not run. Sets VORN_ROOT and VORN_BUILD.
set -euo pipefail
VORN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VORN_BUILD=${VORN_BUILD:-$VORN_ROOT/build}

# What the game, its data generators (fonts rendered through FreeType) and the tests need.
vorn_packages=(g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev zlib1g-dev
  libgtest-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core console-setup-linux
  clang-format cppcheck)
# The fuzz targets (libFuzzer comes with clang's runtime) and the test of a display that goes
# away under a running game (a real X server).
vorn_packages+=(clang libclang-rt-14-dev xvfb)
# Tools for looking at and listening to what the game makes (a real window, screenshots,
# audio statistics): VORN_REVIEW_TOOLS=1 installs them too.
if [ "${VORN_REVIEW_TOOLS:-0}" = 1 ]; then
  vorn_packages+=(xvfb imagemagick sox)
fi

# vorn_usage TEXT: refuses a script's arguments (before it installs anything) with its usage.
vorn_usage() {
  echo "usage: $*" >&2
  exit 2
}

vorn_install_missing() {
  local missing=()
  for p in "${vorn_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# vorn_configure DIR [CMAKE_ARGS...]: configures DIR when it has no cache yet or when the
# arguments differ from the ones it was last configured with (so a new -D flag takes effect).
vorn_configure() {
  local dir=$1; shift
  local args_file="$dir/vorn-configure-args" args="$*"
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$args_file" 2>/dev/null)" != "$args" ]; then
    cmake -S "$VORN_ROOT" -B "$dir" "$@" >/dev/null
    printf '%s' "$args" > "$args_file"
  fi
}

# vorn_build DIR [CMAKE_ARGS...]: configure once, then build everything.
vorn_build() {
  vorn_configure "$@"
  cmake --build "$1" -j"$(nproc)"
}
