# Every `ctest ... -R FILTER` written in a document selects at least one test of this build.
#   cmake -DDOC=docs/levels.md -DCTEST=ctest -DBUILD=build -P doc_filters.cmake
file(READ ${DOC} text)
# Commands may be wrapped over lines.
string(REGEX REPLACE "\n[ \t]*" " " text "${text}")
string(REGEX MATCHALL "ctest[^`]* -R ('[^']+'|[^ `]+)" commands "${text}")
if(NOT commands)
  message(FATAL_ERROR "${DOC} names no ctest filter")
endif()
set(failed 0)
foreach(command IN LISTS commands)
  string(REGEX REPLACE ".* -R " "" filter "${command}")
  string(REGEX REPLACE "^'(.*)'$" "\\1" filter "${filter}")
  execute_process(COMMAND ${CTEST} -N -R "${filter}" WORKING_DIRECTORY ${BUILD}
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
  string(REGEX MATCH "Total Tests: ([0-9]+)" total "${out}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 EQUAL 0)
    message(SEND_ERROR "`${command}` selects no test")
    set(failed 1)
  else()
    message(STATUS "-R ${filter}: ${CMAKE_MATCH_1} tests")
  endif()
endforeach()
