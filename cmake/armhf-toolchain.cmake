# Cross build for 32-bit ARM (armhf) with Debian's cross compiler; the programs it builds (the
# data generators at build time, the tests under ctest) run under qemu-user. Used by test-arm.sh,
# which sets VORN_ARMHF_SYSROOT to the unpacked armhf SDL and SDL_mixer -dev packages (they
# cannot be installed beside the machine's own -dev packages).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)

set(VORN_ARMHF_SYSROOT $ENV{VORN_ARMHF_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
  "${VORN_ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
# Only the SDL headers and link names come from the unpacked packages; everything else
# (zlib, GoogleTest, FreeType, the C library) is installed for armhf through multiarch.
include_directories(BEFORE SYSTEM ${VORN_ARMHF_SYSROOT}/usr/include/SDL)
link_directories(${VORN_ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf)
