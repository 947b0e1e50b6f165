#!/usr/bin/env bash
# Measures the real game, outside the micro-benchmarks:
#   - start-up: the program from launch to its first presented frame and out again;
#   - peak resident memory of a whole scripted game (all 48 levels, every tune loaded);
#   - CPU used by an idle title menu at 30 frames per second in a real window (Xvfb).
# Run after a build (./run.sh or ./test.sh); uses build/game. Prints one line per measure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${VORN_GAME:-$root/build/game}
work=$(mktemp -d /tmp/vorn-measure-XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$game/data" "$work/data"
cd "$work"

# Start-up: a script that quits in the second frame; the median of eleven runs.
printf '1 quit\n' > quit.script
for i in $(seq 11); do
  /usr/bin/time -f "%e" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VORN_SCRIPT=quit.script \
    "$game/vorn" > /dev/null 2>> startup.txt
done
echo "start-up to the first frame and out again: $(sort -n startup.txt | sed -n 6p) s (median of 11)"

# A whole game, scripted by the whole-game test (which keeps its script on request).
if [ -x "$root/build/tests/games/test_whole_game" ]; then
  VORN_WHOLE_GAME_KEEP="$work/keep" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$root/build/tests/games/test_whole_game" --gtest_filter='*AllLevels*' > /dev/null 2>&1 || true
  script=$(find "$work/keep" -name run.script 2> /dev/null | head -1 || true)
  if [ -n "$script" ]; then
    rm -f vorn.hi vorn.cfg
    /usr/bin/time -f "%M" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VORN_SCRIPT="$script" \
      "$game/vorn" > /dev/null 2> rss.txt
    echo "peak resident memory of a whole scripted game: $(( $(tail -1 rss.txt) / 1024 )) MB"
  fi
fi

# Idle title menu in a real window: CPU ticks of the process over ten seconds.
if command -v xvfb-run > /dev/null; then
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 640x480x24" "$game/vorn" > /dev/null 2>&1 &
  runner=$!
  sleep 32 # the splash tune and the credits roll come first
  pid=$(pgrep -n -x vorn || true)
  if [ -n "$pid" ]; then
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 10
    t2=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    hz=$(getconf CLK_TCK)
    echo "idle title menu: $(( (t2 - t1) * 100 / (10 * hz) ))% of one core"
    kill -TERM "$pid" 2> /dev/null || true
  fi
  wait "$runner" 2> /dev/null || true
fi
