// A plug-in that breaks the protocol in every way planhost must report: a
// request code outside the table, null records, change texts that do not
// parse or do not apply, a plan text never given back, a player it was not
// offered.
//
// ROGUE_PLUGIN_MODE makes it a plug-in that keeps the protocol by doing
// nothing ("silent"), with one fault on top:
//   crash   reads the plan text without looking for a null address
//   leak    keeps a kilobyte of every work message
//   hang    never returns from a message code outside the table
//   throw   lets an exception out of IPC_PLAN_ACTION
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "skillplanner/ipc.h"

#if defined(_WIN32)
#define ROGUE_EXPORT __declspec(dllexport)
#else
#define ROGUE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

IPCCallback g_callback = nullptr;
// Where the leaked blocks escape to, so that no compiler drops them.
char* volatile g_kept = nullptr;
volatile std::size_t g_planLength = 0;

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

void ReadPlanText() {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs plan{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    g_planLength = std::strlen(text);
    acquire = 0;
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
}

void Silently(const std::string& fault, std::int32_t msg, void* wparam, void* lparam) {
    const bool work = msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD;
    if (msg == IPC_CREATE) {
        const auto* args = static_cast<const CreateArgs*>(lparam);
        if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
    } else if (msg == IPC_SET_CALLBACK) {
        const auto* args = static_cast<const SetCallbackArgs*>(wparam);
        g_callback = args != nullptr ? args->pfnCallback : nullptr;
    } else if (msg == IPC_DESTROY) {
        g_callback = nullptr;
    } else if (work && g_callback != nullptr && fault == "crash" && msg == IPC_PLAN_ACTION) {
        ReadPlanText();
    } else if (work && fault == "leak") {
        g_kept = new char[1024];
        std::memset(g_kept, 1, 1024);
    } else if (work && fault == "throw" && msg == IPC_PLAN_ACTION) {
        throw std::runtime_error("thrown by the rogue plug-in");
    } else if (!work && fault == "hang") {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

extern "C" ROGUE_EXPORT void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    const char* mode = std::getenv("ROGUE_PLUGIN_MODE");
    if (mode != nullptr) return Silently(mode, msg, wparam, lparam);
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
