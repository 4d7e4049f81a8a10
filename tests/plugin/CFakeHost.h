// CFakeHost: an in-process game host for the protocol tests. It drives a
// plug-in through an IPCProcessMsg entry, answers the plug-in's requests from
// a script the way a real host writes its answers, and records every request
// with its decoded records. Requests are decoded by the host kit, and, once a
// message has been sent, judged by its conversation rules: a test fails when
// the plug-in breaks one.
#ifndef SKILLPLANNER_TESTS_PLUGIN_CFAKEHOST_H
#define SKILLPLANNER_TESTS_PLUGIN_CFAKEHOST_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CConversation.h"
#include "CDecodedRequest.h"
#include "skillplanner/ipc.h"

// The x, y, z and tag a host writes into a vector of the plug-in's.
struct CHostVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::int32_t tag = 0;
};

struct CHostPlayer {
    std::int32_t id = 0;
    double scalar = 0.0;
    CHostVector vec1;
    CHostVector vec2;
};

struct CHostFlag {
    std::int32_t id = 0;
    CHostVector vec1;
    CHostVector vec2;
};

inline CHostPlayer Player(std::int32_t id, double scalar = 0.0, CHostVector vec1 = {},
                          CHostVector vec2 = {}) {
    return {id, scalar, vec1, vec2};
}

inline CHostFlag Flag(std::int32_t id, CHostVector vec1 = {}, CHostVector vec2 = {}) {
    return {id, vec1, vec2};
}

// What the host writes into a count: by default the length of its list in the
// first call, and the count left as it is in the second.
struct CHostCount {
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> second;
};

struct CHostScript {
    // The plan text handed over; null makes the host write a null address.
    const char* planText = "";
    bool writePlanTextAddress = true;
    std::int32_t state = 0;
    std::vector<CHostPlayer> players1;
    std::vector<CHostPlayer> players2;
    std::vector<CHostFlag> flags;
    CHostCount playerCount1;
    CHostCount playerCount2;
    CHostCount flagCount;
    bool writeFlagVectors = true;
};

// One request as the host saw it on entry.
struct CRequest {
    int via = 0;  // 1 or 2: which of the two host callbacks received it
    std::int32_t code = 0;
    const void* wparam = nullptr;
    const void* lparam = nullptr;
    int flag = -1;                        // pAcquire (1025), pFirstList (1031)
    const char* const* slot = nullptr;    // ppText (1025)
    const char* slotContent = nullptr;    // *ppText on entry (1025)
    const char* answered = nullptr;       // the address the host wrote (1025)
    std::int32_t kind = 0;                // *pKind (2049)
    std::string text;                     // the log or change text (2049, 2051)
    std::int32_t id = 0;                  // *pId (1031)
    const std::int32_t* count = nullptr;  // pCount1 (1030), pCount (1032)
    bool arraysNull = false;              // every array member null (1030, 1032)
    bool arraysSet = false;               // no array member null (1030, 1032)
};

class CFakeHost {
public:
    explicit CFakeHost(IPCProcessMsgFn entry);
    CFakeHost(const CFakeHost&) = delete;
    CFakeHost& operator=(const CFakeHost&) = delete;
    ~CFakeHost();

    CHostScript m_script;
    std::vector<CRequest> m_requests;
    // Off, the host records codes, flags and record addresses only, so that
    // answering a request allocates nothing; the rules, which keep what the
    // host gave, are not applied then.
    bool m_recordDetails = true;
    // The breaches of the conversation rules, "CODE_NAME: what"; checked
    // empty when the host goes.
    mutable std::vector<std::string> m_breaches;

    void Send(std::int32_t msg, void* wparam = nullptr, void* lparam = nullptr) const;
    // IPC_CREATE; returns what the plug-in wrote into the reply.
    std::int32_t Create() const;
    // IPC_SET_CALLBACK with host callback 1 or 2.
    void Register(int via = 1) const;
    void Start() const;  // Create and Register
    void Refresh() const { Send(IPC_UPDATE_WORLD); }
    void Plan() const { Send(IPC_PLAN_ACTION); }
    void Destroy() const { Send(IPC_DESTROY); }

    // The codes of the recorded requests, in order.
    std::vector<std::int32_t> Codes() const;

    void Answer(int via, std::int32_t code, void* wparam, void* lparam);

private:
    void Judge(const char* name, const std::vector<std::string>& defects) const;
    void AnswerPlanText(CRequest& request, const PlanTextFlagArgs& flag, const PlanTextArgs& args);
    void AnswerPlayerIds(CRequest& request, PlayerIdsArgs& args);
    void AnswerPlayer(CRequest& request, const PlayerKeyArgs& key, PlayerDataArgs& data);
    void AnswerFlags(CRequest& request, FlagListArgs& args);

    // Judging starts with the first message sent: a test that calls the
    // plug-in's functions directly has no conversation to judge.
    mutable CConversation m_rules;
    mutable bool m_conversing = false;

    IPCProcessMsgFn m_entry;
    std::string m_planBuffer;  // the text handed over, spoilt when released
    std::int32_t m_firstCounts[3] = {};
    std::size_t m_playersAnswered[2] = {};
};

extern "C" {
void IPC_CDECL FirstHostCallback(std::int32_t code, void* wparam, void* lparam);
void IPC_CDECL SecondHostCallback(std::int32_t code, void* wparam, void* lparam);
}

#endif  // SKILLPLANNER_TESTS_PLUGIN_CFAKEHOST_H
