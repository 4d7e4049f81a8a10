// CPluginLibrary: a plug-in library loaded at run time, with its entry point.
// The one place where hosts and tests touch dlopen or LoadLibrary.
#ifndef SKILLPLANNER_TOOLS_LOADER_CPLUGINLIBRARY_H
#define SKILLPLANNER_TOOLS_LOADER_CPLUGINLIBRARY_H

#include <memory>
#include <string>

#include "skillplanner/ipc.h"

class CPluginLibrary {
public:
    // Loads the library at path and looks up IPCProcessMsg. On failure returns
    // null and puts into error the path, the system's reason and, when the
    // library did not load, what to try.
    static std::unique_ptr<CPluginLibrary> Open(const std::string& path, std::string& error);

    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;
    ~CPluginLibrary();  // unloads the library

    IPCProcessMsgFn Entry() const { return m_entry; }
    // The address of another export of the library, or null.
    void* Symbol(const char* name) const;

private:
    CPluginLibrary(void* handle, IPCProcessMsgFn entry) : m_handle(handle), m_entry(entry) {}

    void* m_handle;
    IPCProcessMsgFn m_entry;
};

// The file name the plug-in library has on this platform ("libskillplanner.so",
// "skillplanner.dll").
std::string DefaultPluginFileName();

// The plug-in a host program in hostDirectory (empty or ending in a
// separator) loads when given none: the one beside it, as in the build tree
// and the Windows archive, or else the installed one in the library
// directory.
std::string DefaultPluginPath(const std::string& hostDirectory);

#endif  // SKILLPLANNER_TOOLS_LOADER_CPLUGINLIBRARY_H
