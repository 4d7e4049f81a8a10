// CPluginLibrary: a plug-in library loaded at run time, with its entry point.
// The one place where hosts and tests touch dlopen or LoadLibrary.
#ifndef SKILLPLANNER_LIB_LOADER_CPLUGINLIBRARY_H
#define SKILLPLANNER_LIB_LOADER_CPLUGINLIBRARY_H

#include <memory>
#include <string>

#include "skillplanner/ipc.h"

class CPluginLibrary {
public:
    // Loads the library at path and looks up IPCProcessMsg. On failure returns
    // null and puts into error the path, the system's reason and, when the
    // library did not load, what to try.
    static std::unique_ptr<CPluginLibrary> Open(const std::string& path, std::string& error);
#if defined(_WIN32)
    // By a UTF-16 path, which may hold any character Windows allows, and only
    // by that path: no search of the system's library path. error names the
    // path in UTF-8.
    static std::unique_ptr<CPluginLibrary> Open(const std::wstring& path, std::string& error);
#endif

    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;
    ~CPluginLibrary();  // unloads the library, unless told to stay

    // The library stays loaded when this goes: for a caller whose plug-in may
    // still run threads of its own that call back into it.
    void StayLoaded() { m_stays = true; }

    IPCProcessMsgFn Entry() const { return m_entry; }
    // The address of another export of the library, or null.
    void* Symbol(const char* name) const;

private:
    CPluginLibrary(void* handle, IPCProcessMsgFn entry) : m_handle(handle), m_entry(entry) {}
#if defined(_WIN32)
    // The library LoadLibrary gave (or null), with its entry point looked up.
    static std::unique_ptr<CPluginLibrary> FromModule(void* module, const std::string& shown, std::string& error);
#endif

    void* m_handle;
    IPCProcessMsgFn m_entry;
    bool m_stays = false;
};

// The file name the plug-in library has on this platform ("libskillplanner.so",
// "skillplanner.dll").
std::string DefaultPluginFileName();

// The plug-in a host program in hostDirectory (empty or ending in a
// separator) loads when given none: the one beside it, as in the build tree
// and the Windows archive, or else the installed one in the library
// directory.
std::string DefaultPluginPath(const std::string& hostDirectory);

#endif  // SKILLPLANNER_LIB_LOADER_CPLUGINLIBRARY_H
