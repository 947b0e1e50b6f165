# Game data: each generator lives in tools/<name>/ with its own CMakeLists.txt and defines a
# custom target <archive>_members that writes the archive's members into ${VORN_GEN_DIR}/<archive>/.
# The members are then packed with zdatool into ${VORN_GAME_DIR}/data/<archive>.zda.
foreach(gen gfxgen sfxgen levels)
  add_subdirectory(tools/${gen})
endforeach()
# The level tools play by the game's own rules: game/play_rules.h (header only).
target_include_directories(vornlevellib PUBLIC ${CMAKE_SOURCE_DIR}/src)

foreach(arc gfx sfx maps)
  set(out ${VORN_GAME_DIR}/data/${arc}.zda)
  file(MAKE_DIRECTORY ${VORN_GEN_DIR}/${arc})
  # Packing is cheap and zdatool only rewrites the archive when its bytes change.
  add_custom_target(${arc}_archive ALL
    COMMAND zdatool pack ${out} ${VORN_GEN_DIR}/${arc}
    COMMENT "Packing ${arc}.zda"
    VERBATIM)
  add_dependencies(${arc}_archive zdatool ${arc}_members)
endforeach()
add_custom_target(game_data DEPENDS gfx_archive sfx_archive maps_archive)
add_dependencies(game_data gfx_archive sfx_archive maps_archive)
