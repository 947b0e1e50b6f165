#!/usr/bin/env bash
# installed_game.sh BUILD_DIR: installs the build into a temporary prefix, checks what was
# installed, and runs the installed game headless from an empty directory. An installed game
# must find the installed archives and keep vorn.cfg and vorn.hi in the user's data directory
# ($XDG_DATA_HOME/vorn, by default ~/.local/share/vorn); the same script run in a game
# directory (data/ in the working directory) must keep everything there, as always, and
# produce the same frame and the same two files.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log"
prefix=$tmp/prefix
if [ -x "$prefix/games/vorn" ]; then
  game=$prefix/games/vorn data=$prefix/share/games/vorn/data
else
  game=$prefix/bin/vorn data=$prefix/share/vorn/data
fi
[ -x "$game" ] || fail "no installed program in $prefix/bin or $prefix/games"
for a in gfx sfx maps; do
  cmp -s "$data/$a.zda" "$build/game/data/$a.zda" || fail "$data/$a.zda is not the built archive"
done
for f in share/applications/vorn.desktop share/metainfo/io.github.vorn.metainfo.xml \
  share/man/man6/vorn.6; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
grep -qx 'Icon=vorn' "$prefix/share/applications/vorn.desktop" || fail "desktop entry names no icon"
for size in 32 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/vorn.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # The PNG signature, then IHDR: width and height as 32-bit big-endian numbers.
  head=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${head:0:16}" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  [ "$((16#${head:32:8}))x$((16#${head:40:8}))" = "${size}x${size}" ] ||
    fail "$png is $((16#${head:32:8}))x$((16#${head:40:8}))"
done

# Splash screen at frame 5, captured; then the window's close request.
printf '5 capture %s/SHOT.bmp\n10 quit\n' "$tmp" >"$tmp/template"
run() { # run NAME PROGRAM DIR ENV...: the scripted run of PROGRAM in DIR
  local name=$1 program=$2 dir=$3
  shift 3
  sed "s/SHOT/$name/" "$tmp/template" >"$tmp/$name.script"
  (cd "$dir" && env -u XDG_DATA_HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    VORN_SCRIPT="$tmp/$name.script" "$@" timeout -s KILL 120 ${VORN_EMULATOR:-} "$program" \
    >"$tmp/$name.log" 2>&1) ||
    fail "$name run ended with status $? ($(cat "$tmp/$name.log"))"
}

# The game directory, as run.sh plays it: everything in the working directory.
mkdir -p "$tmp/gamedir" "$tmp/home0"
ln -s "$build/game/data" "$tmp/gamedir/data"
run gamedir "$build/game/vorn" "$tmp/gamedir" HOME="$tmp/home0"
[ -f "$tmp/gamedir/vorn.cfg" ] && [ -f "$tmp/gamedir/vorn.hi" ] || fail "game directory run kept no files"
[ -z "$(ls -A "$tmp/home0")" ] || fail "a game directory run wrote into the home directory"
grep -qx 'config folder: .' "$tmp/gamedir.log" || fail "game directory run: $(cat "$tmp/gamedir.log")"
[ "$(od -An -tx1 -v "$tmp/gamedir.bmp" | tr ' ' '\n' | sort -u | wc -l)" -gt 16 ] ||
  fail "the reference frame is nearly blank"

# The installed game from an empty directory, HOME set and XDG_DATA_HOME unset.
mkdir -p "$tmp/empty" "$tmp/home"
run installed "$game" "$tmp/empty" HOME="$tmp/home"
[ -z "$(ls -A "$tmp/empty")" ] || fail "the installed game wrote into the working directory"
user=$tmp/home/.local/share/vorn
grep -qx "config folder: $user" "$tmp/installed.log" || fail "installed run: $(cat "$tmp/installed.log")"
for f in vorn.cfg vorn.hi; do
  cmp -s "$user/$f" "$tmp/gamedir/$f" || fail "$user/$f differs from the game directory's"
done
cmp -s "$tmp/installed.bmp" "$tmp/gamedir.bmp" || fail "the installed game's frame differs: archives not found?"

# XDG_DATA_HOME chosen, with a vorn.cfg already there: it is read and written back.
mkdir -p "$tmp/xdg/vorn"
printf 'mus_volume=37\ngfx_scheme=2\n' >"$tmp/xdg/vorn/vorn.cfg"
run xdg "$game" "$tmp/empty" HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg"
grep -qx "config folder: $tmp/xdg/vorn" "$tmp/xdg.log" || fail "XDG run: $(cat "$tmp/xdg.log")"
grep -qx 'mus_volume=37' "$tmp/xdg/vorn/vorn.cfg" || fail "the user's vorn.cfg was not read back"
grep -qx 'gfx_scheme=2' "$tmp/xdg/vorn/vorn.cfg" || fail "the user's theme was not read back"
[ -f "$tmp/xdg/vorn/vorn.hi" ] || fail "no vorn.hi in \$XDG_DATA_HOME/vorn"
[ -z "$(ls -A "$tmp/empty")" ] || fail "the installed game wrote into the working directory"
echo "installed game: archives found, files in the user's data directory"
