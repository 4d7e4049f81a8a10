# cmake -DSETTINGS=... -DWAY=find_package|pkg_config|archive -P CheckExampleHost.cmake
# Builds examples/c-host against the installed tree one way, runs it, and
# checks that it loaded the installed plug-in and printed the expected plan.
include(${SETTINGS})

set(_source ${SOURCE_DIR}/examples/c-host)
set(_build ${WORK_DIR}/c-host-${WAY})
file(REMOVE_RECURSE ${_build})
file(MAKE_DIRECTORY ${_build})

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${_status}):\n${_out}${_err}")
  endif()
endfunction()

if(WAY STREQUAL find_package)
  if(WIN32)
    message("SKIP: the zip's CMake package is used with its own toolchain file; the zip leg builds the example host that way (zip.examples)")
    return()
  endif()
  set(_configure ${CMAKE_COMMAND} -S ${_source} -B ${_build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER}
    "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")
  if(MAKE_PROGRAM)
    list(APPEND _configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
  endif()
  if(TOOLCHAIN_FILE)
    list(APPEND _configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
  endif()
  run_or_fail("configuring the example with find_package" ${_configure})
  run_or_fail("building the example" ${CMAKE_COMMAND} --build ${_build})
elseif(WAY STREQUAL pkg_config)
  if(WIN32)
    message("SKIP: the Windows archive ships no pkg-config file; hosts load the DLL beside them")
    return()
  endif()
  find_program(_make NAMES make gmake REQUIRED)
  # Run in its own folder, as make -C examples/c-host does, the Makefile
  # builds out of it: into build/c-host beside examples/.
  set(_copy ${_build}/tree/examples/c-host)
  file(COPY ${_source}/ DESTINATION ${_copy})
  file(GLOB _sources ${_copy}/*)
  run_or_fail("building the example with pkg-config in its own folder"
    ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${PKGCONFIGDIR}
    ${_make} -C ${_copy} CC=${C_COMPILER} "CFLAGS=${C_FLAGS}" "LDFLAGS=${EXE_LINKER_FLAGS}")
  file(GLOB _after ${_copy}/*)
  if(NOT _after STREQUAL _sources OR NOT EXISTS ${_build}/tree/build/c-host/c-host)
    message(FATAL_ERROR "make -C examples/c-host left ${_after} in its folder, and no build/c-host/c-host beside it")
  endif()
  run_or_fail("building the example with pkg-config"
    ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${PKGCONFIGDIR}
    ${_make} -C ${_build} -f ${_source}/Makefile
      CC=${C_COMPILER} "CFLAGS=${C_FLAGS}" "LDFLAGS=${EXE_LINKER_FLAGS}")
elseif(WAY STREQUAL archive)
  # Beside the DLL, which LoadLibrary finds in the program's own directory.
  set(_build ${PREFIX}/${BINDIR})
  separate_arguments(_flags UNIX_COMMAND "${C_FLAGS} ${EXE_LINKER_FLAGS}")
  run_or_fail("building the example against the archive"
    ${C_COMPILER} -std=c99 -Wall -Wextra -Wpedantic ${_flags} -I${PREFIX}/include
      "-DSKILLPLANNER_PLUGIN=\"${PLUGIN}\"" -o ${_build}/c-host.exe
      ${_source}/c-host.c ${_source}/host_plan.c)
else()
  message(FATAL_ERROR "unknown WAY '${WAY}'")
endif()

find_program(_host NAMES c-host c-host.exe PATHS ${_build} NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${EMULATOR} ${_host} RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "the example host failed (${_status}):\n${_out}${_err}")
endif()

# The plug-in it loaded must be the installed one.
if(NOT _err MATCHES "c-host: loading ([^\n]*)\n")
  message(FATAL_ERROR "the example host named no plug-in:\n${_err}")
endif()
set(_loaded ${CMAKE_MATCH_1})
if(NOT WAY STREQUAL archive)
  file(REAL_PATH ${_loaded} _loaded)
  file(REAL_PATH ${PREFIX}/${PLUGINDIR}/${PLUGIN} _installed)
  if(NOT _loaded STREQUAL _installed)
    message(FATAL_ERROR "the example host loaded ${_loaded}, not the installed ${_installed}")
  endif()
endif()

file(READ ${CMAKE_CURRENT_LIST_DIR}/c-host.expected.txt _expected)
if(NOT _out STREQUAL _expected)
  message(FATAL_ERROR "the example host printed:\n${_out}\nexpected:\n${_expected}")
endif()
