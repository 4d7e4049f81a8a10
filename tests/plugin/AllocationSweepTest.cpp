// Out of memory at every allocation of a whole session, through the loaded
// library: the k-th allocation fails, for every k until a session runs
// without meeting one. The library is the allocation-test variant, which
// carries the hook and its runtime inside itself, so the sweep sees every
// allocation of the plug-in's, and only those, on every target.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "tests/plugin/AllocationHookExport.h"
#include "tests/plugin/LoadedPluginTest.h"

namespace {

// Arms the library's hook to fail its k-th allocation from now, for the
// scope's lifetime.
class CScopedFailure {
public:
    CScopedFailure(const CAllocationHookControls& hook, long k) : m_hook(hook) { m_hook.m_failNth(k); }
    CScopedFailure(const CScopedFailure&) = delete;
    CScopedFailure& operator=(const CScopedFailure&) = delete;
    ~CScopedFailure() { m_hook.m_failNth(0); }

private:
    const CAllocationHookControls& m_hook;
};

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
        LoadedPluginTest::SetUp();
        if (!m_host) return;
        const auto hookExport =
            reinterpret_cast<AllocationHookExportFn>(m_library->Symbol(SKILLPLANNER_ALLOCATION_HOOK_EXPORT));
        ASSERT_NE(hookExport, nullptr) << "the library is not the allocation-test variant";
        m_hook = hookExport();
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

    // A step keeps nothing, however it ends.
    void PlanLeavingNothing() {
        const long before = LiveCount();
        Host().Plan();
        if (LiveCount() != before) m_stepLeaks = true;
    }

    // The plug-in's allocations still alive.
    long LiveCount() const { return m_hook->m_liveCount(); }

    const CAllocationHookControls* m_hook = nullptr;
    bool m_stepLeaks = false;
    bool m_renewDuringState = false;
};

TEST_F(AllocationSweepTest, HookReachesTheLoadedLibrary) {
    const long before = LiveCount();
    Host().Create();
    EXPECT_GT(LiveCount(), before) << "the plug-in's allocations do not reach its hook";
    {
        CScopedFailure failFirst(*m_hook, 1);
        Host().Create();  // the new instance cannot be made
        EXPECT_TRUE(m_hook->m_failureDelivered());
    }
    EXPECT_EQ(LiveCount(), before) << "the old instance is destroyed first";
    Host().Register();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty()) << "no instance after the failed create";
}

TEST_F(AllocationSweepTest, EveryFailurePointOfASession) {
    RunSession();
    const std::vector<std::string> normal = Describe(Host().m_requests);

    // A failed allocation ends its message where it stands, an exchange
    // perhaps half done, which the host's rules would take for a breach.
    Host().m_recordDetails = false;
    long points = 0;
    for (long k = 1; k < 100000; ++k) {
        Host().m_requests.clear();
        m_stepLeaks = false;
        const long before = LiveCount();
        bool delivered = false;
        try {
            CScopedFailure failure(*m_hook, k);
            RunSession();
            delivered = m_hook->m_failureDelivered();
        } catch (...) {
            ADD_FAILURE() << "an exception left IPCProcessMsg at failure point " << k;
            break;
        }
        if (!delivered) break;
        points = k;
        EXPECT_EQ(LiveCount(), before) << "left allocated at failure point " << k;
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
