#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs each of
# them for SECONDS (default 20), one after the other, starting from its seed corpus in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/ (the seeds are not
# touched), crashes to build-fuzz/crashes/. Ends with a failure status when any target finds a
# crash or broken invariant; the last lines of each log are the figures (execs, coverage).
#
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
all_targets=(archive config highscores script level members)
usage() {
  echo "usage: $0 [SECONDS] [TARGET...]   (targets: ${all_targets[*]})" >&2
  exit 2
}
seconds=${1:-20}
[[ $seconds =~ ^[0-9]+$ ]] || usage
shift || true
targets=("$@")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || usage
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
build=${VORN_FUZZ_BUILD:-$root/build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_FUZZ=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes"
  log="$build/fuzz_$t.log"
  echo "== fuzz_$t for ${seconds}s"
  # Output of the game itself (stdout) is dropped; the fuzzer's report goes to the log.
  # An input that takes more than 10 s is a hang, reported like a crash.
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
      >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
  else
    echo "fuzz_$t FAILED; see $log"
    grep -E 'ERROR|invariant broken|runtime error|Test unit written' "$log" | head -5 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing found nothing."
