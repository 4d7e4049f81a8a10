// planhost's answers on the kit's session, with a plug-in written here: a
// planning step the host sends from inside an answer leaves the plan text it
// lent to the interrupted step alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hostkit/CHostSession.h"
#include "planhost/CScenario.h"
#include "planhost/CScenarioAnswers.h"

namespace {

IPCCallback g_callback = nullptr;
bool g_innerGivesBack = true;
int g_steps = 0;
std::string g_outerText;

// A planning step that reads the text it holds only after its first
// IPC_GET_ACTION_PLAN call returned, and gives it back (or, inside, maybe not).
void IPC_CDECL NestingPlugin(std::int32_t msg, void* wparam, void* /*lparam*/) {
    if (msg == IPC_SET_CALLBACK) {
        g_callback = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
        return;
    }
    if (msg != IPC_PLAN_ACTION || g_callback == nullptr) return;
    const bool outer = g_steps++ == 0;
    std::uint8_t acquire = 1;
    PlanTextFlagArgs flag{&acquire};
    const char* text = nullptr;
    PlanTextArgs slot{&text};
    g_callback(IPC_GET_ACTION_PLAN, &flag, &slot);
    if (outer) g_outerText = text != nullptr ? text : "(null)";
    if (!outer && !g_innerGivesBack) return;
    acquire = 0;
    g_callback(IPC_GET_ACTION_PLAN, &flag, &slot);
}

// Sends a second planning step from inside the first step's first answer.
class CNestingObserver : public CSessionObserver {
public:
    void OnRequest(const CDecodedRequest& request) override {
        if (m_sent || request.m_kind != ERequest::kGetActionPlan || request.m_flag != 1) return;
        m_sent = true;
        m_session->Send(IPC_PLAN_ACTION);
    }
    CHostSession* m_session = nullptr;
    bool m_sent = false;
};

TEST(ScenarioAnswers, ANestedStepLeavesTheInterruptedStepsTextAlone) {
    for (const bool innerGivesBack : {true, false}) {
        SCOPED_TRACE(innerGivesBack ? "the nested step gives its text back" : "the nested step keeps its text");
        CScenario scenario;
        std::string error;
        ASSERT_TRUE(ParseScenario(R"js({"plan": ["Kick(\"f\")", "GoToPoint(\"1\", \"2\")"]})js", scenario, error))
            << error;
        g_callback = nullptr;
        g_innerGivesBack = innerGivesBack;
        g_steps = 0;
        g_outerText.clear();
        CScenarioAnswers answers(scenario.m_plan);
        CNestingObserver observer;
        CHostSession session(&NestingPlugin, answers, &observer);
        observer.m_session = &session;
        session.Create();
        session.SetCallback();
        session.Send(IPC_PLAN_ACTION);
        EXPECT_EQ(g_steps, 2);
        // Read after the nested step ended: freed or spoilt, it would differ
        // (and the asan leg reports the read).
        EXPECT_EQ(g_outerText, R"(Kick("f"), GoToPoint("1", "2"))");
    }
}

}  // namespace
