// The vector's memory image: what a host writes through IPCVector3D must land
// in the plug-in's Vector3D members, and the object header stays the plug-in's.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "world/Vector3D.h"

namespace {

std::ptrdiff_t OffsetIn(const Vector3D& object, const void* member) {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&object);
}

TEST(VectorLayoutTest, MembersSitWhereTheHeaderSays) {
    const Vector3D v;
    EXPECT_EQ(sizeof(Vector3D), 40u);
    EXPECT_EQ(OffsetIn(v, &v.m_x), 8);
    EXPECT_EQ(OffsetIn(v, &v.m_y), 16);
    EXPECT_EQ(OffsetIn(v, &v.m_z), 24);
    EXPECT_EQ(OffsetIn(v, &v.m_tag), 32);
}

TEST(VectorLayoutTest, HostWritesLandInTheMembers) {
    auto v = std::make_unique<Vector3D>();
    unsigned char header[8];
    std::memcpy(header, v.get(), sizeof header);

    IPCVector3D* image = HostImage(v.get());
    image->x = 1.25;
    image->y = -2.5;
    image->z = 1e-300;
    image->tag = -123456;
    EXPECT_EQ(v->m_x, 1.25);
    EXPECT_EQ(v->m_y, -2.5);
    EXPECT_EQ(v->m_z, 1e-300);
    EXPECT_EQ(v->m_tag, -123456);
    EXPECT_EQ(std::memcmp(header, v.get(), sizeof header), 0);

    // And the other way: what the plug-in holds is what the host reads.
    v->m_y = 7.0;
    v->m_tag = 9;
    EXPECT_EQ(image->y, 7.0);
    EXPECT_EQ(image->tag, 9);

    // Copies carry all four members.
    const Vector3D copy = *v;
    EXPECT_EQ(copy.m_x, 1.25);
    EXPECT_EQ(copy.m_tag, 9);
}

}  // namespace
