#!/usr/bin/env bash
# deb_root.sh VORN_DEB: installs the package into a throwaway root with dpkg (--root, its own
# empty dpkg database; the machine's own is never touched), runs the installed game headless
# from an empty directory, removes the package again and checks that nothing is left.
# The throwaway root has none of the libraries the package depends on, so dependencies are
# not checked there (--force-depends): the program runs against the machine's libraries.
set -euo pipefail
deb=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root --force-depends \
    --force-script-chrootless "$@"
}

dpkg_root -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
dpkg_root -s vorn | grep -qx 'Status: install ok installed' || fail "vorn is not installed"
# Every file the package lists is in place.
while read -r f; do
  [ -e "$root$f" ] || fail "$f listed but missing"
done < <(dpkg_root -L vorn)
[ -x "$root/usr/games/vorn" ] || fail "no /usr/games/vorn"

# The installed game, from an empty directory: the archives beside it are found (the frame is
# drawn), vorn.cfg and vorn.hi land in ~/.local/share/vorn.
mkdir -p "$tmp/empty" "$tmp/home"
printf '5 capture %s/frame.bmp\n10 quit\n' "$tmp" >"$tmp/run.script"
(cd "$tmp/empty" && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy VORN_SCRIPT="$tmp/run.script" timeout -s KILL 120 \
  "$root/usr/games/vorn" >"$tmp/run.log" 2>&1) || fail "the installed game failed: $(cat "$tmp/run.log")"
for f in vorn.cfg vorn.hi; do
  [ -s "$tmp/home/.local/share/vorn/$f" ] || fail "no $f in ~/.local/share/vorn"
done
[ -z "$(ls -A "$tmp/empty")" ] || fail "the game wrote into the working directory"
[ "$(od -An -tx1 -v "$tmp/frame.bmp" | tr ' ' '\n' | sort -u | wc -l)" -gt 16 ] ||
  fail "the installed game drew a blank frame: archives not found?"

dpkg_root -r vorn >"$tmp/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$tmp/dpkg.log")"
dpkg_root -s vorn 2>/dev/null | grep -q 'Status: install ok installed' && fail "still installed"
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -print)
[ -z "$left" ] || fail "left behind after dpkg -r: $left"
echo "package: installed into a throwaway root, ran, removed cleanly"
