#!/usr/bin/env bash
# Builds the Debian package of the game, vorn_<version>_<arch>.deb, in build-deb/, checks it
# with lintian and its AppStream metainfo with appstreamcli, and proves it in a throwaway
# root: installed there with dpkg, the installed game run headless from an empty directory,
# then removed again (tests/package/deb_root.sh).
# The machine's own dpkg database is never touched.
#   ./package.sh [--no-check]
source "$(dirname "$0")/scripts/setup.sh"
case "$*" in "" | --no-check) ;; *) vorn_usage "$0 [--no-check]" ;; esac
vorn_packages+=(dpkg-dev lintian appstream)
vorn_install_missing

arch=$(dpkg --print-architecture)
out=$VORN_ROOT/build-deb
build=$out/build
# The staged tree sits where dpkg-shlibdeps expects a package being built: debian/vorn.
stage=$out/pkg/debian/vorn

# Built with the compiler's usual hardening flags, as Debian builds its packages. The format
# warnings stay warnings: the data tools built alongside (not shipped) format with templates.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
hardening=$(dpkg-buildflags --get CXXFLAGS)
hardening=${hardening//-Werror=format-security/}
cmake -S "$VORN_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORN_DEBIAN_LAYOUT=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$hardening $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorn game_data vorn_icons
# The version is project(VERSION)'s (cmake/release.cmake).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
deb=$out/vorn_${version}_${arch}.deb

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/games/vorn"
gzip -9n "$stage/usr/share/man/man6/vorn.6"
doc=$stage/usr/share/doc/vorn
install -d -m 755 "$doc"
install -m 644 "$VORN_ROOT/dist/copyright" "$doc/copyright"
gzip -9n -c "$VORN_ROOT/dist/changelog" >"$doc/changelog.gz"
chmod 644 "$doc/changelog.gz"
find "$stage" -type d -exec chmod 755 {} +

# The shared libraries the program needs, named as Debian's packages name them.
printf 'Source: vorn\n\nPackage: vorn\nArchitecture: any\n' >"$out/pkg/debian/control"
depends=$(cd "$out/pkg" && dpkg-shlibdeps -O debian/vorn/usr/games/vorn | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps named no dependencies" >&2; exit 1; }

install -d -m 755 "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: vorn
Version: $version
Architecture: $arch
Maintainer: The Vorn developers <vorn@vorn.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: tile puzzle: walk every crumbling tile away
 A single-player tile puzzle. You walk a board of 12 x 20 tiles floating
 over the void: every crumbling tile must be walked onto and off again until
 none is left, while holes, the clock, one-way tiles, push tiles and
 teleporters get in your way. 48 levels, a classic set of 32 more,
 passwords, high scores, three graphic themes and five scaling filters.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "Built $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --contents "$deb" | awk '!/\/$/ {printf "%9d  %s\n", $3, $6}'

if [ "${1:-}" != --no-check ]; then
  echo "== lintian"
  # Any warning or error fails the package (it is clean even with --pedantic --info).
  lintian --fail-on warning,error "$deb"
  echo "== AppStream metainfo (appstreamcli validate --pedantic)"
  # Any finding fails, down to the pedantic ones (which appstreamcli itself lets pass).
  report=$(appstreamcli validate --pedantic --no-net \
    "$stage/usr/share/metainfo/io.github.vorn.metainfo.xml" 2>&1) || { echo "$report"; exit 1; }
  echo "$report"
  if grep -q '^[EWIP]: ' <<<"$report"; then exit 1; fi
  echo "== installed into a throwaway root, run, removed"
  bash "$VORN_ROOT/tests/package/deb_root.sh" "$deb"
fi
