// The probe's one export. Nothing a host does may unwind into the host's
// frames: every exception ends the message here.
#include "probe/CHostProbe.h"
#include "skillplanner/ipc.h"

namespace {

CHostProbe& Probe() {
    static CHostProbe probe;
    return probe;
}

}  // namespace

#if defined(_WIN32)
#define PROBE_EXPORT __declspec(dllexport)
#else
#define PROBE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" PROBE_EXPORT void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    try {
        Probe().OnMessage(msg, wparam, lparam);
    } catch (...) {
    }
}
