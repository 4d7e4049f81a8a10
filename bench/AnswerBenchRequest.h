// The one dispatch of the bench's hosts (CInProcessHost, CMovingHost): the
// host kit decodes the request, and the host answers each kind from its own
// data. Inline, so that each host's figure is its plain answers' and no
// call through a table (the bench measures the plug-in, not the host).
#ifndef SKILLPLANNER_BENCH_ANSWERBENCHREQUEST_H
#define SKILLPLANNER_BENCH_ANSWERBENCHREQUEST_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostkit/CDecodedRequest.h"

// Host: AnswerPlanText(flag, slot), State(), AnswerPlayerIds(args),
// AnswerPlayer(key, data), AnswerFlags(args), and m_submitted, the characters
// of the texts received, so that none goes unread.
template <typename Host>
void AnswerBenchRequest(Host& host, const char* name, std::int32_t code, void* wparam, void* lparam) {
    CDecodedRequest request;
    // A figure measured on a broken conversation would mean nothing; and
    // nothing may unwind through the plug-in's frames.
    if (!DecodeRequest(code, wparam, lparam, request).m_usable) {
        std::fprintf(stderr, "%s: a request the host cannot answer\n", name);
        std::abort();
    }
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            host.AnswerPlanText(*request.m_planFlag, *request.m_planText);
            break;
        case ERequest::kGetState:
            *request.m_state->pState = host.State();
            break;
        case ERequest::kLog:
            host.m_submitted += request.m_log->pszText[0] != '\0';
            break;
        case ERequest::kSubmitPlan:
            host.m_submitted += std::strlen(request.m_submit->pszText);
            break;
        case ERequest::kGetPlayerIds:
            host.AnswerPlayerIds(*request.m_playerIds);
            break;
        case ERequest::kGetPlayer:
            host.AnswerPlayer(*request.m_playerKey, *request.m_playerData);
            break;
        case ERequest::kGetFlags:
            host.AnswerFlags(*request.m_flagList);
            break;
    }
}

#endif  // SKILLPLANNER_BENCH_ANSWERBENCHREQUEST_H
