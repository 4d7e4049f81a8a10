// A plug-in that breaks the protocol, in the way the environment variable
// ROGUE_MODE names (read at IPC_CREATE), so that every breach the host kit
// knows can be driven through a real conversation. Without ROGUE_MODE it
// breaks it in many ways at once: a request code outside the table, null
// records, change texts that do not parse or do not apply, a plan text never
// given back, a player it was not offered.
//
// The modes named quiet_* (read at every message) keep the protocol by doing
// nothing at all, null records included, with one fault on top; "quiet" alone
// has none:
//   quiet_crash   reads the plan text without looking for a null address
//   quiet_leak    keeps a kilobyte of every work message
//   quiet_hang    never returns from a message code outside the table
//   quiet_throw   lets an exception out of IPC_PLAN_ACTION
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
std::string g_mode;
// Where quiet_leak's blocks and quiet_crash's reading go, so that no
// compiler drops them.
char* volatile g_kept = nullptr;
volatile std::size_t g_planLength = 0;

bool Mode(const char* name) { return g_mode == name; }

void Submit(const char* text) {
    SubmitPlanArgs args{text};
    g_callback(IPC_SUBMIT_PLAN, &args, nullptr);
}

void AskState() {
    std::int32_t state = 0;
    StateArgs args{&state};
    g_callback(IPC_GET_STATE, nullptr, &args);
}

void Log(const char* text) {
    const std::int32_t kind = IPC_LOG_KIND;
    LogArgs args{&kind, text};
    g_callback(IPC_LOG, &args, nullptr);
}

void AskCounts(PlayerIdsArgs& args) { g_callback(IPC_GET_PLAYER_IDS, nullptr, &args); }

void AskPlayer(std::uint8_t firstList, std::int32_t id) {
    double scalar = 0.0;
    IPCVector3D vec1{};
    IPCVector3D vec2{};
    PlayerKeyArgs key{&firstList, &id};
    PlayerDataArgs data{&scalar, &vec1, &vec2};
    g_callback(IPC_GET_PLAYER, &key, &data);
}

// The plan-text exchange; flags as given, records shared unless told not to.
void PlanText(std::uint8_t first, std::uint8_t second, bool sameRecords) {
    std::uint8_t acquire = first;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs plan{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    acquire = second;
    PlanTextFlagArgs otherFlag{&acquire};
    g_callback(IPC_GET_ACTION_PLAN, sameRecords ? &flag : &otherFlag, &plan);
}

void PlanBadly() {
    g_callback(0x999, nullptr, nullptr);
    g_callback(IPC_GET_STATE, nullptr, nullptr);
    Submit("insert -1 Kick(\"f\"), bogus");
    Submit("insert 0 Kick(\"a, b\"), set 5 Kick()");
}

void Plan() {
    if (Mode("")) {
        PlanBadly();
        const std::uint8_t acquire = 1;
        const char* text = nullptr;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs plan{&text};
        g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
        return;
    }
    if (Mode("acquire_2")) {
        const std::uint8_t acquire = 2;
        const char* text = nullptr;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs plan{&text};
        return g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    }
    if (Mode("text_kept")) {
        std::uint8_t acquire = 1;
        const char* text = nullptr;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs plan{&text};
        return g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    }
    if (Mode("release_other_records")) return PlanText(1, 0, false);
    if (Mode("release_unheld")) {
        const std::uint8_t acquire = 0;
        const char* text = nullptr;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs plan{&text};
        return g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    }
    if (Mode("state_holding_text")) {
        std::uint8_t acquire = 1;
        const char* text = nullptr;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs plan{&text};
        g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
        AskState();
        acquire = 0;
        return g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    }
    if (Mode("state_twice")) {
        AskState();
        return AskState();
    }
    if (Mode("long_log")) return Log(std::string(1024, 'x').c_str());
    if (Mode("bad_change_text")) return Submit("insert -1 Kick(f)");
    if (Mode("set_outside")) return Submit("set 5 Kick()");
    if (Mode("after_submit")) {
        Submit("");
        return AskState();
    }
    if (Mode("null_state")) return g_callback(IPC_GET_STATE, nullptr, nullptr);
    if (Mode("unknown_code")) return g_callback(0x999, nullptr, nullptr);
    if (Mode("ids_in_plan")) {
        std::int32_t count1 = 0;
        std::int32_t count2 = 0;
        PlayerIdsArgs args{&count1, &count2, nullptr, nullptr};
        return AskCounts(args);
    }
    if (Mode("throw")) throw std::runtime_error("rogue failure");
    if (Mode("thread")) {
        std::thread other(AskState);
        other.join();
        return;
    }
    // Any other mode plans as it should.
    PlanText(1, 0, true);
    AskState();
    Submit("");
}

void Refresh() {
    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    PlayerIdsArgs args{&count1, &count2, nullptr, nullptr};
    if (Mode("")) return AskPlayer(1, 42);
    if (Mode("state_in_world")) return AskState();
    if (Mode("ids_without_counts")) {
        std::int32_t ids[4];
        PlayerIdsArgs full{&count1, &count2, ids, ids};
        return AskCounts(full);
    }
    if (Mode("player_before_ids")) return AskPlayer(1, 7);
    AskCounts(args);
    if (Mode("counts_only")) return;
    std::int32_t ids1[8];
    std::int32_t ids2[8];
    args.pIds1 = ids1;
    args.pIds2 = ids2;
    AskCounts(args);
    if (Mode("stranger")) return AskPlayer(1, 42);
    if (Mode("list_flag_3")) return AskPlayer(3, 7);
    if (Mode("first_after_second")) {
        AskPlayer(0, 8);
        return AskPlayer(1, 7);
    }
    for (std::int32_t i = 0; i < count1 && i < 8; ++i) AskPlayer(1, ids1[i]);
    for (std::int32_t i = 0; i < count2 && i < 8; ++i) AskPlayer(0, ids2[i]);
    std::int32_t flagCount = 0;
    FlagListArgs flags{&flagCount, nullptr, nullptr, nullptr};
    g_callback(IPC_GET_FLAGS, nullptr, &flags);
    if (Mode("flags_unfinished") || flagCount <= 0 || flagCount > 8) return;
    std::int32_t flagIds[8];
    IPCVector3D vectors[16] = {};
    IPCVector3D* vec1[8];
    IPCVector3D* vec2[8];
    for (int k = 0; k < 8; ++k) {
        vec1[k] = &vectors[k];
        vec2[k] = Mode("null_flag_vector") ? nullptr : &vectors[8 + k];
    }
    FlagListArgs full{&flagCount, flagIds, vec1, vec2};
    g_callback(IPC_GET_FLAGS, nullptr, &full);
}

void ReadPlanTextCarelessly() {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs plan{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
    g_planLength = std::strlen(text);
    acquire = 0;
    g_callback(IPC_GET_ACTION_PLAN, &flag, &plan);
}

void Quietly(const std::string& mode, std::int32_t msg, void* wparam, void* lparam) {
    const bool work = msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD;
    if (msg == IPC_CREATE) {
        const auto* args = static_cast<const CreateArgs*>(lparam);
        if (args != nullptr && args->pReply != nullptr) *args->pReply = 3;
    } else if (msg == IPC_SET_CALLBACK) {
        const auto* args = static_cast<const SetCallbackArgs*>(wparam);
        g_callback = args != nullptr ? args->pfnCallback : nullptr;
    } else if (msg == IPC_DESTROY) {
        g_callback = nullptr;
    } else if (msg == IPC_PLAN_ACTION && mode == "quiet_crash" && g_callback != nullptr) {
        ReadPlanTextCarelessly();
    } else if (work && mode == "quiet_leak") {
        g_kept = new char[1024];
        std::memset(g_kept, 1, 1024);
    } else if (msg == IPC_PLAN_ACTION && mode == "quiet_throw") {
        throw std::runtime_error("thrown by the rogue plug-in");
    } else if (!work && mode == "quiet_hang") {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

extern "C" ROGUE_EXPORT void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam) {
    const char* quiet = std::getenv("ROGUE_MODE");
    if (quiet != nullptr && std::strncmp(quiet, "quiet", 5) == 0) return Quietly(quiet, msg, wparam, lparam);
    if (msg == IPC_CREATE) {
        const char* mode = std::getenv("ROGUE_MODE");
        g_mode = mode != nullptr ? mode : "";
        *static_cast<CreateArgs*>(lparam)->pReply = Mode("reply_4") ? 4 : 3;
    } else if (msg == IPC_SET_CALLBACK) {
        g_callback = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
        if (Mode("log_in_set_callback")) Log("too early");
    } else if (msg == IPC_DESTROY) {
        if (Mode("state_in_destroy")) AskState();
    } else if (msg == IPC_PLAN_ACTION) {
        Plan();
    } else if (msg == IPC_UPDATE_WORLD) {
        Refresh();
    }
}
