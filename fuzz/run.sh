#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs each of
# them for SECONDS (default 20), one after the other, starting from its seed corpus in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/ (the seeds are not
# touched), crashes to build-fuzz/crashes/. Ends with a failure status when any target finds a
# crash or broken invariant; the last lines of each log are the figures (execs, coverage).
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# With VORN_FUZZ_SEED set (test.sh and CI set it) every target instead runs a fixed number of
# inputs (VORN_FUZZ_RUNS, else its own count below: a minute or so on a loaded machine) with that
# seed, from its seed corpus alone, keeping new inputs in a fresh folder: the same commit gives
# the same result on any machine. SECONDS is then not used, and an input counts as a hang only
# after 300 s, which no load reaches by chance (an endless loop still ends the run).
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
# Inputs per target in a seeded run: the slow targets draw and play many frames per input.
declare -A seeded_runs=([archive]=1000 [config]=200 [highscores]=60 [script]=1000 [level]=60
  [members]=1000)
seed=${VORN_FUZZ_SEED:-}
[[ -z $seed || $seed =~ ^[0-9]+$ ]] || { echo "VORN_FUZZ_SEED must be a number" >&2; exit 2; }
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes"
  log="$build/fuzz_$t.log"
  if [ -n "$seed" ]; then
    runs=${VORN_FUZZ_RUNS:-${seeded_runs[$t]}}
    echo "== fuzz_$t, seed $seed, $runs inputs"
    fresh="$build/corpus-seeded/$t"
    rm -rf "$fresh"
    mkdir -p "$fresh"
    limits=(-seed="$seed" -runs="$runs" -timeout=300)
    corpus=("$fresh" "$root/fuzz/corpus/$t")
  else
    echo "== fuzz_$t for ${seconds}s"
    # An input that takes more than 10 s is a hang, reported like a crash.
    limits=(-max_total_time="$seconds" -timeout=10)
    corpus=("$build/corpus/$t" "$root/fuzz/corpus/$t")
  fi
  # Output of the game itself (stdout) is dropped; the fuzzer's report goes to the log.
  if "$build/fuzz/fuzz_$t" "${limits[@]}" -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "${corpus[@]}" >"$log" 2>&1; then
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
