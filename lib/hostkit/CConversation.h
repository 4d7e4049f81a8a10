// The conversation rules: which requests each host message may bring and in
// which order, checked request by request. The rules only judge; serving a
// request or not is the host's decision.
//
//  - IPC_PLAN_ACTION may make the planning requests (IPC_GET_ACTION_PLAN,
//    IPC_GET_STATE, IPC_SUBMIT_PLAN), IPC_UPDATE_WORLD the world requests
//    (IPC_GET_PLAYER_IDS, IPC_GET_PLAYER, IPC_GET_FLAGS); both may log.
//    Every other message, and the time outside any message, allow none.
//  - The plan-text exchange opens with the flag 1 and closes with the flag 0,
//    on the very records of the opening call, within the same message; the
//    state is asked once, after the exchange; nothing follows the submission.
//  - The id exchange is a counts call (arrays null) and an ids call on the
//    same record and counts; players come after it, the first list before
//    the second, each id one the host gave in that list; then the flag count
//    call, and a second flag call on the same count exactly when it was
//    above 0.
//  - Requests come on the thread that sent the message.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CCONVERSATION_H
#define SKILLPLANNER_LIB_HOSTKIT_CCONVERSATION_H

#include <cstdint>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/CGivenIds.h"

class CConversation {
public:
    // The host is about to send msg from the calling thread.
    void BeginMessage(std::int32_t msg);
    // IPCProcessMsg returned: the exchanges the message left open are added
    // to defects.
    void EndMessage(std::vector<std::string>& defects);

    // Judges a decoded request before it is answered; appends what breaks
    // the rules to defects. Returns false when the request does not belong
    // to the message at all (or to any message), which a host should not
    // serve. A request that decoding found unusable is judged only on its
    // thread and its message.
    bool Admit(const CDecodedRequest& request, bool usable, std::vector<std::string>& defects);
    // After the host answered: remembers what it gave (plan text address,
    // counts, ids) for the later checks.
    void Answered(const CDecodedRequest& request);
    // The refresh's usual request judged in a few steps, without decoding
    // it: a well-formed IPC_GET_PLAYER (flag: WellFormedPlayerFlag's, id: the
    // id it carries) made from the sending thread (caller), during the
    // refresh, for the next id of its list as the host gave it, the first list
    // before the second. True when it is that, which Admit would find nothing
    // wrong with, and it is taken as Admit takes it; false, changing nothing,
    // for any other, which Admit judges. Inline, as a layer asks it of nearly
    // every request.
    bool AdmitNextPlayer(std::uint8_t flag, std::int32_t id, std::thread::id caller) {
        if (!m_inMessage || m_message != IPC_UPDATE_WORLD || m_worldStep != EWorldStep::kIdsGiven) return false;
        const bool first = flag == 1;
        if (first && m_secondListStarted) return false;
        const int list = first ? 0 : 1;
        const CGivenIds& ids = m_ids[list];
        if (m_next[list] >= ids.size() || ids[m_next[list]] != id || caller != m_sender) return false;
        ++m_next[list];
        if (!first) m_secondListStarted = true;
        return true;
    }

    bool InMessage() const { return m_inMessage; }
    std::int32_t Message() const { return m_message; }

private:
    enum class EPlanStep { kStart, kTextHeld, kTextReturned, kStateAsked, kSubmitted };
    enum class EWorldStep { kStart, kCountsGiven, kIdsGiven, kFlagCountGiven, kFlagsGiven };

    bool AdmitContext(const CDecodedRequest& request, std::vector<std::string>& defects) const;
    void AdmitPlanning(const CDecodedRequest& request, std::vector<std::string>& defects);
    void AdmitWorld(const CDecodedRequest& request, std::vector<std::string>& defects);
    void AdmitPlayer(const CDecodedRequest& request, std::vector<std::string>& defects);
    bool WasGiven(int list, std::int32_t id);
    void ForgetIds();

    bool m_inMessage = false;
    std::int32_t m_message = 0;
    std::thread::id m_sender;

    EPlanStep m_planStep = EPlanStep::kStart;
    const void* m_planFlagRecord = nullptr;
    const void* m_planTextRecord = nullptr;
    const char* m_planAddress = nullptr;

    EWorldStep m_worldStep = EWorldStep::kStart;
    const void* m_idRecord = nullptr;
    const std::int32_t* m_counts[2] = {nullptr, nullptr};
    std::int32_t m_countsGiven[2] = {0, 0};
    // The ids the host gave, per list, and where the plug-in's in-order
    // walk through them stands; a set is built only for a request out of
    // that order, so the common walk costs no allocation per player.
    CGivenIds m_ids[2];
    std::size_t m_next[2] = {0, 0};
    std::unordered_set<std::int32_t> m_idSets[2];
    bool m_idSetBuilt[2] = {false, false};
    bool m_secondListStarted = false;
    const std::int32_t* m_flagCount = nullptr;
    std::int32_t m_flagCountGiven = 0;
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CCONVERSATION_H
