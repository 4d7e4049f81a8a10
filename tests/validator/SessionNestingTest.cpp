// A host may send a message from inside its answer to a request: the session
// must neither block on itself nor mix the two messages' conversations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/CHostSession.h"

namespace {

IPCCallback g_callback = nullptr;

// A plug-in that plans by the rules and, asked to refresh, wrongly plans.
void Plan() {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs slot{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &slot);
    acquire = 0;
    g_callback(IPC_GET_ACTION_PLAN, &flag, &slot);
    std::int32_t state = 0;
    StateArgs stateArgs{&state};
    g_callback(IPC_GET_STATE, nullptr, &stateArgs);
    SubmitPlanArgs submit{""};
    g_callback(IPC_SUBMIT_PLAN, &submit, nullptr);
}

void IPC_CDECL Entry(std::int32_t msg, void* wparam, void* lparam) {
    if (msg == IPC_CREATE) *static_cast<CreateArgs*>(lparam)->pReply = 3;
    if (msg == IPC_SET_CALLBACK) g_callback = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
    if (msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD) Plan();
}

// Sends one message from inside the answer to the first plan-text call.
class CNestingHost : public CHostAnswers, public CSessionObserver {
public:
    void Answer(const CDecodedRequest& request, std::vector<std::string>& /*defects*/) override {
        if (request.m_kind == ERequest::kGetActionPlan && request.m_flag == 1) {
            *request.m_planText->ppText = "";
            if (m_nested != 0 && !m_inside) {
                m_inside = true;
                m_session->Send(m_nested);
                m_inside = false;
            }
        }
        if (request.m_kind == ERequest::kGetState) *request.m_state->pState = 0;
    }
    void OnBreach(const CBreach& breach) override {
        m_breaches.push_back(std::to_string(breach.m_message) + " " + breach.m_request + ": " +
                             breach.m_what);
    }

    CHostSession* m_session = nullptr;
    std::int32_t m_nested = 0;
    bool m_inside = false;
    std::vector<std::string> m_breaches;
};

TEST(SessionNesting, JudgesAMessageSentFromInsideAnAnswerOnItsOwn) {
    struct CCase {
        std::int32_t m_nested;
        std::vector<std::string> m_breaches;
    };
    const std::string world = std::to_string(IPC_UPDATE_WORLD) + " ";
    const CCase cases[] = {
        // The outer step goes on where it was: no breach of its own.
        {IPC_PLAN_ACTION, {}},
        // Only the nested message's requests break its rules.
        {IPC_UPDATE_WORLD,
         {world + "IPC_GET_ACTION_PLAN: made during IPC_UPDATE_WORLD; only IPC_PLAN_ACTION may make it",
          world + "IPC_GET_ACTION_PLAN: made during IPC_UPDATE_WORLD; only IPC_PLAN_ACTION may make it",
          world + "IPC_GET_STATE: made during IPC_UPDATE_WORLD; only IPC_PLAN_ACTION may make it",
          world + "IPC_SUBMIT_PLAN: made during IPC_UPDATE_WORLD; only IPC_PLAN_ACTION may make it"}},
    };
    for (const CCase& c : cases) {
        CNestingHost host;
        CHostSession session(&Entry, host, &host);
        host.m_session = &session;
        host.m_nested = c.m_nested;
        session.Create();
        session.SetCallback();
        session.Send(IPC_PLAN_ACTION);
        EXPECT_EQ(host.m_breaches, c.m_breaches) << "nested message " << c.m_nested;
    }
}

}  // namespace
