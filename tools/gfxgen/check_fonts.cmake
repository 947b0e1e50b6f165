# cmake -DFONTS=assets/gfx/fonts.txt -P check_fonts.cmake
# Every font file named in fonts.txt must have the SHA-256 written beside it (<key>_sha256): the
# pictures are rendered from these system files, so another version would change gfx.zda.
file(STRINGS "${FONTS}" lines REGEX "^[a-z0-9_]+ *=")
set(keys "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([a-z0-9_]+) *= *(.*)$" unused "${line}")
  set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  list(APPEND keys "${CMAKE_MATCH_1}")
endforeach()
foreach(key IN LISTS keys)
  if(key MATCHES "_(px|sha256)$")
    continue()
  endif()
  set(path "${value_${key}}")
  set(expected "${value_${key}_sha256}")
  if(expected STREQUAL "")
    message(FATAL_ERROR "${FONTS}: the font '${key}' has no ${key}_sha256 line")
  endif()
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "font file ${path} ('${key}' in ${FONTS}) is missing: install the "
      "package named in assets/gfx/LICENSE-fonts.md")
  endif()
  file(SHA256 "${path}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "font file ${path} ('${key}') has SHA-256 ${actual}, but ${FONTS} "
      "expects ${expected}. The pictures would differ from everyone else's: install the font "
      "version named in assets/gfx/LICENSE-fonts.md, or, to change fonts on purpose, update "
      "${key}_sha256 and check the new pictures.")
  endif()
endforeach()
