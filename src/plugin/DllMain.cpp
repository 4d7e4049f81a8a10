// The DLL's load entry: no work of the plug-in's own, and no per-thread
// notifications.
#include <windows.h>

// C linkage stated, not left to the compiler: the C runtime's DLL startup
// calls DllMain by its plain name, and a C++ name would leave the runtime's
// default entry in its place.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
