/*
 * Loads a library through the platform's loader and looks up its entry point, turning each failure
 * into a text that names the path. error is set only when the result is null.
 */
#include "RealPlugin.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
std::string LastErrorText() {
    // Read before any other call can replace the thread's error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string reason = length != 0 ? PathText(std::wstring(text, length)) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages usually end in a line break, which would split the text they are put into.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}
#endif

}  // namespace

IPCProcessMsgFn LoadRealPlugin(const CNativePath& path, std::string& error) {
    const std::string shown = PathText(path);
#if defined(_WIN32)
    // Only the full path: no search of the system's library path.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = "cannot load the plug-in " + shown + ": " + LastErrorText();
        return nullptr;
    }
    auto entry =
        reinterpret_cast<IPCProcessMsgFn>(reinterpret_cast<void*>(GetProcAddress(module, "IPCProcessMsg")));
#else
    // RTLD_NOW makes a missing function fail here, with a reason, and not at its first call.
    // RTLD_LOCAL keeps the plug-in's IPCProcessMsg, a name the layer exports too, out of other
    // libraries' symbol lookup.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // Kept in a variable because reading the error also clears it.
        const char* reason = dlerror();
        error = "cannot load the plug-in " + shown + ": " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    auto entry = reinterpret_cast<IPCProcessMsgFn>(dlsym(module, "IPCProcessMsg"));
#endif
    if (entry == nullptr) error = "the plug-in " + shown + " has no IPCProcessMsg";
    return entry;
}
