# cmake -DSOURCE_DIR=<top of the tree> -P CheckIncludePaths.cmake
# Each project include names its header by its path below an include root:
# src/, include/, lib/, tools/ and plugins/, or the top of the tree for the
# headers of bench/, fuzz/, tests/ and examples/ ("tests/support/CFakeHost.h").
# The compiler finds a bare name beside the file that includes it, whatever
# the include roots, so the build alone does not refuse one. A name must
# stand below exactly one root: one below two could be either header. The
# examples stand alone and keep their own includes; the layering test's
# headers are its fixture, and so are this check's own (include-paths/).
set(_roots src include lib tools plugins .)
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.[hc]" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/lib/*.[hc]" "${SOURCE_DIR}/lib/*.cpp"
  "${SOURCE_DIR}/tools/*.[hc]" "${SOURCE_DIR}/tools/*.cpp" "${SOURCE_DIR}/plugins/*.[hc]" "${SOURCE_DIR}/plugins/*.cpp"
  "${SOURCE_DIR}/bench/*.[hc]" "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/fuzz/*.[hc]" "${SOURCE_DIR}/fuzz/*.cpp"
  "${SOURCE_DIR}/tests/*.[hc]" "${SOURCE_DIR}/tests/*.cpp")
list(FILTER _files EXCLUDE REGEX "^tests/(plugin/layering|support/include-paths)/")
list(LENGTH _files _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no source file below ${SOURCE_DIR}")
endif()
set(_wrong "")
foreach(_file IN LISTS _files)
  file(STRINGS "${SOURCE_DIR}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${_line}")
    set(_header "${CMAKE_MATCH_1}")
    set(_found "")
    foreach(_root IN LISTS _roots)
      # The top of the tree is the root of bench/, fuzz/, tests/ and examples/ only.
      if(_root STREQUAL "." AND NOT _header MATCHES "^(bench|fuzz|tests|examples)/")
        continue()
      endif()
      if(EXISTS "${SOURCE_DIR}/${_root}/${_header}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${_root}/${_header}")
        list(APPEND _found "${_root}")
      endif()
    endforeach()
    list(LENGTH _found _roots_found)
    if(NOT _header MATCHES "/")
      list(APPEND _wrong "${_file}: \"${_header}\" names no folder")
    elseif(_roots_found EQUAL 0)
      list(APPEND _wrong "${_file}: \"${_header}\" is below no include root")
    elseif(_roots_found GREATER 1)
      list(JOIN _found ", " _where)
      list(APPEND _wrong "${_file}: \"${_header}\" is below more than one include root (${_where})")
    endif()
  endforeach()
endforeach()
if(_wrong)
  list(LENGTH _wrong _faults)
  list(JOIN _wrong "\n  " _text)
  message(FATAL_ERROR "${_faults} includes that do not name their headers' paths:\n  ${_text}")
endif()
