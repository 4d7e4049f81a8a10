// The library's one export.
#include "plugin/Dispatch.h"
#include "skillplanner/ipc.h"

#if defined(_WIN32)
#define SKILLPLANNER_EXPORT __declspec(dllexport)
#else
#define SKILLPLANNER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SKILLPLANNER_EXPORT void IPC_CDECL IPCProcessMsg(int32_t msg, void* wparam, void* lparam) {
    // The plug-in runs inside the host's process: no error may leave it.
    // Whatever a failed message allocated has been freed on the way out, and
    // the instance stays usable for the next message.
    try {
        ProcessHostMessage(msg, wparam, lparam);
    } catch (const char*) {
        // "Unknown high skill.": the step ended with no change for the host.
    } catch (...) {
        // Out of memory: the message ends with what it had done so far.
    }
}
