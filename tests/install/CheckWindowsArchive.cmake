# cmake -DSETTINGS=... -P CheckWindowsArchive.cmake
# cpack makes the Windows archive from this build; unpacked, it must work on
# its own: its README's file table names exactly what it holds, every DLL and
# planhost.exe carry the project's version resource, planhost.exe finds the
# DLL beside it, needs no runtime DLL, reports the version, and replays every
# bundled scenario as recorded.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

set(_out ${WORK_DIR}/archive)
file(REMOVE_RECURSE ${_out})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${_out}
  WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE _status OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
set(_zip ${_out}/skillplanner-${VERSION}-win32.zip)
if(NOT _status EQUAL 0 OR NOT EXISTS ${_zip})
  message(FATAL_ERROR "cpack made no ${_zip} (${_status}):\n${_log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${_zip} WORKING_DIRECTORY ${_out} COMMAND_ERROR_IS_FATAL ANY)
set(_root ${_out}/skillplanner-${VERSION}-win32)

# The README's table: a row per file, or per folder ending in "/".
file(READ ${_root}/README.md _readme)
string(REGEX MATCHALL "\n\\| `[^`]+` \\|" _rows "${_readme}")
list(TRANSFORM _rows REPLACE "^\n\\| `([^`]+)` \\|$" "\\1")
file(GLOB_RECURSE _files RELATIVE ${_root} ${_root}/*)
set(_unlisted)
foreach(_file IN LISTS _files)
  string(REGEX REPLACE "/.*" "/" _folder ${_file})
  if(NOT _file IN_LIST _rows AND NOT _folder IN_LIST _rows)
    list(APPEND _unlisted ${_file})
  endif()
endforeach()
set(_missing)
foreach(_row IN LISTS _rows)
  if(NOT EXISTS ${_root}/${_row})
    list(APPEND _missing ${_row})
  endif()
endforeach()
if(_unlisted OR _missing)
  message(FATAL_ERROR "the archive's README lists ${_missing} which it lacks, and omits ${_unlisted}")
endif()

# windres reads a program's resources back as a resource script.
foreach(_binary skillplanner.dll skillplanner-probe.dll skillplanner-layer.dll planhost.exe)
  execute_process(COMMAND ${RC_COMPILER} -i ${_root}/${_binary} -O rc
    RESULT_VARIABLE _status OUTPUT_VARIABLE _resources ERROR_VARIABLE _err)
  string(REPLACE "." ", " _numbers ${VERSION})
  if(NOT _status EQUAL 0 OR NOT _resources MATCHES "FILEVERSION ${_numbers}, 0\n"
     OR NOT _resources MATCHES "VALUE \"ProductVersion\", \"${VERSION}\"")
    message(FATAL_ERROR "${_binary} carries no version resource of ${VERSION} (${_status}):\n${_resources}${_err}")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${_root}/planhost.exe --version OUTPUT_VARIABLE _version)
if(NOT _version STREQUAL "planhost ${VERSION}\n")
  message(FATAL_ERROR "the archive's planhost.exe reports '${_version}', not version ${VERSION}")
endif()
file(GLOB _scenarios ${_root}/scenarios/*.json)
if(NOT _scenarios)
  message(FATAL_ERROR "the archive holds no scenarios")
endif()
foreach(_scenario IN LISTS _scenarios)
  string(REGEX REPLACE "\\.json$" ".expected.jsonl" _trace ${_scenario})
  # The probe's scenarios are played against the probe beside the plug-in.
  get_filename_component(_name ${_scenario} NAME_WE)
  set(_plugin)
  if(_name IN_LIST PROBE_SCENARIOS)
    set(_plugin --plugin ${_root}/${PROBE})
  endif()
  execute_process(COMMAND ${EMULATOR} ${_root}/planhost.exe ${_plugin} --expect ${_trace} ${_scenario}
    RESULT_VARIABLE _status OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "the archive's planhost.exe does not replay ${_scenario} as recorded (${_status}):\n${_err}")
  endif()
endforeach()
list(LENGTH _scenarios _count)
message(STATUS "archive ${_zip}: versioned, its table true, ${_count} bundled scenarios replay as recorded")
