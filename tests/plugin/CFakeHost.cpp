/*
 * Plays the host in the plug-in's tests. Send passes a message to the plug-in's entry; while it
 * runs, the plug-in calls back through one of two C functions, which forward to Answer. Answer
 * decodes the request, has the rules judge it, writes the reply from m_script and adds a record to
 * m_requests. Breaches gather in m_breaches and become test failures when the host is destroyed.
 * Ids and flags take two calls, a count and then a fill, linked by m_firstCounts.
 */
#include "CFakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "ProtocolNames.h"

namespace {

// The callbacks receive no context pointer, so they find the host here. One host at a time can be
// served: constructing another takes over, and destroying either one clears the pointer.
CFakeHost* g_currentHost = nullptr;

void WriteVector(IPCVector3D* target, const CHostVector& value) {
    // A host writes the members only: the first 8 bytes are the plug-in's.
    target->x = value.x;
    target->y = value.y;
    target->z = value.z;
    target->tag = value.tag;
}

// How many array elements a host may fill: never more than it announced.
std::size_t Fillable(std::int32_t announced, std::size_t available) {
    // Negative counts are raised to 0 before the cast, since -1 would turn into a huge size. With
    // 3 elements available, announcing 5 gives 3, announcing 2 gives 2 and announcing -1 gives 0.
    return std::min(static_cast<std::size_t>(std::max(announced, std::int32_t{0})), available);
}

template <typename T>
std::int32_t LengthOf(const std::vector<T>& list) {
    return static_cast<std::int32_t>(list.size());
}

}  // namespace

extern "C" {
// Two callbacks with the same behaviour but different numbers let a test see which registration
// the plug-in used.
void IPC_CDECL FirstHostCallback(std::int32_t code, void* wparam, void* lparam) {
    if (g_currentHost != nullptr) g_currentHost->Answer(1, code, wparam, lparam);
}
void IPC_CDECL SecondHostCallback(std::int32_t code, void* wparam, void* lparam) {
    if (g_currentHost != nullptr) g_currentHost->Answer(2, code, wparam, lparam);
}
}

CFakeHost::CFakeHost(IPCProcessMsgFn entry) : m_entry(entry) {
    // Room enough that answering and recording need no allocation.
    m_requests.reserve(256);
    m_planBuffer.reserve(4096);
    g_currentHost = this;
}

CFakeHost::~CFakeHost() {
    // From here on a late callback finds no host and is dropped.
    g_currentHost = nullptr;
    for (const std::string& breach : m_breaches) ADD_FAILURE() << "the plug-in broke the protocol: " << breach;
}

void CFakeHost::Send(std::int32_t msg, void* wparam, void* lparam) const {
    // Read once, so that BeginMessage and EndMessage stay paired even if m_recordDetails changes
    // while the message runs.
    const bool judging = m_recordDetails;
    if (judging) {
        m_conversing = true;
        m_rules.BeginMessage(msg);
    }
    m_entry(msg, wparam, lparam);
    if (!judging) return;
    std::vector<std::string> defects;
    m_rules.EndMessage(defects);
    const char* name = MessageName(msg);
    Judge(name != nullptr ? name : "message", defects);
}

void CFakeHost::Judge(const char* name, const std::vector<std::string>& defects) const {
    for (const std::string& what : defects) m_breaches.push_back(std::string(name) + ": " + what);
}

std::int32_t CFakeHost::Create() const {
    // A plug-in that writes no reply leaves the 0, which the caller then receives.
    std::int32_t reply = 0;
    CreateArgs args = {&reply};
    Send(IPC_CREATE, nullptr, &args);
    return reply;
}

// 1 picks the first callback, any other number the second.
void CFakeHost::Register(int via) const {
    SetCallbackArgs args = {via == 1 ? FirstHostCallback : SecondHostCallback};
    Send(IPC_SET_CALLBACK, &args, nullptr);
}

void CFakeHost::Start() const {
    Create();
    Register();
}

std::vector<std::int32_t> CFakeHost::Codes() const {
    std::vector<std::int32_t> codes;
    for (const CRequest& request : m_requests) codes.push_back(request.code);
    return codes;
}

void CFakeHost::Answer(int via, std::int32_t code, void* wparam, void* lparam) {
    CRequest request;
    request.via = via;
    request.code = code;
    request.wparam = wparam;
    request.lparam = lparam;
    CDecodedRequest decoded;
    CDecodeResult result = DecodeRequest(code, wparam, lparam, decoded);
    const bool judging = m_recordDetails && m_conversing;
    const char* name = RequestName(code);
    if (judging) {
        // Admit belongs between decoding and the check of m_usable: it is handed that flag and the
        // defect list, both of which are read afterwards. A code without a name skips it and is
        // reported as "request".
        if (name != nullptr) m_rules.Admit(decoded, result.m_usable, result.m_defects);
        Judge(name != nullptr ? name : "request", result.m_defects);
    }
    // An unusable request is still recorded, but its outputs stay untouched and the rules are not
    // told of an answer.
    if (!result.m_usable) {
        m_requests.push_back(std::move(request));
        return;
    }
    switch (decoded.m_kind) {
        case ERequest::GetActionPlan:
            AnswerPlanText(request, *decoded.m_planFlag, *decoded.m_planText);
            break;
        case ERequest::GetState:
            *decoded.m_state->pState = m_script.state;
            break;
        case ERequest::Log:
            request.kind = *decoded.m_log->pKind;
            // The text is copied because the pointer belongs to the plug-in. With details switched
            // off the copy, which may allocate, is left out.
            if (m_recordDetails) request.text = decoded.m_log->pszText;
            break;
        case ERequest::SubmitPlan:
            if (m_recordDetails) request.text = decoded.m_submit->pszText;
            break;
        case ERequest::GetPlayerIds:
            AnswerPlayerIds(request, *decoded.m_playerIds);
            break;
        case ERequest::GetPlayer:
            AnswerPlayer(request, *decoded.m_playerKey, *decoded.m_playerData);
            break;
        case ERequest::GetFlags:
            AnswerFlags(request, *decoded.m_flagList);
            break;
    }
    // Comes after the switch, when the values the host wrote can be seen through the decoded
    // records.
    if (judging) m_rules.Answered(decoded);
    m_requests.push_back(std::move(request));
}

void CFakeHost::AnswerPlanText(CRequest& request, const PlanTextFlagArgs& flag, const PlanTextArgs& args) {
    request.flag = *flag.pAcquire;
    request.slot = args.ppText;
    // Read before anything is written, so the record shows what the plug-in itself had put in the
    // slot.
    request.slotContent = *args.ppText;
    if (*flag.pAcquire == 0) {
        // Released: a host may reuse the storage at once.
        std::fill(m_planBuffer.begin(), m_planBuffer.end(), 'Q');
        // The overwrite keeps the length, so a plug-in that goes on reading the text sees a run of
        // Q instead of its plan.
        return;
    }
    // The slot keeps whatever the plug-in put there, as with a host that ignores the request.
    if (!m_script.writePlanTextAddress) return;
    if (m_script.planText == nullptr) {
        *args.ppText = nullptr;
        return;
    }
    // Texts within the reserved capacity reuse the same storage, so a new hand-over also
    // overwrites the text lent before.
    m_planBuffer.assign(m_script.planText);
    *args.ppText = m_planBuffer.c_str();
    request.answered = *args.ppText;
}

void CFakeHost::AnswerPlayerIds(CRequest& request, PlayerIdsArgs& args) {
    request.count = args.pCount1;
    request.arraysNull = args.pIds1 == nullptr && args.pIds2 == nullptr;
    request.arraysSet = args.pIds1 != nullptr && args.pIds2 != nullptr;
    // A null first array marks the counts call. The script may announce a number other than the
    // list's length.
    if (args.pIds1 == nullptr) {
        m_firstCounts[0] = m_script.playerCount1.first.value_or(LengthOf(m_script.players1));
        m_firstCounts[1] = m_script.playerCount2.first.value_or(LengthOf(m_script.players2));
        *args.pCount1 = m_firstCounts[0];
        *args.pCount2 = m_firstCounts[1];
        // A new exchange starts both lists from their first player again.
        m_playersAnswered[0] = m_playersAnswered[1] = 0;
        return;
    }
    // The limit is the count announced earlier, not what *pCount1 holds now. Two players announced
    // as 5 still fill 2 elements.
    const std::size_t fill1 = Fillable(m_firstCounts[0], m_script.players1.size());
    for (std::size_t i = 0; i < fill1; ++i) args.pIds1[i] = m_script.players1[i].id;
    const std::size_t fill2 = Fillable(m_firstCounts[1], m_script.players2.size());
    for (std::size_t i = 0; i < fill2; ++i) args.pIds2[i] = m_script.players2[i].id;
    // The second counts are written after the ids and do not change how many were filled, so a
    // script can make the two calls disagree.
    if (m_script.playerCount1.second) *args.pCount1 = *m_script.playerCount1.second;
    if (m_script.playerCount2.second) *args.pCount2 = *m_script.playerCount2.second;
}

void CFakeHost::AnswerPlayer(CRequest& request, const PlayerKeyArgs& key, PlayerDataArgs& data) {
    request.flag = *key.pFirstList;
    request.id = *key.pId;
    const bool first = *key.pFirstList != 0;
    const std::vector<CHostPlayer>& list = first ? m_script.players1 : m_script.players2;
    // Players are served by position, not by the id asked for: the third first-list request gets
    // players1[2]. Past the end of the list the outputs stay unwritten.
    const std::size_t index = m_playersAnswered[first ? 0 : 1]++;
    if (index >= list.size()) return;
    *data.pScalar = list[index].scalar;
    WriteVector(data.pVec1, list[index].vec1);
    WriteVector(data.pVec2, list[index].vec2);
}

void CFakeHost::AnswerFlags(CRequest& request, FlagListArgs& args) {
    request.count = args.pCount;
    request.arraysNull = args.pIds == nullptr && args.ppVec1 == nullptr && args.ppVec2 == nullptr;
    request.arraysSet = args.pIds != nullptr && args.ppVec1 != nullptr && args.ppVec2 != nullptr;
    if (args.pIds == nullptr) {
        m_firstCounts[2] = m_script.flagCount.first.value_or(LengthOf(m_script.flags));
        *args.pCount = m_firstCounts[2];
        return;
    }
    const std::size_t fill = Fillable(m_firstCounts[2], m_script.flags.size());
    for (std::size_t k = 0; k < fill; ++k) {
        args.pIds[k] = m_script.flags[k].id;
        // With this switched off the ids arrive but the vectors keep what the plug-in had in them.
        if (!m_script.writeFlagVectors) continue;
        WriteVector(args.ppVec1[k], m_script.flags[k].vec1);
        WriteVector(args.ppVec2[k], m_script.flags[k].vec2);
    }
    if (m_script.flagCount.second) *args.pCount = *m_script.flagCount.second;
}
