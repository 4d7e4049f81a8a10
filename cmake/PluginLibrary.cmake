# The plug-in library itself, and everything about it that differs between
# Linux and Windows: the load entry, how exactly one name is exported, and
# which runtimes are linked in. Its own files sit on the dispatch layer.
set(SKILLPLANNER_LIBRARY_FILES plugin/Entry.cpp plugin/DllMain.cpp)
add_library(skillplanner SHARED ${PROJECT_SOURCE_DIR}/src/plugin/Entry.cpp)
target_link_libraries(skillplanner PRIVATE skillplanner_dispatch skillplanner_warnings)
set_target_properties(skillplanner PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
  target_sources(skillplanner PRIVATE ${PROJECT_SOURCE_DIR}/src/plugin/DllMain.cpp)
  # skillplanner.dll, not libskillplanner.dll; the host loads it by that name.
  set_target_properties(skillplanner PROPERTIES PREFIX "" IMPORT_PREFIX "")
  # No C++ or GCC runtime DLL: only Windows system DLLs are imported. The
  # one export is cdecl and carries no @N decoration to strip, and its
  # dllexport keeps the linker from exporting every other symbol.
  target_link_options(skillplanner PRIVATE -static-libgcc -static-libstdc++ -static)
else()
  # Hidden visibility alone still leaks GNU-unique statics of the standard
  # library; the version script keeps the dynamic table to the one export.
  set(_exports ${PROJECT_SOURCE_DIR}/src/plugin/exports.map)
  target_link_options(skillplanner PRIVATE
    -Wl,--version-script=${_exports} -Wl,--no-undefined)
  set_target_properties(skillplanner PROPERTIES LINK_DEPENDS ${_exports})
endif()
