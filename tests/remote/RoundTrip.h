// A plug-in's requests played against a real host twice: once on the
// plug-in's records directly, as in its own process, and once through the
// request wire (PackRequest, the judge's stand-ins, the host, PackAnswer,
// WriteAnswer). What the host read and reported and what the plug-in's
// records hold afterwards must be the same both ways.
#ifndef SKILLPLANNER_TESTS_REMOTE_ROUNDTRIP_H
#define SKILLPLANNER_TESTS_REMOTE_ROUNDTRIP_H

#include <cstdint>
#include <string>
#include <vector>

#include "skillplanner/ipc.h"

constexpr int kRoom = 6;

// The plug-in's records, each value starting at a mark of its own, so that a
// value the host leaves unwritten shows if it comes back otherwise.
struct CPluginSide {
    CPluginSide();
    CPluginSide(const CPluginSide&) = delete;
    CPluginSide& operator=(const CPluginSide&) = delete;

    std::uint8_t m_acquire = 1;
    const char* m_slot = nullptr;
    PlanTextFlagArgs m_flag{};
    PlanTextArgs m_text{};
    const char* m_otherSlot = nullptr;
    PlanTextArgs m_otherText{};

    std::int32_t m_state = 0;
    StateArgs m_stateArgs{};

    std::int32_t m_kind = IPC_LOG_KIND;
    std::string m_logText = "Planning action ~!";
    LogArgs m_log{};
    std::string m_change = "insert -1 Kick(\"f\")";
    SubmitPlanArgs m_submit{};

    std::int32_t m_counts[2] = {-11, -12};
    std::int32_t m_otherCounts[2] = {-13, -14};
    std::int32_t m_ids[2][kRoom];
    PlayerIdsArgs m_idArgs{};

    std::uint8_t m_first = 1;
    std::int32_t m_id = 0;
    PlayerKeyArgs m_key{};
    double m_scalar = -0.5;
    IPCVector3D m_vec[2];
    PlayerDataArgs m_data{};

    std::int32_t m_flagCount = -15;
    std::int32_t m_otherFlagCount = -16;
    std::int32_t m_flagIds[kRoom];
    IPCVector3D m_flagVecs[2][kRoom];
    IPCVector3D* m_flagPtrs[2][kRoom];
    FlagListArgs m_flags{};

    // What the plug-in saw of each plan text answer, as it read it then.
    std::vector<std::string> m_seen;

    // A text of the plug-in's own in the slot: neither null nor the host's.
    static const char kForeign[];
    static const char kOtherForeign[];

    // Every value a host may write, byte for byte; the slot as what it holds.
    std::string Snapshot() const;
    // Records what the slot holds now: null, a text of the plug-in's own, or
    // the host's: its text when read is set (not after the give-back).
    void SeeSlot(const char* slot, bool read);
};

// How the host answers.
enum class EPlanAnswer { kText, kNull, kUnwritten };

struct CHostSettings {
    EPlanAnswer m_plan = EPlanAnswer::kText;
    std::string m_text = "Kick(\"f\"), GoToPoint(\"1\", \"2\")";
    std::int32_t m_state = 3;
    std::vector<std::int32_t> m_players[2] = {{7, 8}, {9}};
    std::vector<std::int32_t> m_flagIds = {4, 5, 6};
    // Counts written over the first answer in the second call of a list
    // exchange, as a careless host might.
    bool m_countChange = false;
    std::int32_t m_changedPlayers[2] = {0, 0};
    std::int32_t m_changedFlags = 0;
    // After its answer to this request code, the host sends m_nestedMessage
    // from inside it (once).
    std::int32_t m_nestAfter = 0;
    std::int32_t m_nestedMessage = IPC_UPDATE_WORLD;
};

// The plug-in's request, through whichever way the run takes.
void Request(std::int32_t code, void* wparam, void* lparam);

using CScript = void (*)(CPluginSide& plugin, std::int32_t message);

struct CCase {
    const char* m_name;
    CHostSettings m_host;
    std::vector<std::int32_t> m_messages;
    // At the top level, for each message.
    CScript m_script;
    // In a message the host sends from inside an answer; may be null.
    CScript m_nested = nullptr;
};

struct CRunResult {
    std::vector<std::string> m_breaches;
    std::vector<std::string> m_host;  // what the host read, request by request
    std::vector<std::string> m_seen;
    std::string m_records;
    // Through the wire: each request's frame and its answer.
    std::vector<std::pair<std::string, std::string>> m_frames;
    bool m_wireFailed = false;
    // kWireCuttingAnswers: cut answers the player took, or that wrote
    // anything.
    int m_cutAnswersTaken = 0;
};

enum class EWay {
    kDirect,
    kWire,
    // Through the wire, each answer first given to the player cut at every
    // length.
    kWireCuttingAnswers,
};

CRunResult PlayCase(const CCase& test, EWay way);

// The table of cases (RoundTripCases.cpp).
const std::vector<CCase>& RoundTripCases();

struct CServed {
    int m_rebuilt = 0;     // frames the stand-ins took
    int m_unanswered = 0;  // of those, frames whose answer could not be packed
};

// Frames from anywhere, rebuilt in turn during one host message and, those
// the stand-ins take, answered by the host.
CServed ServeFrames(const std::vector<std::string>& frames, std::int32_t message);

#endif  // SKILLPLANNER_TESTS_REMOTE_ROUNDTRIP_H
