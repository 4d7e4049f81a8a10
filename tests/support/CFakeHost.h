// CFakeHost: an in-process game host for the protocol tests. It drives a
// plug-in through an IPCProcessMsg entry on the host kit's session, answers
// the plug-in's requests from a script the way a real host writes its
// answers, and records every request it serves with its decoded records. The
// session judges every request and message by the conversation rules: a test
// fails when the plug-in breaks one.
//
// It answers through the kit's scripted answers, by their rules, with the
// host's misbehaviours a test asks for (counts changed between the calls, an
// unwritten address, whole-image vectors) as their script's options.
#ifndef SKILLPLANNER_TESTS_SUPPORT_CFAKEHOST_H
#define SKILLPLANNER_TESTS_SUPPORT_CFAKEHOST_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/CHostSession.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CScriptedAnswers.h"
#include "skillplanner/ipc.h"

inline CPlayerData Player(std::int32_t id, double scalar = 0.0, CVectorData vec1 = {},
                          CVectorData vec2 = {}) {
    return {id, scalar, vec1, vec2};
}

inline CFlagData Flag(std::int32_t id, CVectorData vec1 = {}, CVectorData vec2 = {}) {
    return {id, vec1, vec2};
}

// The host's world with these lists, in order.
CHostWorld World(const std::vector<CPlayerData>& players1, const std::vector<CPlayerData>& players2 = {},
                 const std::vector<CFlagData>& flags = {});

// What the host writes into a count: by default the length of its list in the
// first call, and the count left as it is in the second.
struct CHostCount {
    std::optional<std::int32_t> m_first;
    std::optional<std::int32_t> m_second;
};

// Set by the test, read by the host while it answers.
struct CHostScript {
    // The plan text handed over; null makes the host write a null address.
    const char* m_planText = "";
    bool m_writePlanTextAddress = true;
    std::int32_t m_state = 0;
    // A list may hold an id twice: players are answered in the order given.
    CHostWorld m_world;
    CHostCount m_playerCount1;
    CHostCount m_playerCount2;
    CHostCount m_flagCount;
    bool m_writeFlagVectors = true;
    // A C host copying whole structs: all 40 bytes of every vector written,
    // header and padding included.
    bool m_writeWholeVectors = false;
};

// One request as the host saw it on entry; the addresses are the plug-in's
// and dangle once the request returned.
struct CRequest {
    int m_via = 0;  // 1 or 2: which of the two host callbacks received it
    std::int32_t m_code = 0;
    const void* m_wparam = nullptr;
    const void* m_lparam = nullptr;
    int m_flag = -1;                        // pAcquire (1025), pFirstList (1031)
    const char* const* m_slot = nullptr;    // ppText (1025)
    const char* m_slotContent = nullptr;    // *ppText on entry (1025)
    const char* m_answered = nullptr;       // the address the host wrote (1025)
    std::int32_t m_kind = 0;                // *pKind (2049)
    std::string m_text;                     // the log or change text (2049, 2051)
    std::int32_t m_id = 0;                  // *pId (1031)
    const std::int32_t* m_count = nullptr;  // pCount1 (1030), pCount (1032)
    bool m_arraysNull = false;              // every array member null (1030, 1032)
    bool m_arraysSet = false;               // no array member null (1030, 1032)
};

class CFakeHost : private CScriptedAnswers, private CSessionObserver {
public:
    explicit CFakeHost(IPCProcessMsgFn entry);
    CFakeHost(const CFakeHost&) = delete;
    CFakeHost& operator=(const CFakeHost&) = delete;
    // Fails the test for every breach recorded.
    ~CFakeHost() override;

    CHostScript m_script;
    std::vector<CRequest> m_requests;
    // Off, the host records no texts and no breaches, so that the only
    // allocations a request makes are the session's and the plan text's,
    // both freed before the message returns; under an injected allocation
    // failure the session may then meet one of its own.
    bool m_recordDetails = true;
    // The breaches of the conversation rules, "CODE_NAME: what".
    std::vector<std::string> m_breaches;
    // Called from inside every request once it is answered and recorded, with
    // its code and flag (CRequest::m_flag): where a careless host sends a
    // message back into the plug-in.
    std::function<void(std::int32_t code, int flag)> m_duringRequest;

    void Send(std::int32_t msg, void* wparam = nullptr, void* lparam = nullptr);
    // IPC_CREATE; returns what the plug-in wrote into the reply, which is the
    // test's to judge (a create that runs out of memory writes none).
    std::int32_t Create();
    // IPC_SET_CALLBACK with host callback 1 or 2.
    void Register(int via = 1);
    void Start();  // Create and Register
    void Refresh() { Send(IPC_UPDATE_WORLD); }
    void Plan() { Send(IPC_PLAN_ACTION); }
    void Destroy() { Send(IPC_DESTROY); }

    // The codes of the recorded requests, in order.
    std::vector<std::int32_t> Codes() const;

private:
    // Records the request as it came and answers it.
    void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) override;
    // m_script as the kit's scripted answers read it.
    void MakeScript();
    void OnRequest(const CDecodedRequest& request) override;
    void OnBreach(const CBreach& breach) override;

    CHostSession m_session;
};

extern "C" {
void IPC_CDECL FirstHostCallback(std::int32_t code, void* wparam, void* lparam);
void IPC_CDECL SecondHostCallback(std::int32_t code, void* wparam, void* lparam);
}

#endif  // SKILLPLANNER_TESTS_SUPPORT_CFAKEHOST_H
