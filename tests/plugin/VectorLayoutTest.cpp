// The vector and its image: the plug-in's Vector3D keeps the image's layout,
// and what a host writes into an image is what the plug-in reads from it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "world/Vector3D.h"

namespace {

std::ptrdiff_t OffsetIn(const Vector3D& object, const void* member) {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&object);
}

TEST(VectorLayoutTest, MembersSitWhereTheImageHasThem) {
    const Vector3D v;
    EXPECT_EQ(sizeof(Vector3D), sizeof(IPCVector3D));
    EXPECT_EQ(OffsetIn(v, &v.m_x), 8);
    EXPECT_EQ(OffsetIn(v, &v.m_y), 16);
    EXPECT_EQ(OffsetIn(v, &v.m_z), 24);
    EXPECT_EQ(OffsetIn(v, &v.m_tag), 32);
}

TEST(VectorLayoutTest, ReadsTheFourMembersAndNothingElseOfTheImage) {
    IPCVector3D image;
    // The header and padding bytes as a careless host leaves them.
    std::memset(&image, 0xA5, sizeof image);
    image.x = 1.25;
    image.y = -2.5;
    image.z = 1e-300;
    image.tag = -123456;
    Vector3D v;
    StoreImage(v, image);
    EXPECT_EQ(v.m_x, 1.25);
    EXPECT_EQ(v.m_y, -2.5);
    EXPECT_EQ(v.m_z, 1e-300);
    EXPECT_EQ(v.m_tag, -123456);

    // Copies carry all four members.
    const Vector3D copy = v;
    EXPECT_EQ(copy.m_x, 1.25);
    EXPECT_EQ(copy.m_tag, -123456);
}

}  // namespace
