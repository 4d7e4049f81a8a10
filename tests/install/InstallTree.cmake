# cmake -DSETTINGS=... -P InstallTree.cmake
# Installs the build into a fresh prefix, far from the configured one, as a
# package or an unpacked archive would put it.
include(${SETTINGS})
file(REMOVE_RECURSE ${PREFIX} ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE _status OUTPUT_QUIET ERROR_VARIABLE _errors)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${_status}):\n${_errors}")
endif()
