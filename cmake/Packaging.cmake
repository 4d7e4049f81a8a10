# The release packages: on Windows one flat zip folder for host authors, on
# Linux a DEB (under /usr) and a TGZ (a relocatable tree) of the installed
# tree (Install.cmake). README.md says how to build each.
include(${PROJECT_SOURCE_DIR}/cmake/Install.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_CONTACT "skillplanner maintainers <skillplanner@localhost>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The plug-in's and planhost's library dependencies, as dpkg-shlibdeps
  # reads them from the binaries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The plug-in is a module that hosts load by its path, never a library the
  # dynamic linker looks up: no ldconfig. Its maintainer scripts would also
  # make dpkg keep the removed package in state "rc", waiting for a purge
  # that has nothing to remove.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_LDCONFIG OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  endif()
endif()
set(CPACK_PACKAGE_VENDOR skillplanner)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decision-making plug-in for a ball game host")
# The build's debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
