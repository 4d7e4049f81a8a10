# The plug-in library itself, and everything about it that differs between
# Linux and Windows: the load entry, how exactly its exports are kept to the
# chosen names, and which runtimes are linked in. Its own files sit on the
# dispatch layer.
set(SKILLPLANNER_LIBRARY_FILES plugin/Entry.cpp)

# skillplanner_plugin_library(<name> EXPORTS <version script> [SOURCES <extra files...>] [STATIC_RUNTIME])
#   A plug-in library built from the dispatch layer and the entry, exporting
#   the names of the version script on Linux (dllexport on Windows).
#   STATIC_RUNTIME also links the C++ runtime in on Linux, as on Windows, so
#   that every allocation the library makes, the runtime's own included, goes
#   through an operator new linked into it.
function(skillplanner_plugin_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC_RUNTIME" "EXPORTS" "SOURCES")
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/src/plugin/Entry.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE skillplanner_dispatch skillplanner_warnings)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  if(WIN32)
    # The load entry that the installed kit gives every plug-in built with
    # skillplanner_add_plugin.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/plugin-kit/DllMain.c)
    # skillplanner.dll, not libskillplanner.dll; the host loads it by that name.
    set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
    # No C++ or GCC runtime DLL: only Windows system DLLs are imported. The
    # exports are cdecl and carry no @N decoration to strip, and their
    # dllexport keeps the linker from exporting every other symbol.
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -static)
  else()
    # Hidden visibility alone still leaks GNU-unique statics of the standard
    # library; the version script keeps the dynamic table to the exports.
    target_link_options(${name} PRIVATE -Wl,--version-script=${arg_EXPORTS} -Wl,--no-undefined)
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${arg_EXPORTS})
    if(arg_STATIC_RUNTIME)
      # Never unloaded: the runtime's emergency exception pool, allocated at
      # load, is freed only when the process ends.
      target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -Wl,-z,nodelete)
    endif()
  endif()
endfunction()

skillplanner_plugin_library(skillplanner EXPORTS ${PROJECT_SOURCE_DIR}/src/plugin/exports.map)
