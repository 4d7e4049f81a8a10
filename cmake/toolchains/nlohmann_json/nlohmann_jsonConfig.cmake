# nlohmann-json for cross builds: the Debian package's header folder alone,
# linked into the build tree, so that no other header of the build machine is
# seen by the cross compiler.
find_path(_nlohmann_json_root nlohmann/json.hpp PATHS /usr/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_nlohmann_json_stage ${CMAKE_BINARY_DIR}/nlohmann-json-include)
file(MAKE_DIRECTORY ${_nlohmann_json_stage})
file(CREATE_LINK ${_nlohmann_json_root}/nlohmann ${_nlohmann_json_stage}/nlohmann SYMBOLIC)

if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_nlohmann_json_stage})
endif()
