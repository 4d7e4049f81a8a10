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

void Create(const CreateArgs* args) {
    if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
    // A second IPC_CREATE replaces the instance; the old one is not leaked.
    DestroyInstance();
    g_pPlugin = new CPlugin();
}

void SetCallback(const SetCallbackArgs* args) {
    if (g_pPlugin == nullptr || args == nullptr) return;
    g_pPlugin->m_callback = args->pfnCallback;
}

// The work messages need an instance that can reach its host.
bool ReadyForWork() { return g_pPlugin != nullptr && g_pPlugin->m_callback != nullptr; }

}  // namespace

void ProcessHostMessage(std::int32_t msg, void* wparam, void* lparam) {
    switch (msg) {
        case IPC_CREATE:
            Create(static_cast<const CreateArgs*>(lparam));
            break;
        case IPC_SET_CALLBACK:
            SetCallback(static_cast<const SetCallbackArgs*>(wparam));
            break;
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
