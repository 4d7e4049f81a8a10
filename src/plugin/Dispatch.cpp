#include "plugin/Dispatch.h"

#include "planner/PlanningStep.h"
#include "plugin/CPlugin.h"
#include "skillplanner/ipc.h"
#include "world/RefreshWorld.h"

namespace {

void DestroyInstance() {
    delete g_pPlugin;
    g_pPlugin = nullptr;
}

// A second IPC_CREATE replaces the instance; the old one is not leaked. If
// the new one cannot be made, there is none.
void CreateInstance() {
    DestroyInstance();
    g_pPlugin = new CPlugin();
}

void WriteCreateReply(const CreateArgs* args) {
    if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
}

// The work messages need an instance that can reach its host.
bool ReadyForWork() { return g_pPlugin != nullptr && g_pPlugin->m_callback != nullptr; }

// The lifecycle messages that arrived while a message was running, folded
// into their combined effect: applying it equals applying them one by one in
// order, and folding them needs no allocation while the host waits.
class CDeferredLifecycle {
public:
    void Destroy() {
        m_instance = EInstance::kDestroy;
        m_setCallback = false;
    }

    void Create() {
        m_instance = EInstance::kCreate;
        m_setCallback = false;
    }

    // An instance that will be gone takes no callback, as with no instance.
    void SetCallback(IPCCallback callback) {
        if (m_instance == EInstance::kDestroy) return;
        m_setCallback = true;
        m_callback = callback;
    }

    // Leaves nothing deferred, also when creating the instance fails.
    void Apply() {
        const CDeferredLifecycle pending = *this;
        *this = CDeferredLifecycle();
        if (pending.m_instance == EInstance::kDestroy) DestroyInstance();
        if (pending.m_instance == EInstance::kCreate) CreateInstance();
        if (pending.m_setCallback && g_pPlugin != nullptr) g_pPlugin->m_callback = pending.m_callback;
    }

private:
    enum class EInstance { kKeep, kDestroy, kCreate };

    EInstance m_instance = EInstance::kKeep;
    bool m_setCallback = false;
    IPCCallback m_callback = nullptr;
};

bool g_messageRunning = false;
CDeferredLifecycle g_deferred;

// Marks a message as running for as long as its handler runs.
class CRunningMessage {
public:
    CRunningMessage() { g_messageRunning = true; }
    CRunningMessage(const CRunningMessage&) = delete;
    CRunningMessage& operator=(const CRunningMessage&) = delete;
    ~CRunningMessage() { g_messageRunning = false; }
};

void Route(std::int32_t msg, void* wparam, void* lparam) {
    switch (msg) {
        case IPC_CREATE:
            WriteCreateReply(static_cast<const CreateArgs*>(lparam));
            CreateInstance();
            break;
        case IPC_SET_CALLBACK: {
            const auto* args = static_cast<const SetCallbackArgs*>(wparam);
            if (g_pPlugin != nullptr && args != nullptr) g_pPlugin->m_callback = args->pfnCallback;
            break;
        }
        case IPC_DESTROY:
            DestroyInstance();
            break;
        case IPC_PLAN_ACTION:
            if (ReadyForWork()) RunPlanningStep();
            break;
        case IPC_UPDATE_WORLD:
            if (ReadyForWork()) RefreshWorld();
            break;
        default:
            break;
    }
}

// A message from inside a callback: its records are read now, while the host
// keeps them, and its effect waits for the running message to end.
void Defer(std::int32_t msg, void* wparam, void* lparam) {
    switch (msg) {
        case IPC_CREATE:
            WriteCreateReply(static_cast<const CreateArgs*>(lparam));
            g_deferred.Create();
            break;
        case IPC_SET_CALLBACK: {
            const auto* args = static_cast<const SetCallbackArgs*>(wparam);
            if (args != nullptr) g_deferred.SetCallback(args->pfnCallback);
            break;
        }
        case IPC_DESTROY:
            g_deferred.Destroy();
            break;
        default:
            break;
    }
}

}  // namespace

void ProcessHostMessage(std::int32_t msg, void* wparam, void* lparam) {
    if (g_messageRunning) {
        Defer(msg, wparam, lparam);
        return;
    }
    try {
        CRunningMessage running;
        Route(msg, wparam, lparam);
    } catch (...) {
        g_deferred.Apply();
        throw;
    }
    g_deferred.Apply();
}
