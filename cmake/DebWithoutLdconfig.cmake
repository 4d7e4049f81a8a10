# Run by cpack after packing (CPACK_POST_BUILD_SCRIPTS). CPack 3.25 gives a
# DEB with any shared object under /usr/lib maintainer scripts that run
# ldconfig, and offers no way out. The plug-in is a module that hosts load by
# its path, so ldconfig has nothing to do; and a postrm makes dpkg -r leave
# the package in state "rc", waiting for a purge. Repacks each DEB without
# them.
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _deb MATCHES "\\.deb$")
    continue()
  endif()
  set(_tree ${_deb}.tree)
  file(REMOVE_RECURSE ${_tree})
  execute_process(COMMAND dpkg-deb -R ${_deb} ${_tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${_tree}/DEBIAN/postinst ${_tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${_tree} ${_deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${_tree})
endforeach()
