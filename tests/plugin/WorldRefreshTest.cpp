// The requests of one world refresh, through the loaded library. What the
// refresh stores is checked against the instance in WorldRecordsTest.
#include <cstdint>
#include <vector>

#include "tests/plugin/LoadedPluginTest.h"

namespace {

using Codes = std::vector<std::int32_t>;

class WorldRefreshTest : public LoadedPluginTest {
protected:
    void SetUp() override {
        LoadedPluginTest::SetUp();
        if (m_host) Host().Start();
    }
};

TEST_F(WorldRefreshTest, EmptyWorldTakesThreeRequests) {
    Host().Refresh();
    const std::vector<CRequest>& r = Host().m_requests;
    // The player exchange makes its second call even when both counts are zero, while the flag
    // exchange stops after the first.
    ASSERT_EQ(Host().Codes(), (Codes{IPC_GET_PLAYER_IDS, IPC_GET_PLAYER_IDS, IPC_GET_FLAGS}));
    EXPECT_TRUE(r[0].m_arraysNull);
    // Count-0 lists still travel as arrays, never as null.
    EXPECT_TRUE(r[1].m_arraysSet);
    EXPECT_EQ(r[1].m_count, r[0].m_count);
    EXPECT_TRUE(r[2].m_arraysNull);
    for (const CRequest& request : r) EXPECT_EQ(request.m_wparam, nullptr);
}

TEST_F(WorldRefreshTest, PlayersThenFlagsInTheHostsOrder) {
    Host().m_script.m_world = World({Player(11), Player(12)}, {Player(21)}, {Flag(31), Flag(32), Flag(33)});
    Host().Refresh();

    const std::vector<CRequest>& r = Host().m_requests;
    // Two calls for the ids, one for each of the 2 + 1 players, and two for the flags: seven
    // requests. The players therefore start at index 2 and the flag exchange at index 5.
    ASSERT_EQ(Host().Codes(), (Codes{IPC_GET_PLAYER_IDS, IPC_GET_PLAYER_IDS, IPC_GET_PLAYER, IPC_GET_PLAYER,
                                     IPC_GET_PLAYER, IPC_GET_FLAGS, IPC_GET_FLAGS}));
    EXPECT_TRUE(r[1].m_arraysSet);
    // The flag is 1 for a player of the first list and 0 for one of the second, so 11 and 12 go
    // with 1 and 21 with 0.
    const int flags[] = {1, 1, 0};
    const std::int32_t ids[] = {11, 12, 21};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[2 + i].m_flag, flags[i]) << i;
        EXPECT_EQ(r[2 + i].m_id, ids[i]) << i;
    }
    EXPECT_TRUE(r[5].m_arraysNull);
    EXPECT_TRUE(r[6].m_arraysSet);
    EXPECT_EQ(r[6].m_count, r[5].m_count);
    EXPECT_NE(r[6].m_lparam, nullptr);
}

TEST_F(WorldRefreshTest, NoFlagsNoSecondFlagRequest) {
    // The same id twice must lead to two player requests, as the refresh does not merge
    // duplicates.
    Host().m_script.m_world = World({}, {Player(5), Player(5)});
    Host().Refresh();
    EXPECT_EQ(Host().Codes(),
              (Codes{IPC_GET_PLAYER_IDS, IPC_GET_PLAYER_IDS, IPC_GET_PLAYER, IPC_GET_PLAYER, IPC_GET_FLAGS}));
}

}  // namespace
