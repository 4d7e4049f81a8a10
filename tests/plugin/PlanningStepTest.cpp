// One planning step as the host sees it, through the loaded library.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/plugin/LoadedPluginTest.h"

namespace {

using Codes = std::vector<std::int32_t>;
// The plan request appears twice because the text is handed over with flag 1 and released with
// flag 0. The log comes after the state request and before the submission.
const Codes kKickStep = {IPC_GET_ACTION_PLAN, IPC_GET_ACTION_PLAN, IPC_GET_STATE, IPC_LOG, IPC_SUBMIT_PLAN};
// Without a kick only the log drops out. The submission still goes out, with an empty text.
const Codes kQuietStep = {IPC_GET_ACTION_PLAN, IPC_GET_ACTION_PLAN, IPC_GET_STATE, IPC_SUBMIT_PLAN};
// The argument is "f" whatever the plan text holds: the full exchange below plans Kick("a") and
// still expects this text.
const char kKickChange[] = "insert -1 Kick(\"f\")";

class PlanningStepTest : public LoadedPluginTest {
protected:
    void SetUp() override {
        LoadedPluginTest::SetUp();
        // The base set-up may leave m_host empty, and then there is no host to start.
        if (m_host) Host().Start();
    }
};

TEST_F(PlanningStepTest, StateThreeSendsTheFullExchange) {
    Host().m_script.m_planText = "Kick(\"a\"), GoToPoint(\"1\", \"2\")";
    Host().m_script.m_state = 3;
    Host().Plan();

    const std::vector<CRequest>& r = Host().m_requests;
    // Asserted because the checks below index r[0] to r[4].
    ASSERT_EQ(Host().Codes(), kKickStep);
    // The plug-in offers an empty slot; the host writes its text's address.
    EXPECT_EQ(r[0].m_flag, 1);
    EXPECT_EQ(r[0].m_slotContent, nullptr);
    // A null answer would let the later comparison of r[1]'s slot with it pass even if the host
    // had written nothing.
    ASSERT_NE(r[0].m_answered, nullptr);
    // The release: the very same records, the host's address still in the slot.
    EXPECT_EQ(r[1].m_flag, 0);
    EXPECT_EQ(r[1].m_wparam, r[0].m_wparam);
    EXPECT_EQ(r[1].m_lparam, r[0].m_lparam);
    EXPECT_EQ(r[1].m_slot, r[0].m_slot);
    EXPECT_EQ(r[1].m_slotContent, r[0].m_answered);

    EXPECT_EQ(r[2].m_wparam, nullptr);
    EXPECT_NE(r[2].m_lparam, nullptr);
    EXPECT_EQ(r[3].m_kind, IPC_LOG_KIND);
    EXPECT_EQ(r[3].m_text, "Planning action ~!");
    EXPECT_EQ(r[3].m_lparam, nullptr);
    // The host spoils its text on release: a plug-in still reading it would
    // have met an unknown skill and submitted nothing.
    EXPECT_EQ(r[4].m_text, kKickChange);
    EXPECT_EQ(r[4].m_lparam, nullptr);
    for (const CRequest& request : r) EXPECT_EQ(request.m_via, 1);
}

// m_planText may be null, and with m_writeAddress false the host leaves the offered slot as it is.
// m_kicks selects both the expected codes and the expected text.
struct CStepCase {
    const char* m_name;
    const char* m_planText;
    bool m_writeAddress;
    std::int32_t m_state;
    bool m_kicks;
};

// GoogleTest finds this by argument-dependent lookup and prints the name. Without it a failure
// would show the struct's raw bytes.
void PrintTo(const CStepCase& c, std::ostream* os) { *os << c.m_name; }

class PlanningStepCases : public PlanningStepTest, public ::testing::WithParamInterface<CStepCase> {};

TEST_P(PlanningStepCases, KicksOnlyOnStateThree) {
    const CStepCase& c = GetParam();
    Host().m_script.m_planText = c.m_planText;
    Host().m_script.m_writePlanTextAddress = c.m_writeAddress;
    Host().m_script.m_state = c.m_state;
    Host().Plan();

    EXPECT_EQ(Host().Codes(), c.m_kicks ? kKickStep : kQuietStep);
    // Calling back() on an empty vector is undefined, so the test stops here if no request came.
    ASSERT_FALSE(Host().m_requests.empty());
    EXPECT_EQ(Host().m_requests.back().m_text, c.m_kicks ? kKickChange : "");
}

// Jump is an unknown skill, which would end the step after the release if it were read.
// UnwrittenAddress_3 still kicks, so an address that never arrives counts as an empty plan.
INSTANTIATE_TEST_SUITE_P(
    States, PlanningStepCases,
    ::testing::Values(CStepCase{"Empty_3", "", true, 3, true},
                      CStepCase{"AliasesAndBlanks_3", " StandUp(\"x\")\nWalkBack(), ", true, 3, true},
                      CStepCase{"NullAddress_3", nullptr, true, 3, true},
                      CStepCase{"UnwrittenAddress_3", "Jump(\"1\")", false, 3, true},
                      CStepCase{"Plan_0", "Kick(\"f\")", true, 0, false},
                      CStepCase{"Plan_2", "Kick(\"f\")", true, 2, false},
                      CStepCase{"Plan_4", "Kick(\"f\")", true, 4, false},
                      CStepCase{"Plan_Negative", "Kick(\"f\")", true, -3, false},
                      CStepCase{"NullAddress_0", nullptr, true, 0, false}),
    [](const ::testing::TestParamInfo<CStepCase>& info) { return std::string(info.param.m_name); });

TEST_F(PlanningStepTest, UnknownSkillEndsTheStepAfterTheRelease) {
    Host().m_script.m_state = 3;
    // An unknown name after a known one, a known name in the wrong case, and stray words between
    // two calls. Each stops the step before the state request, although the state is 3.
    for (const char* text : {"Kick(\"f\"), Jump(\"1\")", "kick(\"f\")", "Kick(\"f\") then GoToPoint()"}) {
        SCOPED_TRACE(text);
        // The request list grows from step to step, so it is emptied to make indices 0 and 1
        // belong to this text's step.
        Host().m_requests.clear();
        Host().m_script.m_planText = text;
        Host().Plan();
        ASSERT_EQ(Host().Codes(), (Codes{IPC_GET_ACTION_PLAN, IPC_GET_ACTION_PLAN}));
        EXPECT_EQ(Host().m_requests[0].m_flag, 1);
        EXPECT_EQ(Host().m_requests[1].m_flag, 0);
    }
    // The instance is still usable.
    Host().m_requests.clear();
    Host().m_script.m_planText = "Kick(\"f\")";
    Host().Plan();
    EXPECT_EQ(Host().Codes(), kKickStep);
}

TEST_F(PlanningStepTest, StepsRememberNothing) {
    Host().m_script.m_planText = "Kick(\"f\")";
    Host().m_script.m_state = 3;
    Host().Plan();
    Host().Plan();
    std::vector<std::string> changes;
    // The list holds the requests of both steps, and only the submissions matter here. A change
    // carried over from the first step would make the second text differ.
    for (const CRequest& request : Host().m_requests)
        if (request.m_code == IPC_SUBMIT_PLAN) changes.push_back(request.m_text);
    EXPECT_EQ(changes, (std::vector<std::string>{kKickChange, kKickChange}));
}

}  // namespace
