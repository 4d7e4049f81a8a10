// The fake host judges the plug-in it drives: a plug-in that breaks a
// conversation rule fails the test, and the host takes back the plan text it
// lent as the plug-in gives it back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/CFakeHost.h"

namespace {

const char kPlan[] = "Kick(\"a\")";

// Asks for the state while refreshing the world.
void IPC_CDECL StateDuringRefresh(std::int32_t msg, void*, void*) {
    if (msg != IPC_UPDATE_WORLD) return;
    std::int32_t state = 0;
    StateArgs args = {&state};
    FirstHostCallback(IPC_GET_STATE, nullptr, &args);
}

// Takes the plan text, reads it, and gives it back only when told to.
bool g_giveBack = true;
std::string g_read;
void IPC_CDECL BorrowPlanText(std::int32_t msg, void*, void*) {
    if (msg != IPC_PLAN_ACTION) return;
    std::uint8_t acquire = 1;
    PlanTextFlagArgs flag = {&acquire};
    const char* text = nullptr;
    PlanTextArgs slot = {&text};
    FirstHostCallback(IPC_GET_ACTION_PLAN, &flag, &slot);
    g_read = text != nullptr ? text : "(null)";
    if (!g_giveBack) return;
    acquire = 0;
    FirstHostCallback(IPC_GET_ACTION_PLAN, &flag, &slot);
}

TEST(FakeHostTest, BreachesOfTheRulesFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            CFakeHost host(StateDuringRefresh);
            host.Refresh();
            EXPECT_TRUE(host.m_requests.empty()) << "a request outside its message is not served";
        },
        "IPC_GET_STATE: made during IPC_UPDATE_WORLD");
    g_giveBack = false;
    EXPECT_NONFATAL_FAILURE(
        {
            CFakeHost host(BorrowPlanText);
            host.m_script.m_planText = kPlan;
            host.Plan();
        },
        "IPC_PLAN_ACTION: the plan text was never given back");
    g_giveBack = true;
}

TEST(FakeHostTest, LendsThePlanTextUntilItIsGivenBack) {
    CFakeHost host(BorrowPlanText);
    host.m_script.m_planText = kPlan;
    host.Plan();
    EXPECT_EQ(g_read, kPlan);
    ASSERT_EQ(host.Codes(), (std::vector<std::int32_t>{IPC_GET_ACTION_PLAN, IPC_GET_ACTION_PLAN}));
    const CRequest& handOver = host.m_requests[0];
    EXPECT_EQ(handOver.m_via, 1);
    EXPECT_EQ(handOver.m_flag, 1);
    EXPECT_EQ(handOver.m_slotContent, nullptr);
    EXPECT_NE(handOver.m_answered, kPlan) << "the host lends a copy of its own";
    EXPECT_EQ(host.m_requests[1].m_slotContent, handOver.m_answered);
}

}  // namespace
