// Out of memory at every allocation of a whole session, through the loaded
// library: the k-th allocation fails, for every k until a session runs
// without meeting one. The test binary exports its operator new, so the
// plug-in's allocations come here too.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "AllocationHook.h"
#include "LoadedPluginTest.h"

namespace {

const char kPlan[] = "Kick(\"a\", \"b\"), GoToPoint(\"1\", \"2\"), StandUp()";
const char kUnknownPlan[] = "Kick(\"a\"), Jump(\"1\")";

std::vector<std::string> Describe(const std::vector<CRequest>& requests) {
    std::vector<std::string> lines;
    for (const CRequest& r : requests)
        lines.push_back(std::to_string(r.m_code) + " flag " + std::to_string(r.m_flag) + " id " +
                        std::to_string(r.m_id) + " '" + r.m_text + "'");
    return lines;
}

class AllocationSweepTest : public LoadedPluginTest {
protected:
    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "a Windows DLL carries its own operator new; the test binary's hook cannot reach it";
#endif
        LoadedPluginTest::SetUp();
        if (!m_host) return;
        Host().m_script.m_world = World({Player(1, 0.5, {1, 2, 3, 4}), Player(2)}, {Player(3)},
                                        {Flag(4, {5, 6, 7, 8}), Flag(5), Flag(6)});
        // Set once: calling it allocates nothing.
        Host().m_duringRequest = [this](std::int32_t code, int) {
            if (!m_renewDuringState || code != IPC_GET_STATE) return;
            m_renewDuringState = false;
            Host().Create();
            Host().Register();
        };
    }

    // create, callback, refresh, a kick step, a step that meets an unknown
    // skill, a step during which the host renews the instance (it takes over
    // when the step returns), a refresh of the new instance, destroy.
    // Allocates nothing of its own.
    void RunSession() {
        CFakeHost& host = Host();
        m_renewDuringState = false;  // a failure may have kept the last one from happening
        host.Start();
        host.Refresh();
        host.m_script.m_state = 3;
        host.m_script.m_planText = kPlan;
        PlanLeavingNothing();
        host.m_script.m_planText = kUnknownPlan;
        PlanLeavingNothing();
        host.m_script.m_planText = kPlan;
        m_renewDuringState = true;
        host.Plan();
        host.Refresh();
        host.Destroy();
    }

    // A step keeps nothing, however it ends. (While the host leaves out the
    // texts, what it allocates in a step it frees there.)
    void PlanLeavingNothing() {
        const long before = allocation_hook::LiveCount();
        Host().Plan();
        if (!Host().m_recordDetails && allocation_hook::LiveCount() != before) m_stepLeaks = true;
    }

    bool m_stepLeaks = false;
    bool m_renewDuringState = false;
};

TEST_F(AllocationSweepTest, HookReachesTheLoadedLibrary) {
    const long before = allocation_hook::LiveCount();
    Host().Create();
    EXPECT_GT(allocation_hook::LiveCount(), before) << "the plug-in's operator new is not the test's";
    {
        allocation_hook::ScopedFailure failFirst(1);
        Host().Create();  // the new instance cannot be made
        EXPECT_TRUE(allocation_hook::FailureDelivered());
    }
    EXPECT_EQ(allocation_hook::LiveCount(), before) << "the old instance is destroyed first";
    Host().Register();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty()) << "no instance after the failed create";
}

TEST_F(AllocationSweepTest, EveryFailurePointOfASession) {
    RunSession();
    const std::vector<std::string> normal = Describe(Host().m_requests);

    // Recording texts would allocate inside the callbacks.
    Host().m_recordDetails = false;
    long points = 0;
    for (long k = 1; k < 100000; ++k) {
        Host().m_requests.clear();
        m_stepLeaks = false;
        const long before = allocation_hook::LiveCount();
        bool delivered = false;
        try {
            allocation_hook::ScopedFailure failure(k);
            RunSession();
            delivered = allocation_hook::FailureDelivered();
        } catch (...) {
            ADD_FAILURE() << "an exception left IPCProcessMsg at failure point " << k;
            break;
        }
        if (!delivered) break;
        points = k;
        EXPECT_EQ(allocation_hook::LiveCount(), before) << "left allocated at failure point " << k;
        EXPECT_FALSE(m_stepLeaks) << "a planning step kept memory at failure point " << k;
        // A host handing out its plan text always hears that it may take it back.
        const std::vector<CRequest>& r = Host().m_requests;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (r[i].m_code != IPC_GET_ACTION_PLAN || r[i].m_flag != 1) continue;
            EXPECT_TRUE(i + 1 < r.size() && r[i + 1].m_code == IPC_GET_ACTION_PLAN && r[i + 1].m_flag == 0)
                << "no release after the hand-over at failure point " << k;
        }
    }
    RecordProperty("failure_points", static_cast<int>(points));
    std::cout << "allocation sweep: " << points << " failure points\n";
    EXPECT_GT(points, 20);

    Host().m_recordDetails = true;
    Host().m_requests.clear();
    RunSession();
    EXPECT_EQ(Describe(Host().m_requests), normal);
}

}  // namespace
