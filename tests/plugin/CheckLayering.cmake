# Fails when a file of the plug-in includes a header of a layer above its own,
# a header that belongs to no layer, or when a file of the source tree belongs
# to no layer (it could include anything unchecked).
#   cmake -DLAYERS=<"<layer> <file>" lines> -DSOURCE_DIR=<src> -P CheckLayering.cmake
# The public header sits below every layer.
if(NOT EXISTS "${LAYERS}" OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "need LAYERS (a file) and SOURCE_DIR (a directory); got '${LAYERS}', '${SOURCE_DIR}'")
endif()

file(STRINGS "${LAYERS}" entries)
set(files "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([0-9]+) (.+)$" _ "${entry}")
  set(file "${CMAKE_MATCH_2}")
  set("level_of_${file}" "${CMAKE_MATCH_1}")
  list(APPEND files "${file}")
endforeach()
list(LENGTH files checked)
if(checked EQUAL 0)
  message(FATAL_ERROR "${LAYERS} names no file")
endif()

set(faults "")
file(GLOB_RECURSE on_disk RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(file IN LISTS on_disk)
  if(NOT DEFINED "level_of_${file}")
    string(APPEND faults "  ${file} belongs to no layer\n")
  endif()
endforeach()

set(edges 0)
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    math(EXPR edges "${edges} + 1")
    if(header STREQUAL "skillplanner/ipc.h")
      continue()
    endif()
    if(NOT DEFINED "level_of_${header}")
      string(APPEND faults "  ${file} includes ${header}, which belongs to no layer\n")
    elseif(level_of_${header} GREATER level_of_${file})
      string(APPEND faults
        "  ${file} (layer ${level_of_${file}}) includes ${header} (layer ${level_of_${header}})\n")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "the layering is broken:\n${faults}")
endif()
message(STATUS "layering holds: ${checked} files, ${edges} includes")
