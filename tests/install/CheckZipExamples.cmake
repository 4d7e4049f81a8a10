# cmake -DSETTINGS=... -P CheckZipExamples.cmake
# The Windows zip that cpack --preset mingw32 packed, unpacked as a host or
# plug-in author gets it: the commands of its README build the example host
# and the example plug-ins from it, with plain gcc and with CMake and the
# zip's toolchain file, writing nothing into examples/. Under wine the host
# runs, and each plug-in DLL, exporting IPCProcessMsg alone and importing
# only system DLLs, passes the validator with no FAIL and plays its scenario
# as its golden trace says. A plug-in with a DllMain of its own builds with
# OWN_LOAD_ENTRY and keeps it.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/DocBlocks.cmake)

set(_zip ${BUILD_DIR}/package/skillplanner-${VERSION}-win32.zip)
if(NOT EXISTS ${_zip})
  message(FATAL_ERROR "no ${_zip}: the zip leg packs it first (cpack --preset mingw32)")
endif()
set(_out ${WORK_DIR}/zip-examples)
file(REMOVE_RECURSE ${_out})
file(MAKE_DIRECTORY ${_out})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${_zip} WORKING_DIRECTORY ${_out} COMMAND_ERROR_IS_FATAL ANY)
set(_root ${_out}/skillplanner-${VERSION}-win32)

read_doc_blocks(${_root}/README.md _block)
foreach(_needed gcc gcc-run cmake cmake-run)
  if(NOT _needed IN_LIST _block_NAMES)
    message(FATAL_ERROR "the zip's README has no block named ${_needed} (found: ${_block_NAMES})")
  endif()
endforeach()

file(GLOB_RECURSE _sources RELATIVE ${_root} ${_root}/examples/*)

# "wine" in the README is this build's wine, with its own prefix.
list(JOIN EMULATOR " " _wine)
set(_env CMAKE_GENERATOR=${GENERATOR})
if(MAKE_PROGRAM)
  list(APPEND _env CMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
foreach(_name gcc gcc-run cmake cmake-run)
  string(REGEX REPLACE "(^|\n)wine " "\\1${_wine} " _commands "${_block_${_name}}")
  file(WRITE ${_out}/${_name}.sh "set -e\n${_commands}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_env} sh ${_out}/${_name}.sh WORKING_DIRECTORY ${_root}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0 OR _output MATCHES "(^|\n)FAIL ")
    message(FATAL_ERROR "the zip README's block '${_name}' failed (${_status}):\n${_commands}\n${_output}${_err}")
  endif()
  message(STATUS "the zip README's block '${_name}' passed")
endforeach()

foreach(_dll plugin-c.dll plugin-cpp.dll build/plugin-c/plugin-c.dll build/plugin-cpp/plugin-cpp.dll)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DLIBRARY=${_root}/${_dll} -DFORMAT=pei-i386
    -DWINDOWS=ON -P ${SOURCE_DIR}/tests/platform/CheckLibraryTables.cmake
    RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${_dll}:\n${_output}${_err}")
  endif()
endforeach()

# A plug-in that brings its own DllMain says OWN_LOAD_ENTRY, and gets no
# second one.
set(_own ${_out}/own-load-entry)
file(MAKE_DIRECTORY ${_own})
file(WRITE ${_own}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(own_load_entry LANGUAGES C)
find_package(skillplanner REQUIRED)
skillplanner_add_plugin(own OWN_LOAD_ENTRY ${_root}/examples/plugin-c/plugin.c own_entry.c)
")
file(WRITE ${_own}/own_entry.c "#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_env} sh -c
  "cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE='${_root}/cmake/i686-w64-mingw32.cmake' -DCMAKE_PREFIX_PATH='${_root}' && cmake --build build && ${OBJDUMP} -t build/own.dll"
  WORKING_DIRECTORY ${_own} RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _err)
string(FIND "${_output}" " _DllMain@12\n" _at)
if(NOT _status EQUAL 0 OR _at EQUAL -1)
  message(FATAL_ERROR "a plug-in with OWN_LOAD_ENTRY did not build with its own DllMain (${_status}):\n${_output}${_err}")
endif()
string(SUBSTRING "${_output}" 0 ${_at} _before)
string(REGEX MATCHALL "\\(scl 103\\) \\(nx [0-9]+\\) 0x[0-9a-f]+ [^\n]+" _files "${_before}")
list(GET _files -1 _file)
if(NOT _file MATCHES " own_entry\\.c$")
  message(FATAL_ERROR "with OWN_LOAD_ENTRY, _DllMain@12 comes from ${_file}, not from own_entry.c")
endif()

file(GLOB_RECURSE _after RELATIVE ${_root} ${_root}/examples/*)
if(NOT _after STREQUAL _sources)
  message(FATAL_ERROR "building wrote into examples/: ${_after}")
endif()
message(STATUS "the zip's examples build both ways and pass under wine")
