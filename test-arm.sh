#!/usr/bin/env bash
# Cross-builds the game and every test program for armhf (32-bit ARM, where plain char is
# unsigned and unaligned access matters) and runs the whole test suite under qemu-user.
#   ./test-arm.sh            build into build-arm/ and run ctest there
# Needs: the armhf architecture in dpkg, Debian's cross compiler, qemu-user-static and the
# armhf libraries; installs what is missing. The armhf SDL and SDL_mixer -dev packages conflict
# with the machine's own, so they are unpacked into build-arm/sysroot instead of installed.
source "$(dirname "$0")/scripts/setup.sh"
[ $# -eq 0 ] || vorn_usage "$0   (no arguments)"
vorn_install_missing
build=${VORN_ARM_BUILD:-$VORN_ROOT/build-arm}
sysroot=$build/sysroot

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
arm_packages=(crossbuild-essential-armhf qemu-user-static libsdl1.2debian:armhf
  libsdl-mixer1.2:armhf zlib1g-dev:armhf libgtest-dev:armhf libfreetype-dev:armhf)
if ! dpkg --print-foreign-architectures | grep -qx armhf; then
  $sudo dpkg --add-architecture armhf
  $sudo apt-get update -qq
fi
missing=()
for p in "${arm_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$sysroot/usr/include/SDL/SDL_mixer.h" ]; then
  mkdir -p "$build/debs" "$sysroot"
  (cd "$build/debs" && apt-get download libsdl1.2-dev:armhf libsdl-mixer1.2-dev:armhf)
  for d in "$build"/debs/*.deb; do dpkg -x "$d" "$sysroot"; done
  # The link names point at the shared libraries, which are installed (multiarch).
  for l in "$sysroot"/usr/lib/arm-linux-gnueabihf/*.so; do
    [ -L "$l" ] && ln -sfn "/usr/lib/arm-linux-gnueabihf/$(readlink "$l")" "$l"
  done
  # The .pc files name /usr; the headers are the unpacked ones (SDL_config.h is per machine).
  sed -i "s|^prefix=/usr|prefix=$sysroot/usr|" "$sysroot"/usr/lib/arm-linux-gnueabihf/pkgconfig/*.pc
fi

export VORN_ARMHF_SYSROOT=$sysroot
vorn_configure "$build" -DCMAKE_TOOLCHAIN_FILE="$VORN_ROOT/cmake/armhf-toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_BUILD_BENCH=OFF -DVORN_HANDHELD=ON
nice cmake --build "$build" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 1800)
echo "All armhf tests passed under qemu."
