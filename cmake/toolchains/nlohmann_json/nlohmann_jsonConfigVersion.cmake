# The version is the installed package's.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
