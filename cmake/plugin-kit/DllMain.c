/* The DLL's load entry: no work of the plug-in's own, and no per-thread
 * notifications. Written in C, so that plug-ins in C and in C++ both build
 * it; skillplanner's own DLL is one of them. */
#include <windows.h>

/* C linkage stated when compiled as C++: the C runtime's DLL startup calls
 * DllMain by its plain name, and a C++ name would leave the runtime's default
 * entry in its place. */
#ifdef __cplusplus
extern "C"
#endif
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
