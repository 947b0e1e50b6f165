# The version is project(VERSION) in CMakeLists.txt and nowhere else: the window caption, the
# manual page, the AppStream metainfo and the Debian package (package.sh reads it from the
# cache) take it from here. dist/changelog is the release history, in Debian's format; the
# metainfo lists its releases, and its newest entry must name this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog VORN_CHANGELOG_LINES REGEX "^(vorn \\(| -- )")
set(VORN_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(VORN_RELEASES "")
set(VORN_NEWEST_RELEASE "")
set(vorn_release "")
foreach(line IN LISTS VORN_CHANGELOG_LINES)
  if(line MATCHES "^vorn \\(([^)]+)\\)")
    set(vorn_release ${CMAKE_MATCH_1})
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND VORN_MONTHS ${CMAKE_MATCH_2} vorn_month)
    math(EXPR vorn_month "${vorn_month} + 1")
    math(EXPR vorn_day "${CMAKE_MATCH_1}")
    if(vorn_month LESS 10)
      set(vorn_month 0${vorn_month})
    endif()
    if(vorn_day LESS 10)
      set(vorn_day 0${vorn_day})
    endif()
    string(APPEND VORN_RELEASES
      "    <release version=\"${vorn_release}\" date=\"${CMAKE_MATCH_3}-${vorn_month}-${vorn_day}\"/>\n")
    if(VORN_NEWEST_RELEASE STREQUAL "")
      set(VORN_NEWEST_RELEASE ${vorn_release})
    endif()
  endif()
endforeach()
if(NOT VORN_NEWEST_RELEASE STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog's newest entry is version '${VORN_NEWEST_RELEASE}', "
    "project(VERSION) is ${PROJECT_VERSION}: add a changelog entry for the new version")
endif()

set(VORN_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/vorn.6.in ${VORN_DIST_DIR}/vorn.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/io.github.vorn.metainfo.xml.in
  ${VORN_DIST_DIR}/io.github.vorn.metainfo.xml @ONLY)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/resources/init.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VORN_VERSION="${PROJECT_VERSION}")
