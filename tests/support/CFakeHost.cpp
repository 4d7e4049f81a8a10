/*
 * Plays the host for a plug-in running in the same process. Messages go out through the session,
 * and requests come back through one of two C callbacks, which note their number and hand the
 * request to the session. The session calls Answer, which records the request and answers it from
 * the test's script, and OnRequest, where a test may send a nested message. Breaches collect until
 * the destructor turns them into test failures.
 */
#include "tests/support/CFakeHost.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Which of the two callbacks the request being served came through.
thread_local int g_via = 0;

// Requests can nest, so the outer number is put back afterwards: when a request through callback 1
// leads to one through callback 2, the outer one is at 1 again once the inner one returns.
void ServeVia(int via, std::int32_t code, void* wparam, void* lparam) {
    const int outer = std::exchange(g_via, via);
    CHostSession::Callback(code, wparam, lparam);
    g_via = outer;
}

}  // namespace

extern "C" {
void IPC_CDECL FirstHostCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(1, code, wparam, lparam);
}
void IPC_CDECL SecondHostCallback(std::int32_t code, void* wparam, void* lparam) {
    ServeVia(2, code, wparam, lparam);
}
}

CHostWorld World(const std::vector<CPlayerData>& players1, const std::vector<CPlayerData>& players2,
                 const std::vector<CFlagData>& flags) {
    CHostWorld world;
    for (const CPlayerData& player : players1) world.AddPlayer(0, player);
    for (const CPlayerData& player : players2) world.AddPlayer(1, player);
    for (const CFlagData& flag : flags) world.AddFlag(flag);
    return world;
}

// The host is both the session's source of answers and its observer, hence passed twice.
CFakeHost::CFakeHost(IPCProcessMsgFn entry) : m_session(entry, *this, this) {
    // Room enough that recording needs no allocation.
    m_requests.reserve(256);
}

CFakeHost::~CFakeHost() {
    // ADD_FAILURE is not fatal, so the loop goes on and reports each breach.
    for (const std::string& breach : m_breaches)
        ADD_FAILURE() << "the plug-in broke the protocol: " << breach;
}

void CFakeHost::Send(std::int32_t msg, void* wparam, void* lparam) { m_session.Send(msg, wparam, lparam); }

std::int32_t CFakeHost::Create() {
    // Stays 0 when the plug-in writes no reply.
    std::int32_t reply = 0;
    CreateArgs args = {&reply};
    Send(IPC_CREATE, nullptr, &args);
    return reply;
}

void CFakeHost::Register(int via) {
    SetCallbackArgs args = {via == 1 ? FirstHostCallback : SecondHostCallback};
    Send(IPC_SET_CALLBACK, &args, nullptr);
}

void CFakeHost::Start() {
    Create();
    Register();
}

std::vector<std::int32_t> CFakeHost::Codes() const {
    std::vector<std::int32_t> codes;
    for (const CRequest& request : m_requests) codes.push_back(request.m_code);
    return codes;
}

void CFakeHost::Answer(const CDecodedRequest& request, std::vector<std::string>& defects) {
    // Filled in before the script answers, because the answer is written into the same slots:
    // m_slotContent has to hold what the plug-in passed in.
    CRequest record;
    record.m_via = g_via;
    record.m_code = request.m_code;
    record.m_wparam = request.m_wparam;
    record.m_lparam = request.m_lparam;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            record.m_flag = request.m_flag;
            record.m_slot = request.m_planText->ppText;
            record.m_slotContent = *record.m_slot;
            break;
        case ERequest::kLog:
            record.m_kind = *request.m_log->pKind;
            if (m_recordDetails) record.m_text = request.m_log->pszText;
            break;
        case ERequest::kSubmitPlan:
            if (m_recordDetails) record.m_text = request.m_submit->pszText;
            break;
        case ERequest::kGetPlayerIds:
            record.m_count = request.m_playerIds->pCount1;
            record.m_arraysNull = request.m_countsOnly;
            record.m_arraysSet = !request.m_countsOnly;
            break;
        case ERequest::kGetPlayer:
            record.m_flag = request.m_flag;
            record.m_id = *request.m_playerKey->pId;
            break;
        case ERequest::kGetFlags:
            record.m_count = request.m_flagList->pCount;
            record.m_arraysNull = request.m_countsOnly;
            record.m_arraysSet = !request.m_countsOnly;
            break;
        case ERequest::kGetState:
            break;
    }
    // Rebuilt for each request, so a test may change m_script between two requests, even from
    // inside m_duringRequest.
    MakeScript();
    CScriptedAnswers::Answer(request, defects);
    const bool lent = m_script.m_writePlanTextAddress && m_script.m_planText != nullptr;
    // Only a hand-over (flag 1) with a text leaves a lent address to note; otherwise m_answered
    // stays null.
    if (request.m_kind == ERequest::kGetActionPlan && request.m_flag == 1 && lent) record.m_answered = *record.m_slot;
    m_requests.push_back(std::move(record));
}

void CFakeHost::MakeScript() {
    CAnswerScript& script = m_answerScript;
    // Starting from a fresh script keeps settings of an earlier request from carrying over.
    script = CAnswerScript();
    script.m_state = m_script.m_state;
    script.m_world = &m_script.m_world;
    if (!m_script.m_writePlanTextAddress) {
        script.m_planText = EPlanText::kUnwritten;
    } else if (m_script.m_planText == nullptr) {
        script.m_planText = EPlanText::kNull;
    } else {
        script.m_planText = EPlanText::kGiven;
        script.m_text = m_script.m_planText;
    }
    // The order here decides which index of m_announced and m_changed each count gets: first
    // player list, second player list, flags.
    const CHostCount* counts[kCounts] = {&m_script.m_playerCount1, &m_script.m_playerCount2, &m_script.m_flagCount};
    for (int count = 0; count < kCounts; ++count) {
        script.m_announced[count] = counts[count]->m_first;
        script.m_changed[count] = counts[count]->m_second;
    }
    script.m_flagVectors = m_script.m_writeFlagVectors;
    script.m_wholeVectors = m_script.m_writeWholeVectors;
}

// The session has judged the answer: a message sent from here is a
// conversation of its own, and the interrupted one goes on after it.
void CFakeHost::OnRequest(const CDecodedRequest& request) {
    // Relies on Answer having pushed this request's record last. The flag is passed by value, so
    // records added by a nested message do not change it.
    if (m_duringRequest) m_duringRequest(request.m_code, m_requests.back().m_flag);
}

void CFakeHost::OnBreach(const CBreach& breach) {
    if (m_recordDetails) m_breaches.push_back(breach.m_request + ": " + breach.m_what);
}
