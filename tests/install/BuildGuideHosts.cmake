# build_guide_hosts(PREFIX WORK)
# Builds and runs the host of the installed host authors' guide, both ways
# the guide gives (find_package and pkg-config), from the guide's own code
# blocks: a block opened with "```LANG NAME" is the file NAME, and the blocks
# "```sh find_package" and "```sh pkg-config" are the commands. A host must
# print the kick the plug-in plans.
include(${CMAKE_CURRENT_LIST_DIR}/DocBlocks.cmake)

function(build_guide_hosts prefix work)
  read_doc_blocks(${prefix}/share/doc/skillplanner/docs/host-authors.md _block)
  set(_names ${_block_NAMES})
  foreach(_needed host.c CMakeLists.txt find_package pkg-config)
    if(NOT _needed IN_LIST _names)
      message(FATAL_ERROR "the host authors' guide has no block named ${_needed} (found: ${_names})")
    endif()
  endforeach()

  # The guide says "cc"; this build's compiler and flags stand behind it, so
  # that a sanitizer build's host can load its plug-in.
  set(_bin ${work}/bin)
  file(MAKE_DIRECTORY ${_bin})
  file(WRITE ${_bin}/cc "#!/bin/sh\nexec ${C_COMPILER} ${C_FLAGS} ${EXE_LINKER_FLAGS} \"$@\"\n")
  file(CHMOD ${_bin}/cc PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(_env PATH=${_bin}:$ENV{PATH} CC=${_bin}/cc CMAKE_PREFIX_PATH=${prefix}
    PKG_CONFIG_PATH=${prefix}/lib/pkgconfig CMAKE_GENERATOR=${GENERATOR})
  if(MAKE_PROGRAM)
    list(APPEND _env CMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
  endif()

  foreach(_way find_package pkg-config)
    set(_dir ${work}/${_way})
    file(REMOVE_RECURSE ${_dir})
    file(MAKE_DIRECTORY ${_dir})
    file(WRITE ${_dir}/host.c "${_block_host.c}")
    file(WRITE ${_dir}/CMakeLists.txt "${_block_CMakeLists.txt}")
    file(WRITE ${_dir}/build.sh "set -e\n${_block_${_way}}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_env} sh build.sh WORKING_DIRECTORY ${_dir}
      RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _status EQUAL 0 OR NOT _out MATCHES "\nsubmit: insert -1 Kick\\(\"f\"\\)\n")
      message(FATAL_ERROR "the guide's ${_way} host against ${prefix} (${_status}):\n${_out}${_err}")
    endif()
    message(STATUS "the guide's ${_way} host built and ran against ${prefix}")
  endforeach()
endfunction()
