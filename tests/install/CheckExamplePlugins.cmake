# cmake -DSETTINGS=... -P CheckExamplePlugins.cmake
# The example plug-ins as a plug-in author meets them: copied out of the
# unpacked TGZ (the installed tree on a cross build, which makes no
# packages), built with the commands of the installed plug-in authors'
# guide, CMake and pkg-config, each library exporting IPCProcessMsg alone,
# passing the validator with no FAIL and playing its own scenario as its
# golden trace says.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/DocBlocks.cmake)

if(CROSSCOMPILING)
  set(_root ${PREFIX})
else()
  file(GLOB _root LIST_DIRECTORIES true ${WORK_DIR}/packages/skillplanner-*-Linux)
  if(NOT IS_DIRECTORY "${_root}")
    message(FATAL_ERROR "no unpacked TGZ in ${WORK_DIR}/packages (install.linux_packages unpacks it)")
  endif()
endif()
read_doc_blocks(${_root}/${DOCDIR}/docs/plugin-authors.md _block)
foreach(_needed from-the-package with-pkg-config check)
  if(NOT _needed IN_LIST _block_NAMES)
    message(FATAL_ERROR "the plug-in authors' guide has no block named ${_needed} (found: ${_block_NAMES})")
  endif()
endforeach()

# The guide says "cc" and "c++"; this build's compilers and flags stand
# behind them, so that a 32-bit or a sanitizer build's planhost can load
# what they build.
set(_work ${WORK_DIR}/plugin-examples)
file(REMOVE_RECURSE ${_work})
set(_bin ${_work}/bin)
file(MAKE_DIRECTORY ${_bin})
file(WRITE ${_bin}/cc "#!/bin/sh\nexec ${C_COMPILER} ${C_FLAGS} \"$@\"\n")
file(WRITE ${_bin}/c++ "#!/bin/sh\nexec ${CXX_COMPILER} ${CXX_FLAGS} \"$@\"\n")
file(CHMOD ${_bin}/cc ${_bin}/c++ PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(_env PATH=${_bin}:$ENV{PATH} CC=${_bin}/cc CXX=${_bin}/c++ SKILLPLANNER=${_root} CMAKE_GENERATOR=${GENERATOR})
if(MAKE_PROGRAM)
  list(APPEND _env CMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()

function(run_block name text)
  file(WRITE ${_work}/${name}.sh "set -e\n${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_env} sh ${name}.sh WORKING_DIRECTORY ${_work}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "the guide's block '${name}' failed (${_status}):\n${text}\n${_out}${_err}")
  endif()
  set(_out "${_out}" PARENT_SCOPE)
endfunction()

function(check_exports library)
  execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} -DLIBRARY=${library}
    -P ${SOURCE_DIR}/tests/plugin/CheckExports.cmake RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${library}:\n${_out}${_err}")
  endif()
endfunction()

# The guide's blocks are written for plugin-c; the C++ example takes the
# same steps under its own name.
set(_examples plugin-c plugin-cpp)
foreach(_example IN LISTS _examples)
  string(REPLACE "plugin-c" ${_example} _commands "${_block_from-the-package}")
  run_block(build-${_example} "${_commands}")
  check_exports(${_work}/build/${_example}/lib${_example}.so)
endforeach()
run_block(pkg-config "${_block_with-pkg-config}")
foreach(_example IN LISTS _examples)
  check_exports(${_work}/lib${_example}.so)
  string(REPLACE "plugin-c" ${_example} _commands "${_block_check}")
  run_block(check-${_example} "${_commands}")
  if(_out MATCHES "(^|\n)FAIL ")
    message(FATAL_ERROR "${_example} failed a check:\n${_out}")
  endif()
  message(STATUS "${_example}: built both ways, one export, validated, its scenario as recorded")
endforeach()
