// A host that sends a message back into the plug-in from inside a callback,
// at every request a planning step or a world refresh makes (both calls of
// each two-call exchange), with every kind of message. Through the loaded
// library: the running message must end exactly as it would have without the
// nested one, the nested lifecycle message must take effect when it returns
// and not before, and nothing may be left allocated.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin/LoadedPluginTest.h"
#include "tests/support/AllocationHook.h"

namespace {

// The n-th request with this code (and this flag, unless it is -1) of the
// running message.
struct CRequestPoint {
    const char* m_name;
    bool m_step;  // of a planning step, else of a world refresh
    std::int32_t m_code;
    int m_flag;
    int m_nth;
};

const CRequestPoint kPoints[] = {
    {"plan text handed over", true, IPC_GET_ACTION_PLAN, 1, 1},
    {"plan text released", true, IPC_GET_ACTION_PLAN, 0, 1},
    {"state", true, IPC_GET_STATE, -1, 1},
    {"log", true, IPC_LOG, -1, 1},
    {"changes submitted", true, IPC_SUBMIT_PLAN, -1, 1},
    {"player counts", false, IPC_GET_PLAYER_IDS, -1, 1},
    {"player ids", false, IPC_GET_PLAYER_IDS, -1, 2},
    {"player of the first list", false, IPC_GET_PLAYER, 1, 1},
    {"player of the second list", false, IPC_GET_PLAYER, 0, 1},
    {"flag count", false, IPC_GET_FLAGS, -1, 1},
    {"flags", false, IPC_GET_FLAGS, -1, 2},
};

enum class ENested { kDestroy, kCreate, kNullCallback, kOtherCallback, kPlan, kRefresh };

const struct CNestedCase {
    ENested m_nested;
    const char* m_name;
} kNested[] = {
    {ENested::kDestroy, "IPC_DESTROY"},
    {ENested::kCreate, "IPC_CREATE"},
    {ENested::kNullCallback, "IPC_SET_CALLBACK null"},
    {ENested::kOtherCallback, "IPC_SET_CALLBACK other"},
    {ENested::kPlan, "IPC_PLAN_ACTION"},
    {ENested::kRefresh, "IPC_UPDATE_WORLD"},
};

// What a request showed the host, including which callback it reached.
std::vector<std::string> Describe(const std::vector<CRequest>& requests) {
    std::vector<std::string> lines;
    for (const CRequest& r : requests)
        lines.push_back("via " + std::to_string(r.m_via) + ": " + std::to_string(r.m_code) + " flag " +
                        std::to_string(r.m_flag) + " id " + std::to_string(r.m_id) + " '" + r.m_text + "'");
    return lines;
}

// The requests of a message as they came through the given callback.
std::vector<std::string> Via(int via, std::vector<std::string> lines) {
    for (std::string& line : lines) line[4] = static_cast<char>('0' + via);
    return lines;
}

class ReentrancyTest : public LoadedPluginTest {
protected:
    void SetUp() override {
        LoadedPluginTest::SetUp();
        if (!m_host) return;
        CHostScript& script = Host().m_script;
        script.m_planText = "Kick(\"a\"), GoToPoint(\"1\", \"2\")";
        script.m_state = 3;
        script.m_world =
            World({Player(1, 0.5, {1, 2, 3, 4}), Player(2)}, {Player(3)}, {Flag(4, {5, 6, 7, 8}), Flag(5)});
    }

    // The messages as a well-behaved host sees them, and the allocations
    // they leave. Texts are recorded unless the test counts allocations.
    void RecordNormalSession(bool recordTexts) {
        Host().m_recordDetails = recordTexts;
        const long before = allocation_hook::LiveCount();
        Host().Start();
        m_instance = allocation_hook::LiveCount() - before;
        m_normalRefresh = Run(false);
        m_world = m_liveChange;
        m_normalStep = Run(true);
        Host().Destroy();
    }

    // Sends the work message; m_liveChange is what it left allocated, counted
    // before any of the host's own bookkeeping.
    std::vector<std::string> Run(bool step) {
        Host().m_requests.clear();
        const long before = allocation_hook::LiveCount();
        if (step) {
            Host().Plan();
        } else {
            Host().Refresh();
        }
        m_liveChange = allocation_hook::LiveCount() - before;
        return Describe(Host().m_requests);
    }

    void SendNested(ENested nested) {
        switch (nested) {
            case ENested::kDestroy:
                Host().Destroy();
                break;
            case ENested::kCreate:
                m_reply = Host().Create();
                break;
            case ENested::kNullCallback: {
                SetCallbackArgs args = {nullptr};
                Host().Send(IPC_SET_CALLBACK, &args, nullptr);
                break;
            }
            case ENested::kOtherCallback:
                Host().Register(2);
                break;
            case ENested::kPlan:
                Host().Plan();
                break;
            case ENested::kRefresh:
                Host().Refresh();
                break;
        }
    }

    // One cell of the table; the memory checks only where the test's
    // allocation hook serves the plug-in.
    void RunCase(const CRequestPoint& point, ENested nested, bool checkMemory) {
        CFakeHost& host = Host();
        host.Start();
        int seen = 0;
        bool sent = false;
        m_reply = 0;
        host.m_duringRequest = [&](std::int32_t code, int flag) {
            if (sent || code != point.m_code || (point.m_flag != -1 && flag != point.m_flag)) return;
            if (++seen < point.m_nth) return;
            sent = true;
            SendNested(nested);
        };
        const std::vector<std::string> outer = Run(point.m_step);
        host.m_duringRequest = nullptr;
        ASSERT_TRUE(sent) << "the request never came";

        // The running message ended as if nothing had been sent: the same
        // requests through the same callback, the plan text released.
        EXPECT_EQ(outer, point.m_step ? m_normalStep : m_normalRefresh);
        if (nested == ENested::kCreate) {
            EXPECT_EQ(m_reply, 3) << "the 3 is written while the host waits";
        }

        if (checkMemory) {
            // The old instance, and for a refresh the world it built, are
            // freed by a nested IPC_DESTROY; IPC_CREATE puts an empty one in
            // its place.
            long expected = point.m_step ? 0 : m_world;
            if (nested == ENested::kDestroy) expected = -m_instance;
            if (nested == ENested::kCreate) expected = 0;
            EXPECT_EQ(m_liveChange, expected) << "not the state the message was to leave";
        }

        // The state it left: a step shows which callback, if any, is current.
        const bool lostCallback = nested == ENested::kDestroy || nested == ENested::kCreate ||
                                  nested == ENested::kNullCallback;
        const int via = nested == ENested::kOtherCallback ? 2 : 1;
        EXPECT_EQ(Run(true), lostCallback ? std::vector<std::string>{} : Via(via, m_normalStep));
        host.Register(1);
        EXPECT_EQ(Run(true), nested == ENested::kDestroy ? std::vector<std::string>{} : m_normalStep)
            << "a callback needs an instance";

        // And the plug-in is fully usable.
        host.Start();
        EXPECT_EQ(Run(false), m_normalRefresh);
        EXPECT_EQ(Run(true), m_normalStep);
        host.Destroy();
    }

    void RunTable(bool checkMemory) {
        RecordNormalSession(!checkMemory);
        int cells = 0;
        for (const CRequestPoint& point : kPoints) {
            for (const auto& nested : kNested) {
                const std::string cell = std::string(nested.m_name) + " inside " + point.m_name;
                SCOPED_TRACE(cell);
                const long before = allocation_hook::LiveCount();
                RunCase(point, nested.m_nested, checkMemory);
                if (checkMemory) {
                    EXPECT_EQ(allocation_hook::LiveCount(), before) << "left allocated";
                }
                ++cells;
            }
        }
        RecordProperty("cells", cells);
        EXPECT_EQ(cells, 66);
    }

    long m_instance = 0;
    long m_world = 0;
    long m_liveChange = 0;
    std::vector<std::string> m_normalStep;
    std::vector<std::string> m_normalRefresh;
    std::int32_t m_reply = 0;
};

TEST_F(ReentrancyTest, NestedMessagesLeaveTheRunningOneWholeAndTakeEffectAfterIt) { RunTable(false); }

TEST_F(ReentrancyTest, NestedMessagesLeaveMemoryAsTheirEffectSays) {
#if defined(_WIN32)
    GTEST_SKIP() << "a Windows DLL carries its own operator new; the test binary's hook cannot count it";
#endif
    RunTable(true);
    EXPECT_GT(m_world, 0) << "the hook does not see the plug-in's allocations";
}

}  // namespace
