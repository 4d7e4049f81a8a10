/*
 * Translates the callbacks of a running session into trace lines and passes each to the sinks. The
 * callbacks share one line buffer and the state of the current planning step, so they take m_lock
 * before touching either. IPC_PLAN_ACTION opens a step, the requests in between mark what was
 * handed out and submitted, and the message's return decides whether a no_submit event follows.
 * WriteRequest and WriteBreach work without an observer, on any line given to them.
 */
#include "planhost/CTraceObserver.h"

#include "hostkit/NoSubmitDiagnosis.h"
#include "hostkit/ProtocolNames.h"

namespace {

void AddPlayerIds(CTraceLine& line, const CDecodedRequest& request) {
    const PlayerIdsArgs& args = *request.m_playerIds;
    // In this case just the two counts are traced and the id arrays are not read.
    if (request.m_countsOnly) {
        line.Int("count1", *args.pCount1);
        line.Int("count2", *args.pCount2);
        return;
    }
    line.Ids("ids1", args.pIds1, *args.pCount1);
    line.Ids("ids2", args.pIds2, *args.pCount2);
}

void AddFlags(CTraceLine& line, const CDecodedRequest& request) {
    const FlagListArgs& args = *request.m_flagList;
    if (request.m_countsOnly) {
        line.Int("count", *args.pCount);
        return;
    }
    line.Flags("flags", args);
}

}  // namespace

void WriteRequest(CTraceLine& line, const CDecodedRequest& request) {
    line.Begin(RequestName(request.m_code));
    line.Int("code", request.m_code);
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            line.Int("acquire", request.m_flag);
            // The text is traced only for an acquire, and only when the host had put a text there
            // to hand out.
            if (request.m_flag == 1 && *request.m_planText->ppText != nullptr) {
                line.Text("text", *request.m_planText->ppText);
            }
            break;
        case ERequest::kGetState:
            line.Int("state", *request.m_state->pState);
            break;
        case ERequest::kGetPlayerIds:
            AddPlayerIds(line, request);
            break;
        case ERequest::kGetPlayer:
            // A flag of 1 names the first list, any other value the second.
            line.Int("list", request.m_flag == 1 ? 1 : 2);
            line.Int("id", *request.m_playerKey->pId);
            line.Double("scalar", *request.m_playerData->pScalar);
            line.Vector("vec1", *request.m_playerData->pVec1);
            line.Vector("vec2", *request.m_playerData->pVec2);
            break;
        case ERequest::kGetFlags:
            AddFlags(line, request);
            break;
        case ERequest::kLog:
            line.Int("kind", *request.m_log->pKind);
            line.Text("text", request.m_log->pszText);
            break;
        case ERequest::kSubmitPlan:
            line.Text("text", request.m_submit->pszText);
            break;
    }
}

void WriteBreach(CTraceLine& line, const CBreach& breach) {
    line.Begin("problem");
    line.Text("request", breach.m_request);
    line.Int("code", breach.m_code);
    line.Text("what", breach.m_what);
}

void CTraceObserver::OnRunEnded(std::int32_t message, const std::string& what) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const char* name = MessageName(message);
    m_line.Begin("problem");
    // A known message gives its name, 0 gives "none", and any other number gives "message", with
    // the number itself in "code".
    m_line.Text("request", name != nullptr ? name : message == 0 ? "none" : "message");
    m_line.Int("code", message);
    m_line.Text("what", what);
    Emit();
}

void CTraceObserver::OnMessage(std::int32_t msg) {
    // IPC_CREATE is told once it returned, with its reply.
    if (msg == IPC_CREATE) return;
    const std::lock_guard<std::mutex> hold(m_lock);
    if (msg == IPC_PLAN_ACTION) {
        // Clears what the previous step left behind, so that an earlier submission cannot hide a
        // missing one now.
        m_planning = true;
        m_submitted = false;
        m_handed = false;
    }
    m_line.Begin(MessageName(msg) != nullptr ? MessageName(msg) : "message");
    m_line.Int("code", msg);
    Emit();
}

void CTraceObserver::OnMessageReturned(std::int32_t msg, std::int32_t reply) {
    if (msg == IPC_PLAN_ACTION) {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Nothing is reported without a step under way, or when the step submitted a plan.
        // Clearing m_planning below keeps a second return from repeating the event.
        if (!m_planning || m_submitted) return;
        m_planning = false;
        // m_handed decides, not the text: m_handedText is not cleared between steps and may still
        // hold an older plan.
        m_why = NoSubmitDiagnosis(m_handed ? &m_handedText : nullptr);
        m_line.Begin("no_submit");
        m_line.Int("cycle", m_cycle);
        m_line.Text("why", m_why);
        return Emit();
    }
    if (msg != IPC_CREATE) return;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_line.Begin("IPC_CREATE");
    m_line.Int("code", msg);
    m_line.Int("reply", reply);
    Emit();
}

void CTraceObserver::OnRequest(const CDecodedRequest& request) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (request.m_kind == ERequest::kSubmitPlan) m_submitted = true;
    // Copies the text, so the diagnosis does not depend on the request's memory later. If a step
    // acquires several times, the last text counts.
    if (request.m_kind == ERequest::kGetActionPlan && request.m_flag == 1 && *request.m_planText->ppText != nullptr) {
        m_handed = true;
        m_handedText = *request.m_planText->ppText;
    }
    WriteRequest(m_line, request);
    Emit();
}

void CTraceObserver::OnBreach(const CBreach& breach) {
    const std::lock_guard<std::mutex> hold(m_lock);
    WriteBreach(m_line, breach);
    Emit();
}

void CTraceObserver::OnCycle(long long number, const CCycle& cycle) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_cycle = number;
    m_line.Begin("cycle");
    m_line.Int("cycle", number);
    m_line.Int("state", cycle.m_state);
    Emit();
}

void CTraceObserver::OnPlan(long long number, const CHostPlan& plan) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_planText = plan.ToText();
    m_line.Begin("plan");
    m_line.Int("cycle", number);
    m_line.Int("count", plan.GetCount());
    m_line.Text("text", m_planText);
    Emit();
}

// The caller must hold m_lock, since m_line is shared. The sinks run under that lock too, so one
// that called back into the observer would deadlock.
void CTraceObserver::Emit() {
    for (CTraceSink* sink : m_sinks) sink->Emit(m_line);
}
