// What a world refresh stores, read from the instance itself: the plug-in's
// objects are linked in, and the host talks to the dispatch directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "plugin/CPlugin.h"
#include "plugin/Dispatch.h"
#include "tests/plugin/InProcessWorld.h"
#include "tests/support/AllocationHook.h"
#include "tests/support/CFakeHost.h"

namespace {

// Keeps list order and duplicates, so a comparison with its result checks both.
std::vector<std::int32_t> IdsOf(const CStack<CPlayer*>& list) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetAt(i)->m_id);
    return ids;
}

// The instance lives in the global g_pPlugin, so each test creates its own and destroys it again.
// Otherwise records from one test would reach the next.
class WorldRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { m_host.Start(); }
    void TearDown() override { m_host.Destroy(); }

    // Reads the global on each call, so it follows an instance that is destroyed and created anew.
    // It needs an existing instance, and a reference kept across a destroy would dangle.
    CPlugin& Plugin() { return *g_pPlugin; }

    CFakeHost m_host{DispatchInProcess};
};

// The id 7 occurs twice in one list and both players must be kept. Negative ids and the largest
// 32-bit tag must come through unchanged too. Doubles are compared exactly, as they are stored and
// not computed.
TEST_F(WorldRecordsTest, StoresEveryValueAsTheHostWroteIt) {
    m_host.m_script.m_world =
        World({Player(7, 0.25, {1, 2, 3, 4}, {5, 6, 7, -8}), Player(7, -1e300, {}, {0.5, 0, 0, 9})},
              {Player(-3, 42.0, {-1, -2, -3, 2147483647})},
              {Flag(100, {1.5, 2.5, 3.5, 1}, {4.5, 5.5, 6.5, 2}), Flag(-100, {}, {9, 9, 9, -1})});
    m_host.Refresh();

    const CHostWorld& world = m_host.m_script.m_world;
    // The counts are asserted first because the GetAt calls below rely on them.
    ASSERT_EQ(Plugin().m_playerList1.GetCount(), 2);
    ASSERT_EQ(Plugin().m_playerList2.GetCount(), 1);
    ASSERT_EQ(Plugin().m_flagList.GetCount(), 2);
    // Both vectors run through list 1 and then list 2, so index i names the same player in each.
    // The pointers lead into the script's world, which must not be replaced while they are in use.
    const std::vector<const CPlayerData*> expected = {&world.Players(0)[0], &world.Players(0)[1],
                                                      &world.Players(1)[0]};
    const std::vector<const CPlayer*> stored = {
        Plugin().m_playerList1.GetAt(0), Plugin().m_playerList1.GetAt(1), Plugin().m_playerList2.GetAt(0)};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i]->m_id, expected[i]->m_id);
        EXPECT_EQ(stored[i]->m_scalar, expected[i]->m_scalar);
        ExpectVector(stored[i]->m_vec1, expected[i]->m_vec1);
        ExpectVector(stored[i]->m_vec2, expected[i]->m_vec2);
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const CFlag& flag = *Plugin().m_flagList.GetAt(k);
        EXPECT_EQ(flag.m_id, world.Flags()[k].m_id);
        ExpectVector(flag.m_vec1, world.Flags()[k].m_vec1);
        ExpectVector(flag.m_vec2, world.Flags()[k].m_vec2);
    }
}

TEST_F(WorldRecordsTest, NextRefreshReplacesTheWorld) {
    m_host.m_script.m_world =
        World({Player(1), Player(2), Player(3)}, {Player(4)}, {Flag(5), Flag(6), Flag(7)});
    m_host.Refresh();
    // The same world again: if the refresh appended instead of replacing, the ids would read 1, 2,
    // 3, 1, 2, 3.
    m_host.Refresh();
    EXPECT_EQ(IdsOf(Plugin().m_playerList1), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Plugin().m_flagList.GetCount(), 3);

    // Resetting the whole script also takes away the three flags, so the flag list has to shrink
    // to nothing along with the first player list.
    m_host.m_script = CHostScript{};
    m_host.m_script.m_world = World({}, {Player(9)});
    m_host.Refresh();
    EXPECT_EQ(Plugin().m_playerList1.GetCount(), 0);
    EXPECT_EQ(Plugin().m_playerList1.GetCapacity(), 0) << "an emptied list keeps no block";
    EXPECT_EQ(IdsOf(Plugin().m_playerList2), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(Plugin().m_flagList.GetCapacity(), 0);
}

TEST_F(WorldRecordsTest, FlagVectorsTheHostLeavesAloneAreZero) {
    m_host.m_script.m_world = World({}, {}, {Flag(1, {1, 2, 3, 4}, {5, 6, 7, 8})});
    m_host.Refresh();
    // The first refresh stored non-zero vectors, so values taken over from the old record would
    // show up here as 1 to 8.
    m_host.m_script.m_writeFlagVectors = false;
    m_host.Refresh();
    ASSERT_EQ(Plugin().m_flagList.GetCount(), 1);
    ExpectVector(Plugin().m_flagList.GetAt(0)->m_vec1, {});
    ExpectVector(Plugin().m_flagList.GetAt(0)->m_vec2, {});
}

// The two numbers of a CHostCount are the host's answers to the first and the second call of an
// exchange; an empty one leaves the real count of 3. The usable count is the smaller answer, and
// zero if either is negative: {2, 9} gives 2, {3, 1} gives 1 and {3, -1} gives 0.
struct CCountCase {
    const char* m_name;
    CHostCount m_players1;
    CHostCount m_flags;
    int m_expectedPlayers;
    int m_expectedFlags;
    // One if the first flag count is not positive, else two. FlagsLoweredToZero still needs two,
    // since its zero only arrives with the second answer.
    int m_expectedFlagRequests;
};

void PrintTo(const CCountCase& c, std::ostream* os) { *os << c.m_name; }

class WorldCountCases : public WorldRecordsTest, public ::testing::WithParamInterface<CCountCase> {};

// Counts the host changes between the calls of an exchange, or gives
// negative: never more records than arrays were allocated for, and nothing
// the refresh allocated stays behind but the records and the lists' blocks.
TEST_P(WorldCountCases, RecordsFollowTheUsableCount) {
    const CCountCase& c = GetParam();
    m_host.m_script.m_world = World({Player(1), Player(2), Player(3)}, {}, {Flag(4), Flag(5), Flag(6)});
    m_host.m_script.m_playerCount1 = c.m_players1;
    m_host.m_script.m_flagCount = c.m_flags;

    // Taken after the script is filled, so that the script's own memory stays out of the
    // difference. The lists are still empty at this point, so the refresh has no old records to
    // free.
    const long before = allocation_hook::LiveCount();
    m_host.Refresh();
    const long kept = allocation_hook::LiveCount() - before;

    EXPECT_EQ(Plugin().m_playerList1.GetCount(), c.m_expectedPlayers);
    EXPECT_EQ(Plugin().m_flagList.GetCount(), c.m_expectedFlags);
    int playerRequests = 0;
    int flagRequests = 0;
    for (const CRequest& request : m_host.m_requests) {
        // Each comparison adds 0 or 1. The second player list is empty, so the player requests
        // counted are those of the first list.
        playerRequests += request.m_code == IPC_GET_PLAYER;
        flagRequests += request.m_code == IPC_GET_FLAGS;
    }
    EXPECT_EQ(playerRequests, c.m_expectedPlayers);
    EXPECT_EQ(flagRequests, c.m_expectedFlagRequests);
    // A list with records holds one block and an empty one holds none. AsReported keeps 3 + 3
    // records and 2 blocks, 8 allocations in all; FlagsNegative keeps 3 + 0 and 1, which makes 4.
    const int blocks = (c.m_expectedPlayers > 0) + (c.m_expectedFlags > 0);
    EXPECT_EQ(kept, c.m_expectedPlayers + c.m_expectedFlags + blocks);
}

INSTANTIATE_TEST_SUITE_P(Counts, WorldCountCases,
                         ::testing::Values(CCountCase{"AsReported", {}, {}, 3, 3, 2},
                                           CCountCase{"PlayersRaised", {2, 9}, {}, 2, 3, 2},
                                           CCountCase{"PlayersLowered", {3, 1}, {}, 1, 3, 2},
                                           CCountCase{"PlayersNegative", {-4, std::nullopt}, {}, 0, 3, 2},
                                           CCountCase{"PlayersTurnNegative", {3, -1}, {}, 0, 3, 2},
                                           CCountCase{"FlagsRaised", {}, {2, 7}, 3, 2, 2},
                                           CCountCase{"FlagsLowered", {}, {3, 1}, 3, 1, 2},
                                           CCountCase{"FlagsLoweredToZero", {}, {3, 0}, 3, 0, 2},
                                           CCountCase{"FlagsNegative", {}, {-1, std::nullopt}, 3, 0, 1}),
                         [](const ::testing::TestParamInfo<CCountCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, and each name must be unique within the suite.
                             return std::string(info.param.m_name);
                         });

TEST_F(WorldRecordsTest, RecreatedInstanceStartsEmpty) {
    m_host.m_script.m_world = World({Player(1)}, {}, {Flag(2)});
    m_host.Refresh();
    m_host.Destroy();
    EXPECT_EQ(m_host.Create(), 3);
    // Asserted because Plugin() dereferences the pointer.
    ASSERT_NE(g_pPlugin, nullptr);
    // The callback registered at the start belonged to the destroyed instance, so the new one has
    // to be given its own.
    EXPECT_EQ(Plugin().m_callback, nullptr);
    for (const int capacity : {Plugin().m_playerList1.GetCapacity(), Plugin().m_playerList2.GetCapacity(),
                               Plugin().m_flagList.GetCapacity()})
        EXPECT_EQ(capacity, 0);
}

// Stands outside the fixture because the count must be taken before an instance exists, and the
// fixture's SetUp has already started one.
TEST(WorldRecordsLifetime, DestroyFreesEveryRecord) {
    CFakeHost host(DispatchInProcess);
    host.m_script.m_world = World({Player(1), Player(2)}, {Player(3)}, {Flag(4)});
    const long before = allocation_hook::LiveCount();
    host.Start();
    host.Refresh();
    // Shows that the hook sees the plug-in's allocations. If it counted nothing, the final
    // comparison would pass without proving anything.
    EXPECT_GT(allocation_hook::LiveCount(), before);
    host.Destroy();
    EXPECT_EQ(g_pPlugin, nullptr);
    EXPECT_EQ(allocation_hook::LiveCount(), before);
}

}  // namespace
