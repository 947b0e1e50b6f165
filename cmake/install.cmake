# Installation: `cmake --install BUILD [--prefix DIR]` puts the game where a distribution puts
# games. With VORN_DEBIAN_LAYOUT the program goes to games/ and the archives to
# share/games/vorn/data (Debian's places for games); otherwise bin/ and share/vorn/data.
# The rest is the same in both: the desktop entry, the hicolor icons, the manual page vorn.6
# and the AppStream metainfo.
include(GNUInstallDirs)
option(VORN_DEBIAN_LAYOUT "Install into games/ and share/games/vorn, as Debian does" OFF)
if(VORN_DEBIAN_LAYOUT)
  set(VORN_INSTALL_BINDIR games)
  set(VORN_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/vorn)
else()
  set(VORN_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(VORN_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/vorn)
endif()
set(VORN_ICON_SIZES 32 64 128 256)

# The installed program finds its archives relative to itself (so a tree installed anywhere,
# or unpacked into another root, works), else under the configured prefix.
file(RELATIVE_PATH VORN_DATA_FROM_BINDIR /${VORN_INSTALL_BINDIR} /${VORN_INSTALL_DATADIR}/data)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORN_DATA_FROM_BINDIR="${VORN_DATA_FROM_BINDIR}"
  VORN_INSTALLED_DATA="${CMAKE_INSTALL_PREFIX}/${VORN_INSTALL_DATADIR}/data")

# The hicolor icons, enlarged from the generated window icon.
set(VORN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(VORN_ICON_FILES)
foreach(size ${VORN_ICON_SIZES})
  list(APPEND VORN_ICON_FILES ${VORN_ICON_DIR}/${size}x${size}/apps/vorn.png)
endforeach()
add_custom_command(
  OUTPUT ${VORN_ICON_FILES}
  COMMAND gfxicon ${VORN_GEN_DIR}/gfx/icon.bmp ${VORN_ICON_DIR} ${VORN_ICON_SIZES}
  DEPENDS gfxicon ${VORN_ICON_STAMP}
  COMMENT "Making the desktop icons"
  VERBATIM)
add_custom_target(vorn_icons ALL DEPENDS ${VORN_ICON_FILES})
add_dependencies(vorn_icons gfx_members)

install(TARGETS vorn RUNTIME DESTINATION ${VORN_INSTALL_BINDIR})
install(FILES ${VORN_GAME_DIR}/data/gfx.zda ${VORN_GAME_DIR}/data/sfx.zda
  ${VORN_GAME_DIR}/data/maps.zda DESTINATION ${VORN_INSTALL_DATADIR}/data)
install(DIRECTORY ${VORN_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/dist/vorn.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# The metainfo and the manual page carry the version (cmake/release.cmake).
install(FILES ${VORN_DIST_DIR}/io.github.vorn.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${VORN_DIST_DIR}/vorn.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
