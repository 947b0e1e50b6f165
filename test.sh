#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
source "$(dirname "$0")/scripts/setup.sh"
vorn_install_missing
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
vorn_build "$VORN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$VORN_BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 600
