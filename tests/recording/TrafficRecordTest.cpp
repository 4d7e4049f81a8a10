// The bridge between live requests and the recording's model: what a host
// wrote, read back and served to another plug-in's records, comes back bit
// for bit (signalling NaNs included), never past the room the plug-in made,
// and the judged plug-in side tells apart every member and breach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "recording/TrafficRecord.h"

namespace {

constexpr std::uint64_t kSignallingNaN = 0x7ff0000000000001ULL;
constexpr std::uint64_t kNegativeZero = 0x8000000000000000ULL;

std::uint64_t Bits(const double& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetBits(double& target, std::uint64_t bits) { std::memcpy(&target, &bits, sizeof bits); }

// One refresh's exchanges judged, answered by a host and read back, then
// served into a second set of records: the served records hold what the
// host wrote.
class CWorldExchange : public ::testing::Test {
protected:
    void SetUp() override { m_rules.BeginMessage(IPC_UPDATE_WORLD); }

    bool Judge(std::int32_t code, void* wparam, void* lparam) {
        return JudgePluginSide(m_rules, code, wparam, lparam, m_request, m_side);
    }

    CConversation m_rules;
    CDecodedRequest m_request;
    CRecordedPluginSide m_side;
    CRecordedHostSide m_host;
    CServedTexts m_texts;
};

TEST_F(CWorldExchange, IdsAreReadAndServedWithinTheRoomPresented) {
    std::int32_t counts[2] = {0, 0};
    PlayerIdsArgs call{&counts[0], &counts[1], nullptr, nullptr};
    ASSERT_TRUE(Judge(IPC_GET_PLAYER_IDS, nullptr, &call));
    EXPECT_TRUE(m_side.m_countsOnly);
    counts[0] = 3;
    counts[1] = 2;
    ReadHostSide(m_request, m_side, m_host);
    m_rules.Answered(m_request);
    EXPECT_EQ(m_host.m_counts[0], 3);

    // The plug-in makes room for 3 and 2; the host writes all and lowers the
    // second count to 1: one id of the second list is read.
    std::int32_t ids1[3] = {7, 8, 9};
    std::int32_t ids2[2] = {20, 21};
    call.pIds1 = ids1;
    call.pIds2 = ids2;
    ASSERT_TRUE(Judge(IPC_GET_PLAYER_IDS, nullptr, &call));
    EXPECT_FALSE(m_side.m_countsOnly);
    EXPECT_EQ(m_side.m_presented[0], 3);
    EXPECT_EQ(m_side.m_presented[1], 2);
    counts[1] = 1;
    ReadHostSide(m_request, m_side, m_host);
    EXPECT_EQ(m_host.m_ids[0], (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(m_host.m_ids[1], (std::vector<std::int32_t>{20}));

    // Served to a plug-in that made room for 2 and 1: nothing past them.
    CRecordedHostSide recorded = m_host;
    recorded.m_ids[0] = {1, 2, 3, 4, 5};  // a recording holding more than it should
    std::int32_t live1[3] = {-1, -1, -1};
    std::int32_t live2[2] = {-1, -1};
    std::int32_t liveCounts[2] = {2, 1};
    PlayerIdsArgs liveCall{&liveCounts[0], &liveCounts[1], live1, live2};
    CConversation other;
    CDecodedRequest liveRequest;
    CRecordedPluginSide liveSide;
    JudgePluginSide(other, IPC_GET_PLAYER_IDS, nullptr, &liveCall, liveRequest, liveSide);
    ServeHostSide(liveRequest, liveSide, recorded, m_texts);
    EXPECT_EQ(live1[0], 1);
    EXPECT_EQ(live1[1], 2);
    EXPECT_EQ(live1[2], -1);
    EXPECT_EQ(live2[0], 20);
    EXPECT_EQ(live2[1], -1);
    EXPECT_EQ(liveCounts[0], 3);
    EXPECT_EQ(liveCounts[1], 1);
}

TEST_F(CWorldExchange, PlayerValuesComeBackBitForBit) {
    std::int32_t counts[2] = {1, 0};
    PlayerIdsArgs call{&counts[0], &counts[1], nullptr, nullptr};
    Judge(IPC_GET_PLAYER_IDS, nullptr, &call);
    m_rules.Answered(m_request);
    std::int32_t ids1[1] = {5};
    std::int32_t ids2[1] = {0};
    call.pIds1 = ids1;
    call.pIds2 = ids2;
    Judge(IPC_GET_PLAYER_IDS, nullptr, &call);
    m_rules.Answered(m_request);

    const std::uint8_t first = 1;
    const std::int32_t id = 5;
    PlayerKeyArgs key{&first, &id};
    double scalar = 0;
    IPCVector3D vec1{}, vec2{};
    PlayerDataArgs data{&scalar, &vec1, &vec2};
    ASSERT_TRUE(Judge(IPC_GET_PLAYER, &key, &data));
    EXPECT_TRUE(m_side.m_breaches.empty());
    CRecordedPluginSide fast;
    PlayerPluginSide(1, 5, fast);
    EXPECT_TRUE(SamePluginSide(m_side, fast));

    SetBits(scalar, kSignallingNaN);
    SetBits(vec1.x, kNegativeZero);
    vec1.y = 1.5;
    SetBits(vec2.z, 0x7ff8dead00000000ULL);
    vec1.tag = -4;
    vec2.tag = 9;
    ReadHostSide(m_request, m_side, m_host);
    EXPECT_EQ(m_host.m_scalar, kSignallingNaN);

    double served = 0;
    IPCVector3D served1{}, served2{};
    PlayerDataArgs servedData{&served, &served1, &served2};
    CDecodedRequest liveRequest;
    CRecordedPluginSide liveSide;
    CConversation other;
    JudgePluginSide(other, IPC_GET_PLAYER, &key, &servedData, liveRequest, liveSide);
    ServeHostSide(liveRequest, liveSide, m_host, m_texts);
    EXPECT_EQ(Bits(served), kSignallingNaN);
    EXPECT_EQ(Bits(served1.x), kNegativeZero);
    EXPECT_EQ(Bits(served1.y), Bits(1.5));
    EXPECT_EQ(Bits(served2.z), 0x7ff8dead00000000ULL);
    EXPECT_EQ(served1.tag, -4);
    EXPECT_EQ(served2.tag, 9);
}

TEST_F(CWorldExchange, FlagVectorsAreServedWithinTheRoom) {
    CRecordedHostSide recorded;
    recorded.m_present = true;
    recorded.m_counts[0] = 3;
    recorded.m_ids[0] = {4, 5, 6};
    for (int which = 0; which < 2; ++which) {
        recorded.m_flagVectors[which].resize(3);
        for (int k = 0; k < 3; ++k) recorded.m_flagVectors[which][k].m_tag = 10 * which + k + 1;
    }
    std::int32_t count = 2;
    std::int32_t ids[3] = {0, 0, 0};
    IPCVector3D vectors[6] = {};
    IPCVector3D* ones[3] = {&vectors[0], &vectors[1], &vectors[2]};
    IPCVector3D* twos[3] = {&vectors[3], &vectors[4], &vectors[5]};
    FlagListArgs call{&count, ids, ones, twos};
    Judge(IPC_GET_FLAGS, nullptr, &call);
    EXPECT_EQ(m_side.m_presented[0], 2);
    ServeHostSide(m_request, m_side, recorded, m_texts);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids[1], 5);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(vectors[1].tag, 2);
    EXPECT_EQ(vectors[2].tag, 0);
    EXPECT_EQ(vectors[4].tag, 12);
    EXPECT_EQ(vectors[5].tag, 0);
}

TEST(TrafficRecord, PlanningRequestsJudgedAndTold) {
    CConversation rules;
    rules.BeginMessage(IPC_PLAN_ACTION);
    CDecodedRequest request;
    CRecordedPluginSide side;
    CServedTexts texts;

    const std::uint8_t acquire = 1;
    const char* slot = nullptr;
    PlanTextFlagArgs flag{&acquire};
    PlanTextArgs text{&slot};
    ASSERT_TRUE(JudgePluginSide(rules, IPC_GET_ACTION_PLAN, &flag, &text, request, side));
    CRecordedHostSide recorded;
    recorded.m_present = true;
    recorded.m_text = std::string("Kick(\"f\")\xfe", 10);
    ServeHostSide(request, side, recorded, texts);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(std::string(slot), recorded.m_text);
    // Every text kept stays where it was until the message returns.
    const char* before = slot;
    for (int i = 0; i < 100; ++i) texts.Keep(std::string(i, 'x'));
    EXPECT_EQ(std::string(before), recorded.m_text);
    texts.Release();

    // A submission whose text does not read as commands, then one with a
    // record missing: each breach kept as a text, the second not readable.
    rules = CConversation();
    rules.BeginMessage(IPC_PLAN_ACTION);
    SubmitPlanArgs submit{"insert x"};
    JudgePluginSide(rules, IPC_SUBMIT_PLAN, &submit, nullptr, request, side);
    EXPECT_TRUE(side.m_readable);
    ASSERT_FALSE(side.m_breaches.empty());
    EXPECT_NE(side.m_breaches.back().find("does not parse"), std::string::npos);
    const CRecordedPluginSide badText = side;

    JudgePluginSide(rules, IPC_SUBMIT_PLAN, nullptr, nullptr, request, side);
    EXPECT_FALSE(side.m_readable);
    EXPECT_TRUE(side.m_text.empty());
    EXPECT_FALSE(SamePluginSide(side, badText));

    // Each member tells two sides apart.
    CRecordedPluginSide other = badText;
    other.m_text = "insert y";
    EXPECT_FALSE(SamePluginSide(other, badText));
    other = badText;
    other.m_breaches.back() += ".";
    EXPECT_FALSE(SamePluginSide(other, badText));
    other = badText;
    EXPECT_TRUE(SamePluginSide(other, badText));
}

TEST(TrafficRecord, TextsAreJsonWithEveryValueReadable) {
    CRecordedPluginSide side;
    side.m_code = IPC_LOG;
    side.m_readable = true;
    side.m_kind = 2;
    side.m_text = std::string("a\0\xff\n", 4);
    side.m_breaches = {"the log kind is 3, not 2"};
    const nlohmann::json in = nlohmann::json::parse(PluginSideText(side));
    EXPECT_EQ(in["code"], IPC_LOG);
    EXPECT_EQ(in["kind"], 2);
    EXPECT_TRUE(in["text"].is_object());  // not UTF-8: the bytes form
    EXPECT_EQ(in["breaches"][0], "the log kind is 3, not 2");

    CRecordedPluginSide player;
    PlayerPluginSide(1, 5, player);
    CRecordedHostSide host;
    host.m_present = true;
    host.m_scalar = kSignallingNaN;
    host.m_vectors[0].m_bits[0] = Bits(0.1);
    host.m_vectors[0].m_bits[1] = kNegativeZero;
    host.m_vectors[1].m_null = true;
    std::string text;
    AppendHostSideText(text, player, host);
    const nlohmann::json out = nlohmann::json::parse(text);
    EXPECT_EQ(out["scalar"]["bits"], "0x7ff0000000000001");
    EXPECT_EQ(out["vec1"][0].get<double>(), 0.1);
    EXPECT_TRUE(std::signbit(out["vec1"][1].get<double>()));
    EXPECT_TRUE(out["vec2"].is_null());
}

}  // namespace
