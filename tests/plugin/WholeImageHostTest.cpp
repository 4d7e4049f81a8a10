// A C host that copies whole 40-byte structs into the vectors it is handed,
// header bytes included: the plug-in reads x, y, z and tag as usual, and the
// records it keeps and deletes are untouched.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugin/CPlugin.h"
#include "plugin/Dispatch.h"
#include "tests/plugin/InProcessWorld.h"
#include "tests/support/CFakeHost.h"

namespace {

TEST(WholeImageHostTest, PlayersAndFlagsReadAsUsualAndSurviveTheirDeletion) {
    CFakeHost host(DispatchInProcess);
    host.m_script.m_writeWholeVectors = true;
    host.m_script.m_world =
        World({Player(1, 0.5, {1, 2, 3, 4}, {5, 6, 7, 8}), Player(2, 1.5, {-1, -2, -3, -4})},
              {Player(3, 2.5, {}, {9, 10, 11, 12})},
              {Flag(4, {13, 14, 15, 16}, {17, 18, 19, 20}), Flag(5, {}, {21, 22, 23, 24})});
    host.Start();
    // The second refresh deletes the first one's records, the destroy the second's.
    host.Refresh();
    host.Refresh();

    const CHostWorld& world = host.m_script.m_world;
    const CPlugin& plugin = *g_pPlugin;
    ASSERT_EQ(plugin.m_playerList1.GetCount(), 2);
    ASSERT_EQ(plugin.m_playerList2.GetCount(), 1);
    ASSERT_EQ(plugin.m_flagList.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ExpectVector(plugin.m_playerList1.GetAt(i)->m_vec1, world.Players(0)[i].m_vec1);
        ExpectVector(plugin.m_playerList1.GetAt(i)->m_vec2, world.Players(0)[i].m_vec2);
        ExpectVector(plugin.m_flagList.GetAt(i)->m_vec1, world.Flags()[i].m_vec1);
        ExpectVector(plugin.m_flagList.GetAt(i)->m_vec2, world.Flags()[i].m_vec2);
    }
    ExpectVector(plugin.m_playerList2.GetAt(0)->m_vec2, world.Players(1)[0].m_vec2);
    host.Destroy();
    EXPECT_EQ(g_pPlugin, nullptr);
}

}  // namespace
