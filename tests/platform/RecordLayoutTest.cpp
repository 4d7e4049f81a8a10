// The host and the plug-in hand each other records by address, so their
// images must not depend on the target or on the language the host is
// written in: one pointer per member, nothing else. (The vector image is
// checked beside the world records, in tests/plugin.)
#include <gtest/gtest.h>

#include <cstddef>

#include "skillplanner/ipc.h"
#include "tests/platform/CRecordLayout.h"

namespace {

struct CRecordCase {
    const char* m_name;
    std::size_t m_sizeInCpp;
    std::size_t m_sizeInC;
    std::size_t m_members;
};

TEST(RecordLayout, EveryMemberIsOnePointerWideInCAndCpp) {
    const CRecordLayout c = CRecordLayoutOfC();
    const CRecordCase cases[] = {
        {"CreateArgs", sizeof(CreateArgs), c.m_createArgs, 1},
        {"SetCallbackArgs", sizeof(SetCallbackArgs), c.m_setCallbackArgs, 1},
        {"PlanTextFlagArgs", sizeof(PlanTextFlagArgs), c.m_planTextFlagArgs, 1},
        {"PlanTextArgs", sizeof(PlanTextArgs), c.m_planTextArgs, 1},
        {"StateArgs", sizeof(StateArgs), c.m_stateArgs, 1},
        {"LogArgs", sizeof(LogArgs), c.m_logArgs, 2},
        {"SubmitPlanArgs", sizeof(SubmitPlanArgs), c.m_submitPlanArgs, 1},
        {"PlayerIdsArgs", sizeof(PlayerIdsArgs), c.m_playerIdsArgs, 4},
        {"PlayerKeyArgs", sizeof(PlayerKeyArgs), c.m_playerKeyArgs, 2},
        {"PlayerDataArgs", sizeof(PlayerDataArgs), c.m_playerDataArgs, 3},
        {"FlagListArgs", sizeof(FlagListArgs), c.m_flagListArgs, 4},
    };
    for (const CRecordCase& record : cases) {
        EXPECT_EQ(record.m_sizeInCpp, record.m_members * sizeof(void*)) << record.m_name;
        EXPECT_EQ(record.m_sizeInC, record.m_sizeInCpp) << record.m_name;
    }
}

}  // namespace
