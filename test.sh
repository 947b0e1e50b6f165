#!/usr/bin/env bash
# Installs what is missing, then, in this order: checks the sources (formatting, cppcheck);
# builds everything and runs every test headless in the normal build (the one run.sh plays);
# builds the Debian package and checks it (package.sh: lintian, appstreamcli, installed into a
# throwaway root and removed); builds the browser version and plays it in headless Chromium
# (web.sh --test); builds and runs every test again with AddressSanitizer and UBSan; and runs
# every fuzz target briefly (fuzz/run.sh). VORN_WERROR=ON (set by CI) turns compiler warnings
# into errors. To leave steps out while you iterate: VORN_SKIP_CHECKS=1, VORN_SKIP_PACKAGE=1,
# VORN_SKIP_WEB=1, VORN_SKIP_SANITIZERS=1, VORN_FUZZ_SECONDS=0.
source "$(dirname "$0")/scripts/setup.sh"
[ $# -eq 0 ] || vorn_usage "$0   (no arguments: the VORN_* variables in its header choose the steps)"
vorn_install_missing
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
werror="-DVORN_WERROR=${VORN_WERROR:-OFF}"

if [ "${VORN_SKIP_CHECKS:-0}" != 1 ]; then
  "$VORN_ROOT/scripts/check_sources.sh"
fi

vorn_build "$VORN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror"
(cd "$VORN_BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 900)

if [ "${VORN_SKIP_PACKAGE:-0}" != 1 ]; then
  echo "== the Debian package: built, lintian, installed into a throwaway root and removed"
  "$VORN_ROOT/package.sh"
fi

if [ "${VORN_SKIP_WEB:-0}" != 1 ]; then
  echo "== the browser build, played in headless Chromium against the desktop's frames"
  "$VORN_ROOT/web.sh" --test
fi

if [ "${VORN_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== the same tests under AddressSanitizer and UBSan"
  vorn_build "$VORN_ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
    -DVORN_BUILD_BENCH=OFF "$werror"
  (cd "$VORN_ROOT/build-asan" && ctest --output-on-failure -j"$(nproc)" --timeout 1800)
fi
# --- fuzzing ----------------------------------------------------------------------------------
# Every fuzz target built with clang (libFuzzer) and run briefly from its seed corpus, so that a
# change that lets bad input crash the game fails here: with a fixed seed and a fixed number of
# inputs (VORN_FUZZ_SEED, default 1), so that the same commit gives the same result on any
# machine. VORN_FUZZ_SECONDS=0 skips the step; longer random runs: fuzz/run.sh SECONDS.
if [ "${VORN_FUZZ_SECONDS:-20}" != 0 ]; then
  echo "== fuzz targets, seed ${VORN_FUZZ_SEED:-1}"
  VORN_FUZZ_SEED=${VORN_FUZZ_SEED:-1} "$VORN_ROOT/fuzz/run.sh"
fi
echo "All tests passed."
