# cmake -DDATA=<game>/data -DLIST=tests/data_checksums.txt [-DPRINT=1] -P data_checksums.cmake
# Compares the SHA-256 of each archive with the list (or, with PRINT, prints the current values
# in the list's format).
foreach(archive gfx.zda sfx.zda maps.zda)
  if(NOT EXISTS "${DATA}/${archive}")
    message(FATAL_ERROR "${DATA}/${archive} is missing: build the game data first")
  endif()
  file(SHA256 "${DATA}/${archive}" actual)
  if(PRINT)
    message("${archive} ${actual}")
    continue()
  endif()
  file(STRINGS "${LIST}" entry REGEX "^${archive} ")
  string(REPLACE "${archive} " "" expected "${entry}")
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${archive} has SHA-256 ${actual}; ${LIST} pins ${expected}. If the "
      "data changed on purpose, update the list (cmake --build <build> --target data_checksums "
      "prints the current values).")
  endif()
endforeach()
