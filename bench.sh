#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the benchmarks headless: the table of
# medians, then each benchmark's time as a multiple of one 640 x 480 frame copy
# (BM_memcpy_frame). Every run is also written to build/bench.json (Google Benchmark's JSON).
# Extra arguments go to the benchmark program, e.g. --benchmark_filter=Scale2X.
# BENCH_REPETITIONS sets the number of repetitions (default 5).
source "$(dirname "$0")/scripts/setup.sh"
for a in "$@"; do
  case $a in --benchmark_*) ;; *) vorn_usage "$0 [--benchmark_OPTION=VALUE...]" ;; esac
done
vorn_install_missing
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
vorn_build "$VORN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$VORN_BUILD/bench/vorn_bench" \
  --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$VORN_BUILD/bench.json" --benchmark_out_format=json \
  "$@"
