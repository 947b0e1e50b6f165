#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it in a window.
# Arguments are passed on to the game ("-zoom 2", "-debug").
source "$(dirname "$0")/scripts/setup.sh"
# The game takes "-zoom N" (a mode 0-5) or "-debug"; anything else is refused here, before
# anything is installed or built.
case "$*" in
  "" | "-debug" | "-zoom "[0-5]) ;;
  *) vorn_usage "$0 [-zoom 0-5 | -debug]" ;;
esac
vorn_install_missing
vorn_configure "$VORN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the game and its data: the tests and benchmarks are test.sh's and bench.sh's.
cmake --build "$VORN_BUILD" -j"$(nproc)" --target vorn game_data
# The game runs in play/: data/ points at the built archives, and vorn.cfg and vorn.hi
# written there survive rebuilds and clean builds.
mkdir -p "$VORN_ROOT/play"
ln -sfn "$VORN_BUILD/game/data" "$VORN_ROOT/play/data"
cd "$VORN_ROOT/play"
exec "$VORN_BUILD/game/vorn" "$@"
