// A signalling NaN that the host writes is stored with its bits unchanged,
// in the scalar, the player vectors and the flag vectors. On 32-bit x86 a
// double that passes through an x87 register comes out quieted, so the host
// here writes its answers with memcpy and the test reads the stored members
// with memcpy; nothing on the way is a double value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/CPlugin.h"
#include "plugin/Dispatch.h"

namespace {

// Signalling NaNs, each with a payload of its own so that a value stored in
// the wrong member shows too; one has the sign bit set.
constexpr std::uint64_t kNan = 0x7ff0000000000001;

// The bits as hex, so that a failure shows which bit changed.
std::string Bits(const double& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    return hex;
}

std::string Hex(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof bits);
    return Bits(value);
}

void WriteBits(double* target, std::uint64_t bits) { std::memcpy(target, &bits, sizeof bits); }

void WriteVector(IPCVector3D* image, std::uint64_t first) {
    WriteBits(&image->x, first);
    WriteBits(&image->y, first + 1);
    WriteBits(&image->z, first + 2);
}

// One player in each list and one flag; the player of the first list gets
// the payloads from 0x10, the second from 0x20, the flag from 0x30.
void IPC_CDECL AnswerWithNans(std::int32_t code, void* wparam, void* lparam) {
    if (code == IPC_GET_PLAYER_IDS) {
        auto* ids = static_cast<PlayerIdsArgs*>(lparam);
        *ids->pCount1 = 1;
        *ids->pCount2 = 1;
        if (ids->pIds1 != nullptr) *ids->pIds1 = 1;
        if (ids->pIds2 != nullptr) *ids->pIds2 = 2;
    } else if (code == IPC_GET_PLAYER) {
        auto* data = static_cast<PlayerDataArgs*>(lparam);
        WriteBits(data->pScalar, 0xfff0000000000005);
        const bool firstList = *static_cast<PlayerKeyArgs*>(wparam)->pFirstList != 0;
        const std::uint64_t base = kNan + (firstList ? 0x10 : 0x20);
        WriteVector(data->pVec1, base);
        WriteVector(data->pVec2, base + 3);
    } else if (code == IPC_GET_FLAGS) {
        auto* flags = static_cast<FlagListArgs*>(lparam);
        *flags->pCount = 1;
        if (flags->pIds == nullptr) return;
        *flags->pIds = 3;
        WriteVector(flags->ppVec1[0], kNan + 0x30);
        WriteVector(flags->ppVec2[0], kNan + 0x33);
    }
}

std::vector<std::string> BitsOf(const Vector3D& v) { return {Bits(v.m_x), Bits(v.m_y), Bits(v.m_z)}; }

std::vector<std::string> Payloads(std::uint64_t first) { return {Hex(first), Hex(first + 1), Hex(first + 2)}; }

TEST(SignallingNan, IsStoredWithItsBitsUnchanged) {
    std::int32_t reply = 0;
    CreateArgs create = {&reply};
    ProcessHostMessage(IPC_CREATE, nullptr, &create);
    SetCallbackArgs callback = {AnswerWithNans};
    ProcessHostMessage(IPC_SET_CALLBACK, &callback, nullptr);
    ProcessHostMessage(IPC_UPDATE_WORLD, nullptr, nullptr);

    const CPlugin& plugin = *g_pPlugin;
    ASSERT_EQ(plugin.m_playerList1.GetCount(), 1);
    ASSERT_EQ(plugin.m_playerList2.GetCount(), 1);
    ASSERT_EQ(plugin.m_flagList.GetCount(), 1);
    for (const CPlayer* player : {plugin.m_playerList1.GetAt(0), plugin.m_playerList2.GetAt(0)}) {
        SCOPED_TRACE(player->m_id);
        const std::uint64_t base = kNan + (player->m_id == 1 ? 0x10 : 0x20);
        EXPECT_EQ(Bits(player->m_scalar), "fff0000000000005");
        EXPECT_EQ(BitsOf(player->m_vec1), Payloads(base));
        EXPECT_EQ(BitsOf(player->m_vec2), Payloads(base + 3));
    }
    const CFlag& flag = *plugin.m_flagList.GetAt(0);
    EXPECT_EQ(BitsOf(flag.m_vec1), Payloads(kNan + 0x30));
    EXPECT_EQ(BitsOf(flag.m_vec2), Payloads(kNan + 0x33));

    // A copy of a vector keeps the bits too.
    const Vector3D copy = flag.m_vec2;
    EXPECT_EQ(BitsOf(copy), Payloads(kNan + 0x33));

    ProcessHostMessage(IPC_DESTROY, nullptr, nullptr);
}

}  // namespace
