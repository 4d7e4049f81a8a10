// One request or notification of the plug-in's, decoded: its kind and its
// records cast to their types, every record and member checked first.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CDECODEDREQUEST_H
#define SKILLPLANNER_LIB_HOSTKIT_CDECODEDREQUEST_H

#include <cstdint>
#include <string>
#include <vector>

#include "skillplanner/ipc.h"

enum class ERequest { kGetActionPlan, kGetState, kGetPlayerIds, kGetPlayer, kGetFlags, kLog, kSubmitPlan };

// The records are the plug-in's and live for the one callback call only;
// only those of m_kind are set, the others stay null.
struct CDecodedRequest {
    ERequest m_kind = ERequest::kGetState;
    std::int32_t m_code = 0;
    void* m_wparam = nullptr;
    void* m_lparam = nullptr;

    const PlanTextFlagArgs* m_planFlag = nullptr;  // GetActionPlan
    PlanTextArgs* m_planText = nullptr;            // GetActionPlan
    StateArgs* m_state = nullptr;                  // GetState
    PlayerIdsArgs* m_playerIds = nullptr;          // GetPlayerIds
    const PlayerKeyArgs* m_playerKey = nullptr;    // GetPlayer
    PlayerDataArgs* m_playerData = nullptr;        // GetPlayer
    FlagListArgs* m_flagList = nullptr;            // GetFlags
    const LogArgs* m_log = nullptr;                // Log
    const SubmitPlanArgs* m_submit = nullptr;      // SubmitPlan

    // The flag of GetActionPlan (1 acquire, 0 release) or of GetPlayer (1
    // first list, 0 second), read once on entry.
    std::uint8_t m_flag = 0;
    // GetPlayerIds, GetFlags: the first call of the exchange, every array
    // member null; otherwise the second, none null.
    bool m_countsOnly = false;
};

// What decoding found wrong. A request with m_usable false cannot be
// answered safely (a record or member the answer goes through is missing).
struct CDecodeResult {
    bool m_usable = true;
    std::vector<std::string> m_defects;
};

// The one switch from (code, wparam, lparam) to a typed request.
CDecodeResult DecodeRequest(std::int32_t code, void* wparam, void* lparam, CDecodedRequest& request);

// The list flag of an IPC_GET_PLAYER, the request a refresh makes for every
// player, read once, when the request is well formed: every record and member
// there, the flag 0 or 1; -1 for any other. Inline, as a layer asks it of
// every player request before it knows whether it needs the request decoded.
inline int WellFormedPlayerFlag(const void* wparam, const void* lparam) {
    const auto* key = static_cast<const PlayerKeyArgs*>(wparam);
    const auto* data = static_cast<const PlayerDataArgs*>(lparam);
    if (key == nullptr || key->pFirstList == nullptr || key->pId == nullptr || data == nullptr ||
        data->pScalar == nullptr || data->pVec1 == nullptr || data->pVec2 == nullptr) {
        return -1;
    }
    const std::uint8_t flag = *key->pFirstList;
    return flag <= 1 ? flag : -1;
}

// The longest log text the protocol allows, in characters.
constexpr std::size_t kMaxLogText = 1023;

#endif  // SKILLPLANNER_LIB_HOSTKIT_CDECODEDREQUEST_H
