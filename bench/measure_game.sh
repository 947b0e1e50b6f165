#!/usr/bin/env bash
# Measures the real game, outside the micro-benchmarks:
#   - start-up: the program from launch to its first presented frame and out again, headless
#     and in a real window (median of eleven runs each);
#   - peak resident memory of a whole scripted game (all 48 levels, every tune loaded);
#   - CPU used by the idle title menu and by a level in play, in every zoom mode, in a real
#     window at 24-bit depth (the usual desktop), 20 s each.
# Run after a build (./run.sh or ./test.sh); uses build/game (VORN_GAME=DIR for another build).
# MEASURE_SECONDS (default 20) and MEASURE_ZOOMS (default "0 1 2 3 4 5") narrow the run.
# Prints one line per measure.
# It starts its own X server on a free display and only ever signals the processes it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${VORN_GAME:-$root/build/game}
seconds=${MEASURE_SECONDS:-20}
work=$(mktemp -d /tmp/vorn-measure-XXXXXX)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null && wait "$xpid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ln -s "$game/data" "$work/data"
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Start-up: a script that quits in the second frame; the median of eleven runs.
printf '1 quit\n' > quit.script
for i in $(seq 11); do
  /usr/bin/time -f "%e" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VORN_SCRIPT=quit.script \
    "$game/vorn" > /dev/null 2>> startup.txt
done
echo "start-up to the first frame and out again, headless: $(median < startup.txt) s (median of 11)"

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

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "real-window measures skipped: Xvfb and xdotool are needed (VORN_REVIEW_TOOLS=1 ./run.sh)"
  exit 0
fi

# Our own X server at 24-bit depth on the first free display number from 90.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xpid=$!
export DISPLAY=":$display"
# Ready when it answers a request, not merely when its socket exists.
for _ in $(seq 100); do
  xdotool getdisplaygeometry > /dev/null 2>&1 && break
  sleep 0.1
done

for i in $(seq 11); do
  /usr/bin/time -f "%e" env SDL_AUDIODRIVER=dummy VORN_SCRIPT=quit.script \
    "$game/vorn" > /dev/null 2>> startup-x.txt || echo "a start in the real window failed" >&2
done
echo "start-up to the first frame and out again, real window: $(median < startup-x.txt) s (median of 11)"

hz=$(getconf CLK_TCK)
# CPU of process $1 over $seconds seconds, in percent of one core with one decimal.
cpu_of() {
  local t1 t2
  t1=$(awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null) || { echo "n/a (the game had ended)"; return; }
  sleep "$seconds"
  t2=$(awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null) || { echo "n/a (the game ended)"; return; }
  awk -v d=$((t2 - t1)) -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * d / (s * hz) }'
}
# Keys go to the window under the pointer (there is no window manager): the pointer is moved
# into the window first.
press() {
  xdotool mousemove 10 10 > /dev/null 2>&1 || true
  xdotool key --clearmodifiers "$1" > /dev/null 2>&1 || true
}

# Every zoom mode: the title menu (splash and credits skipped with Return), then level 1 standing
# still on its start plate (35 s on its clock: the measure ends before it runs out).
for zoom in ${MEASURE_ZOOMS:-0 1 2 3 4 5}; do
  rm -f vorn.hi vorn.cfg
  SDL_AUDIODRIVER=dummy "$game/vorn" -zoom "$zoom" > /dev/null 2>&1 &
  pid=$!
  sleep 3
  press Return # splash
  sleep 2
  press Return # credits
  sleep 3
  menu=$(cpu_of "$pid")
  press Return # the first entry starts a game
  sleep 2
  press Return # "GET READY!": a button starts the level
  sleep 2
  play=$(cpu_of "$pid")
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  echo "zoom $zoom, real window at 24-bit depth: title menu $menu%, play $play% of one core"
done
