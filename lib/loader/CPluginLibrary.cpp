/*
 * Loads a plug-in library, looks up IPCProcessMsg in it and returns an object that owns the
 * system's handle. The object is made only when both steps have worked; otherwise error is filled
 * and null returned, and a library that loaded without the entry point is released. What Entry and
 * Symbol return is usable only while the library stays loaded. The default path is chosen by
 * testing which candidate file opens.
 */
#include "loader/CPluginLibrary.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// What to try when a library does not load: every program here that loads
// a plug-in takes the path to load with --plugin.
constexpr const char* kLoadAdvice = "; name the plug-in library to load with --plugin PATH";

#if defined(_WIN32)
// Windows' reason for the last failure. Some reasons hold the insert "%1"
// for the file ("Bad EXE format for %1."); the path takes its place.
std::string LastErrorText(const std::string& path) {
    // Read before any other system call, which could replace it.
    const DWORD code = GetLastError();
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree. Inserts are ignored because no arguments are passed, which leaves "%1" in the
    // text.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason = length != 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // Its closing period too: the advice follows.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    // The search goes on behind the inserted path, so a path that itself holds "%1" does not loop
    // forever.
    for (std::size_t at = reason.find("%1"); at != std::string::npos; at = reason.find("%1", at + path.size())) {
        reason.replace(at, 2, path);
    }
    return reason;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    // The first call only measures and the second fills. The length is passed explicitly, so no
    // terminating zero is counted.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], length, nullptr,
                            nullptr);
    }
    return utf8;
}

#endif

bool FileExists(const std::string& path) {
    // A file that cannot be opened for reading counts as absent.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

std::unique_ptr<CPluginLibrary> CPluginLibrary::Open(const std::string& path, std::string& error) {
#if defined(_WIN32)
    return FromModule(LoadLibraryA(path.c_str()), path, error);
#else
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols from libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + path + ": " + (reason != nullptr ? reason : "unknown reason") + kLoadAdvice;
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(handle, "IPCProcessMsg");
    if (symbol == nullptr) {
        error = path + " has no IPCProcessMsg";
        dlclose(handle);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CPluginLibrary>(
        new CPluginLibrary(handle, reinterpret_cast<IPCProcessMsgFn>(symbol)));
#endif
}

#if defined(_WIN32)
std::unique_ptr<CPluginLibrary> CPluginLibrary::Open(const std::wstring& path, std::string& error) {
    // For an absolute path, the flag starts the search for the library's own dependencies in its
    // directory instead of the program's.
    return FromModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), Utf8(path), error);
}

std::unique_ptr<CPluginLibrary> CPluginLibrary::FromModule(void* handle, const std::string& shown,
                                                           std::string& error) {
    const HMODULE module = static_cast<HMODULE>(handle);
    if (module == nullptr) {
        error = "cannot load " + shown + ": " + LastErrorText(shown) + kLoadAdvice;
        return nullptr;
    }
    auto entry =
        reinterpret_cast<IPCProcessMsgFn>(reinterpret_cast<void*>(GetProcAddress(module, "IPCProcessMsg")));
    if (entry == nullptr) {
        // The reason is taken before FreeLibrary, which may change the last error.
        error = shown + " has no IPCProcessMsg: " + LastErrorText(shown);
        FreeLibrary(module);
        return nullptr;
    }
    return std::unique_ptr<CPluginLibrary>(new CPluginLibrary(module, entry));
}
#endif

CPluginLibrary::~CPluginLibrary() {
    if (m_stays) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
}

void* CPluginLibrary::Symbol(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
    return dlsym(m_handle, name);
#endif
}

std::string DefaultPluginFileName() {
#if defined(_WIN32)
    return "skillplanner.dll";
#else
    return "libskillplanner.so";
#endif
}

std::string DefaultPluginPath(const std::string& hostDirectory) {
    const std::string beside = hostDirectory + DefaultPluginFileName();
    const std::string installed = hostDirectory + SKILLPLANNER_PLUGINDIR_FROM_HOST + DefaultPluginFileName();
    // The installed library is taken only when none lies beside the host. With neither present the
    // path beside it is returned, so that is the one a load error names.
    return !FileExists(beside) && FileExists(installed) ? installed : beside;
}
