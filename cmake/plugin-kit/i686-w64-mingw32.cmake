# Cross build for 32-bit Windows with mingw-w64, for the examples of this
# archive and for hosts and plug-ins of your own built against it:
#   cmake -S examples/plugin-c -B build/plugin-c \
#     -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-w64-mingw32.cmake" -DCMAKE_PREFIX_PATH="$PWD"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# No runtime DLL of mingw's beside the programs: link them in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
