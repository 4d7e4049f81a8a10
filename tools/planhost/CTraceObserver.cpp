#include "CTraceObserver.h"

#include "ProtocolNames.h"

namespace {

CTraceEvent CodeEvent(const char* name, std::int32_t code) {
    CTraceEvent event = MakeEvent(name);
    event["code"] = code;
    return event;
}

CTraceEvent VectorJson(const IPCVector3D& vector) {
    CTraceEvent out = CTraceEvent::object();
    out["x"] = vector.x;
    out["y"] = vector.y;
    out["z"] = vector.z;
    out["tag"] = vector.tag;
    return out;
}

CTraceEvent IdList(const std::int32_t* ids, std::int32_t count) {
    CTraceEvent list = CTraceEvent::array();
    for (std::int32_t i = 0; i < count; ++i) list.push_back(ids[i]);
    return list;
}

void AddPlayerIds(CTraceEvent& event, const CDecodedRequest& request) {
    const PlayerIdsArgs& args = *request.m_playerIds;
    if (request.m_countsOnly) {
        event["count1"] = *args.pCount1;
        event["count2"] = *args.pCount2;
        return;
    }
    event["ids1"] = IdList(args.pIds1, *args.pCount1);
    event["ids2"] = IdList(args.pIds2, *args.pCount2);
}

void AddFlags(CTraceEvent& event, const CDecodedRequest& request) {
    const FlagListArgs& args = *request.m_flagList;
    if (request.m_countsOnly) {
        event["count"] = *args.pCount;
        return;
    }
    CTraceEvent list = CTraceEvent::array();
    for (std::int32_t k = 0; k < *args.pCount; ++k) {
        CTraceEvent item = CTraceEvent::object();
        item["id"] = args.pIds[k];
        item["vec1"] = VectorJson(*args.ppVec1[k]);
        item["vec2"] = VectorJson(*args.ppVec2[k]);
        list.push_back(item);
    }
    event["flags"] = list;
}

}  // namespace

CTraceEvent RequestEvent(const CDecodedRequest& request) {
    CTraceEvent event = CodeEvent(RequestName(request.m_code), request.m_code);
    switch (request.m_kind) {
        case ERequest::GetActionPlan:
            event["acquire"] = request.m_flag;
            if (request.m_flag == 1 && *request.m_planText->ppText != nullptr) {
                event["text"] = *request.m_planText->ppText;
            }
            break;
        case ERequest::GetState:
            event["state"] = *request.m_state->pState;
            break;
        case ERequest::GetPlayerIds:
            AddPlayerIds(event, request);
            break;
        case ERequest::GetPlayer:
            event["list"] = request.m_flag == 1 ? 1 : 2;
            event["id"] = *request.m_playerKey->pId;
            event["scalar"] = *request.m_playerData->pScalar;
            event["vec1"] = VectorJson(*request.m_playerData->pVec1);
            event["vec2"] = VectorJson(*request.m_playerData->pVec2);
            break;
        case ERequest::GetFlags:
            AddFlags(event, request);
            break;
        case ERequest::Log:
            event["kind"] = *request.m_log->pKind;
            event["text"] = request.m_log->pszText;
            break;
        case ERequest::SubmitPlan:
            event["text"] = request.m_submit->pszText;
            break;
    }
    return event;
}

CTraceEvent BreachEvent(const CBreach& breach) {
    CTraceEvent event = MakeEvent("problem");
    event["request"] = breach.m_request;
    event["code"] = breach.m_code;
    event["what"] = breach.m_what;
    return event;
}

void CTraceObserver::OnMessage(std::int32_t msg) {
    // IPC_CREATE is told once it returned, with its reply.
    if (msg != IPC_CREATE) Emit(CodeEvent(MessageName(msg) != nullptr ? MessageName(msg) : "message", msg));
}

void CTraceObserver::OnMessageReturned(std::int32_t msg, std::int32_t reply) {
    if (msg != IPC_CREATE) return;
    CTraceEvent event = CodeEvent("IPC_CREATE", msg);
    event["reply"] = reply;
    Emit(event);
}

void CTraceObserver::OnRequest(const CDecodedRequest& request) { Emit(RequestEvent(request)); }

void CTraceObserver::OnBreach(const CBreach& breach) { Emit(BreachEvent(breach)); }

void CTraceObserver::OnCycle(long long number, const CCycle& cycle) {
    CTraceEvent event = MakeEvent("cycle");
    event["cycle"] = number;
    event["state"] = cycle.m_state;
    Emit(event);
}

void CTraceObserver::OnPlan(long long number, const CHostPlan& plan) {
    CTraceEvent event = MakeEvent("plan");
    event["cycle"] = number;
    event["count"] = plan.GetCount();
    event["text"] = plan.ToText();
    Emit(event);
}

void CTraceObserver::Emit(const CTraceEvent& event) {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (CTraceSink* sink : m_sinks) sink->Emit(event);
}
