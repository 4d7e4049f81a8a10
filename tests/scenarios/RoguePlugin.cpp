// A plug-in that breaks the protocol in every way planhost must report: a
// request code outside the table, null records, change texts that do not
// parse or do not apply, a plan text never given back, a player it was not
// offered.
#include <cstdint>

#include "skillplanner/ipc.h"

#if defined(_WIN32)
#define ROGUE_EXPORT __declspec(dllexport)
#else
#define ROGUE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

IPCCallback g_callback = nullptr;

void Submit(const char* text) {
    SubmitPlanArgs args{text};
    g_callback(IPC_SUBMIT_PLAN, &args, nullptr);
}

void PlanBadly() {
    g_callback(0x999, nullptr, nullptr);
    g_callback(IPC_GET_STATE, nullptr, nullptr);
    Submit("insert -1 Kick(\"f\"), bogus");
    Submit("insert 0 Kick(\"a, b\"), set 5 Kick()");

    const std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs plan{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
}

void AskForStranger() {
    const std::uint8_t firstList = 1;
    const std::int32_t id = 42;
    double scalar = 0.0;
    IPCVector3D vec1{};
    IPCVector3D vec2{};
    PlayerKeyArgs key{&firstList, &id};
    PlayerDataArgs data{&scalar, &vec1, &vec2};
    g_callback(IPC_GET_PLAYER, &key, &data);
}

}  // namespace

extern "C" ROGUE_EXPORT void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    if (msg == IPC_CREATE) {
        *static_cast<CreateArgs*>(lparam)->pReply = 3;
    } else if (msg == IPC_SET_CALLBACK) {
        g_callback = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
    } else if (msg == IPC_PLAN_ACTION) {
        PlanBadly();
    } else if (msg == IPC_UPDATE_WORLD) {
        AskForStranger();
    }
}
