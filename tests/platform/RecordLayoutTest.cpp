// The host reads and writes the plug-in's records and vectors by address, so
// their memory images must not depend on the target or on the language the
// host is written in: one pointer per record member, and a 40-byte vector
// with its doubles at 8, 16, 24 and its tag at 32.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "CRecordLayout.h"
#include "skillplanner/ipc.h"
#include "world/Vector3D.h"

namespace {

struct RecordCase {
    const char* name;
    std::size_t sizeInCpp;
    std::size_t sizeInC;
    std::size_t members;
};

std::ptrdiff_t OffsetIn(const Vector3D& vector, const void* member) {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&vector);
}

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

TEST(VectorImage, OffsetsAreFixedInCCppAndTheObject) {
    const CRecordLayout c = CRecordLayoutOfC();
    EXPECT_EQ(c.vectorSize, 40u);
    EXPECT_EQ(c.vectorX, 8u);
    EXPECT_EQ(c.vectorY, 16u);
    EXPECT_EQ(c.vectorZ, 24u);
    EXPECT_EQ(c.vectorTag, 32u);
    EXPECT_EQ(sizeof(IPCVector3D), 40u);
    EXPECT_EQ(offsetof(IPCVector3D, x), 8u);
    EXPECT_EQ(offsetof(IPCVector3D, tag), 32u);

    const Vector3D vector;
    EXPECT_EQ(sizeof(Vector3D), 40u);
    EXPECT_EQ(OffsetIn(vector, &vector.m_x), 8);
    EXPECT_EQ(OffsetIn(vector, &vector.m_y), 16);
    EXPECT_EQ(OffsetIn(vector, &vector.m_z), 24);
    EXPECT_EQ(OffsetIn(vector, &vector.m_tag), 32);
}

TEST(VectorImage, HostWritesReachTheMembersAndSpareTheObjectHeader) {
    Vector3D* vector = new Vector3D;
    unsigned char header[8];
    std::memcpy(header, static_cast<void*>(vector), sizeof header);

    IPCVector3D* image = HostImage(vector);
    image->x = 1.5;
    image->y = -2.25;
    image->z = 1e300;
    image->tag = -7;

    EXPECT_EQ(vector->m_x, 1.5);
    EXPECT_EQ(vector->m_y, -2.25);
    EXPECT_EQ(vector->m_z, 1e300);
    EXPECT_EQ(vector->m_tag, -7);
    EXPECT_EQ(std::memcmp(header, static_cast<void*>(vector), sizeof header), 0);
    delete vector;  // through the untouched virtual table
}

}  // namespace
