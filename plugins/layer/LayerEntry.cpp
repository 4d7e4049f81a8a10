// The layer's one export, in place of the plug-in's.
#include "layer/CLayer.h"

#if defined(_WIN32)
#define LAYER_EXPORT __declspec(dllexport)
#else
#define LAYER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" LAYER_EXPORT void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    if (CLayer::Gone()) return;
    try {
        CLayer::Instance().OnMessage(msg, wparam, lparam);
    } catch (...) {
        // Out of memory in the layer's own bookkeeping: the host never sees it.
    }
}
