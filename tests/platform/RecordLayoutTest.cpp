// The host and the plug-in hand each other records by address, so their
// images must not depend on the target or on the language the host is
// written in: one pointer per member, nothing else. (The vector image is
// checked beside the world records, in tests/plugin.)
#include <gtest/gtest.h>

#include <cstddef>

#include "CRecordLayout.h"
#include "skillplanner/ipc.h"

namespace {

struct RecordCase {
    const char* name;
    std::size_t sizeInCpp;
    std::size_t sizeInC;
    std::size_t members;
};

TEST(RecordLayout, EveryMemberIsOnePointerWideInCAndCpp) {
    const CRecordLayout c = CRecordLayoutOfC();
    const RecordCase cases[] = {
        {"CreateArgs", sizeof(CreateArgs), c.createArgs, 1},
        {"SetCallbackArgs", sizeof(SetCallbackArgs), c.setCallbackArgs, 1},
        {"PlanTextFlagArgs", sizeof(PlanTextFlagArgs), c.planTextFlagArgs, 1},
        {"PlanTextArgs", sizeof(PlanTextArgs), c.planTextArgs, 1},
        {"StateArgs", sizeof(StateArgs), c.stateArgs, 1},
        {"LogArgs", sizeof(LogArgs), c.logArgs, 2},
        {"SubmitPlanArgs", sizeof(SubmitPlanArgs), c.submitPlanArgs, 1},
        {"PlayerIdsArgs", sizeof(PlayerIdsArgs), c.playerIdsArgs, 4},
        {"PlayerKeyArgs", sizeof(PlayerKeyArgs), c.playerKeyArgs, 2},
        {"PlayerDataArgs", sizeof(PlayerDataArgs), c.playerDataArgs, 3},
        {"FlagListArgs", sizeof(FlagListArgs), c.flagListArgs, 4},
    };
    for (const RecordCase& record : cases) {
        EXPECT_EQ(record.sizeInCpp, record.members * sizeof(void*)) << record.name;
        EXPECT_EQ(record.sizeInC, record.sizeInCpp) << record.name;
    }
}

}  // namespace
