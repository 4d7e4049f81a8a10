#include "hostkit/CConversation.h"

#include <algorithm>

#include "hostkit/ProtocolNames.h"

namespace {

// Logging belongs to neither this group nor the world group, so it never moves a step.
bool IsPlanningRequest(ERequest kind) {
    return kind == ERequest::kGetActionPlan || kind == ERequest::kGetState || kind == ERequest::kSubmitPlan;
}

bool IsWorldRequest(ERequest kind) {
    return kind == ERequest::kGetPlayerIds || kind == ERequest::kGetPlayer || kind == ERequest::kGetFlags;
}

std::string MessageText(std::int32_t msg) {
    const char* name = MessageName(msg);
    return name != nullptr ? name : "message " + std::to_string(msg);
}

// How many array elements the plug-in reads after the second call: what the
// first call announced, lowered (never raised) by the second, never below 0.
std::int32_t UsableCount(std::int32_t announced, std::int32_t now) {
    // With 5 announced, a second value of 3 gives 3, 8 gives 5 and -1 gives 0, so the result can
    // be cast to an unsigned size.
    return std::max(std::min(announced, now), std::int32_t{0});
}

}  // namespace

// Both machines start over with each message, so an exchange cannot span two of them. The pointers
// recorded from the last message go too, as its records may no longer exist.
void CConversation::BeginMessage(std::int32_t msg) {
    m_inMessage = true;
    m_message = msg;
    m_sender = std::this_thread::get_id();
    m_planStep = EPlanStep::kStart;
    m_planFlagRecord = m_planTextRecord = nullptr;
    m_planAddress = nullptr;
    m_worldStep = EWorldStep::kStart;
    m_idRecord = nullptr;
    m_counts[0] = m_counts[1] = nullptr;
    ForgetIds();
    m_secondListStarted = false;
    m_flagCount = nullptr;
}

// The steps themselves stay as they are here; BeginMessage resets them.
void CConversation::EndMessage(std::vector<std::string>& defects) {
    if (m_planStep == EPlanStep::kTextHeld) {
        defects.push_back("the plan text was never given back (no call with the flag 0)");
    }
    if (m_worldStep == EWorldStep::kCountsGiven) {
        defects.push_back("the player id exchange was left after its counts call (no ids call)");
    }
    // A count of 0 or less needs no second call, so stopping there leaves nothing open.
    if (m_worldStep == EWorldStep::kFlagCountGiven && m_flagCountGiven > 0) {
        defects.push_back("the flag exchange was left after a count of " + std::to_string(m_flagCountGiven) +
                          " (no second call)");
    }
    m_inMessage = false;
    m_message = 0;
    ForgetIds();
}

// Between messages the rules hold no memory (hosts count allocations).
void CConversation::ForgetIds() {
    for (int list = 0; list < 2; ++list) {
        // Only what holds memory is given up: a message without a refresh
        // costs nothing here.
        m_ids[list].Forget();
        // Swapping with an empty set releases the buckets as well, which clear() need not do.
        if (m_idSetBuilt[list]) std::unordered_set<std::int32_t>().swap(m_idSets[list]);
        m_next[list] = 0;
        m_idSetBuilt[list] = false;
    }
}

// Tries the id at the cursor first and falls back to a set of the whole list. With ids 7, 9, 12,
// asking 7 moves the cursor to 9; asking 12 then builds the set and leaves the cursor, so 9 still
// matches directly. An id asked twice is found in the set and accepted. AdmitNextPlayer moves the
// same cursor.
bool CConversation::WasGiven(int list, std::int32_t id) {
    const CGivenIds& ids = m_ids[list];
    if (m_next[list] < ids.size() && ids[m_next[list]] == id) {
        ++m_next[list];
        return true;
    }
    if (!m_idSetBuilt[list]) {
        m_idSets[list].insert(ids.begin(), ids.end());
        m_idSetBuilt[list] = true;
    }
    return m_idSets[list].count(id) != 0;
}

bool CConversation::Admit(const CDecodedRequest& request, bool usable, std::vector<std::string>& defects) {
    // A wrong thread is noted but does not refuse the request. Outside a message there is no
    // current sender to compare with.
    if (m_inMessage && std::this_thread::get_id() != m_sender) {
        defects.push_back("made from another thread than the one that sent " + MessageText(m_message));
    }
    // A refused request returns before the step checks, so it cannot disturb the exchange in
    // progress.
    if (!AdmitContext(request, defects)) return false;
    // The step checks read through the decoded records, which an unusable request may lack; it
    // therefore moves no step either.
    if (!usable) return true;
    if (IsPlanningRequest(request.m_kind)) AdmitPlanning(request, defects);
    if (IsWorldRequest(request.m_kind)) AdmitWorld(request, defects);
    return true;
}

bool CConversation::AdmitContext(const CDecodedRequest& request, std::vector<std::string>& defects) const {
    if (!m_inMessage) {
        defects.push_back("made outside IPCProcessMsg");
        return false;
    }
    const bool planning = m_message == IPC_PLAN_ACTION;
    const bool world = m_message == IPC_UPDATE_WORLD;
    if (request.m_kind == ERequest::kLog) {
        if (planning || world) return true;
        defects.push_back("made during " + MessageText(m_message) + ", which may make no request");
        return false;
    }
    if ((IsPlanningRequest(request.m_kind) && planning) || (IsWorldRequest(request.m_kind) && world)) {
        return true;
    }
    if (planning || world) {
        defects.push_back("made during " + MessageText(m_message) + "; only " +
                          (IsPlanningRequest(request.m_kind) ? "IPC_PLAN_ACTION" : "IPC_UPDATE_WORLD") +
                          " may make it");
    } else {
        defects.push_back("made during " + MessageText(m_message) + ", which may make no request");
    }
    return false;
}

void CConversation::AdmitPlanning(const CDecodedRequest& request, std::vector<std::string>& defects) {
    // Submission is final: later planning requests are reported and leave the step alone.
    if (m_planStep == EPlanStep::kSubmitted) {
        defects.push_back("made after IPC_SUBMIT_PLAN, which ends the planning step");
        return;
    }
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            if (request.m_flag == 1) {
                if (m_planStep == EPlanStep::kTextHeld) {
                    defects.push_back("asked for the plan text again before giving it back");
                } else if (m_planStep != EPlanStep::kStart) {
                    defects.push_back("asked for the plan text a second time in one step");
                }
                // Even a repeated request opens a new exchange, and the give-back is compared with
                // these newer records.
                m_planStep = EPlanStep::kTextHeld;
                m_planFlagRecord = request.m_wparam;
                m_planTextRecord = request.m_lparam;
                return;
            }
            if (m_planStep != EPlanStep::kTextHeld) {
                defects.push_back("gave back a plan text it was not handed (flag 0 without flag 1)");
                return;
            }
            // Compares the addresses of the records, not their contents. The slot is looked at
            // only when the records match, so one wrong call yields one defect.
            if (request.m_wparam != m_planFlagRecord || request.m_lparam != m_planTextRecord) {
                defects.push_back("the flag 0 call carries other records than the flag 1 call");
            } else if (request.m_planText != nullptr && request.m_planText->ppText != nullptr &&
                       *request.m_planText->ppText != m_planAddress) {
                defects.push_back("the slot no longer holds the plan text's address");
            }
            // Counts as returned even with a defect, so EndMessage does not also report the text
            // as never given back.
            m_planStep = EPlanStep::kTextReturned;
            return;
        case ERequest::kGetState:
            if (m_planStep == EPlanStep::kTextHeld) {
                defects.push_back("asked for the state while holding the plan text");
                // The step stays at the held text, so a later flag 0 call still closes the
                // exchange.
                return;
            }
            if (m_planStep == EPlanStep::kStateAsked) {
                defects.push_back("asked for the state a second time in one step");
            }
            m_planStep = EPlanStep::kStateAsked;
            return;
        // Only planning requests get here, so this is the submission. It needs neither the text
        // nor the state to have been asked for.
        default:
            if (m_planStep == EPlanStep::kTextHeld) {
                defects.push_back("submitted while holding the plan text");
            }
            m_planStep = EPlanStep::kSubmitted;
            return;
    }
}

void CConversation::AdmitWorld(const CDecodedRequest& request, std::vector<std::string>& defects) {
    switch (request.m_kind) {
        case ERequest::kGetPlayerIds:
            if (request.m_countsOnly) {
                if (m_worldStep != EWorldStep::kStart) {
                    defects.push_back("asked for the player counts a second time in one refresh");
                }
                // A repeated counts call restarts the exchange, so an ids call must follow it.
                m_worldStep = EWorldStep::kCountsGiven;
                m_idRecord = request.m_lparam;
                return;
            }
            // The order matters: the record and count pointers mean something only once a counts
            // call has set them.
            if (m_worldStep != EWorldStep::kCountsGiven) {
                defects.push_back("asked for the ids without a counts call before");
            } else if (request.m_lparam != m_idRecord) {
                defects.push_back("the ids call carries another record than the counts call");
            } else if (request.m_playerIds->pCount1 != m_counts[0] ||
                       request.m_playerIds->pCount2 != m_counts[1]) {
                defects.push_back("the ids call's counts are not those of the counts call");
            }
            m_worldStep = EWorldStep::kIdsGiven;
            return;
        case ERequest::kGetPlayer:
            AdmitPlayer(request, defects);
            return;
        // What remains is the flag request, in its count form or its second call.
        default:
            if (request.m_countsOnly) {
                if (m_worldStep == EWorldStep::kStart || m_worldStep == EWorldStep::kCountsGiven) {
                    defects.push_back("asked for the flags before the player id exchange");
                } else if (m_worldStep != EWorldStep::kIdsGiven) {
                    // Reached when the flag exchange has already begun or finished.
                    defects.push_back("asked for the flag count a second time in one refresh");
                }
                m_worldStep = EWorldStep::kFlagCountGiven;
                return;
            }
            if (m_worldStep != EWorldStep::kFlagCountGiven) {
                defects.push_back("asked for the flags without a count call before");
            } else if (m_flagCountGiven <= 0) {
                defects.push_back("asked for the flags after a count of " + std::to_string(m_flagCountGiven));
            } else if (request.m_flagList->pCount != m_flagCount) {
                defects.push_back("the second flag call's count is not that of the first");
            }
            m_worldStep = EWorldStep::kFlagsGiven;
            return;
    }
}

void CConversation::AdmitPlayer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    if (m_worldStep != EWorldStep::kIdsGiven) {
        defects.push_back(m_worldStep == EWorldStep::kStart || m_worldStep == EWorldStep::kCountsGiven
                              ? "asked for a player before the ids were given"
                              : "asked for a player after the flag exchange began");
        return;
    }
    // Without a readable id or a flag of 0 or 1 there is no list to check against, so nothing is
    // judged.
    if (request.m_playerKey == nullptr || request.m_playerKey->pId == nullptr || request.m_flag > 1) return;
    const bool first = request.m_flag == 1;
    // Set before the id is checked, so even an unknown second-list id ends the first list's turn.
    if (!first) m_secondListStarted = true;
    if (first && m_secondListStarted) defects.push_back("asked for a first-list player after a second-list one");
    const std::int32_t id = *request.m_playerKey->pId;
    if (!WasGiven(first ? 0 : 1, id)) {
        defects.push_back("id " + std::to_string(id) + " is not in the " + (first ? "first" : "second") +
                          " list the host gave");
    }
}

// Must follow Admit for the same request, and only for one that was served. The id and flag cases
// read through their records without a null check.
void CConversation::Answered(const CDecodedRequest& request) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            if (request.m_flag == 1 && request.m_planText != nullptr && request.m_planText->ppText != nullptr) {
                // The slot is read after the answer, when it holds the address the flag 0 call
                // must still show.
                m_planAddress = *request.m_planText->ppText;
            }
            return;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            if (request.m_countsOnly) {
                // The pointers identify the counts on the ids call; the values are copied because
                // that call may change them in place.
                m_counts[0] = args.pCount1;
                m_counts[1] = args.pCount2;
                m_countsGiven[0] = *args.pCount1;
                m_countsGiven[1] = *args.pCount2;
                return;
            }
            const std::int32_t* arrays[2] = {args.pIds1, args.pIds2};
            const std::int32_t now[2] = {*args.pCount1, *args.pCount2};
            for (int list = 0; list < 2; ++list) {
                // With 5 and 3 announced and 4 and 6 now, the lists keep 4 and 3 ids.
                const std::int32_t count = UsableCount(m_countsGiven[list], now[list]);
                m_ids[list].Assign(arrays[list], static_cast<std::size_t>(count));
                // A set built from an earlier ids call in this message would vouch for ids no
                // longer given.
                if (m_idSetBuilt[list]) std::unordered_set<std::int32_t>().swap(m_idSets[list]);
                m_next[list] = 0;
                m_idSetBuilt[list] = false;
            }
            return;
        }
        case ERequest::kGetFlags:
            if (request.m_countsOnly) {
                m_flagCount = request.m_flagList->pCount;
                // Decides whether a second flag call is due: EndMessage expects one above 0,
                // AdmitWorld reports one otherwise.
                m_flagCountGiven = *request.m_flagList->pCount;
            }
            return;
        default:
            return;
    }
}
