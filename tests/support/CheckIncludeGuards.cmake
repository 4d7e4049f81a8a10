# cmake -DSOURCE_DIR=<top of the tree> -P CheckIncludeGuards.cmake
# Each header's include guard names its path: SKILLPLANNER_ and the path in
# capitals, "/" and "." as "_", without a leading src/ or include/skillplanner/,
# so that a guard left behind by a move shows. The examples stand alone and
# keep guards of their own; the layering test's headers have none.
file(GLOB_RECURSE _headers RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/include/*.h" "${SOURCE_DIR}/lib/*.h" "${SOURCE_DIR}/plugins/*.h"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/fuzz/*.h" "${SOURCE_DIR}/tests/*.h")
list(FILTER _headers EXCLUDE REGEX "^tests/plugin/layering/")
set(_wrong "")
foreach(_header IN LISTS _headers)
  string(REGEX REPLACE "^(src/|include/skillplanner/)" "" _path "${_header}")
  string(TOUPPER "SKILLPLANNER_${_path}" _expected)
  string(REGEX REPLACE "[/.-]" "_" _expected "${_expected}")
  file(STRINGS "${SOURCE_DIR}/${_header}" _guard REGEX "^#ifndef " LIMIT_COUNT 1)
  if(NOT _guard STREQUAL "#ifndef ${_expected}")
    list(APPEND _wrong "${_header}: \"${_guard}\", not \"#ifndef ${_expected}\"")
  endif()
endforeach()
if(_wrong)
  list(JOIN _wrong "\n  " _text)
  message(FATAL_ERROR "include guards that do not name their paths:\n  ${_text}")
endif()
