// The bounds of the request wire, and frames no player of ours writes: each
// is refused, or taken without handing the host anything but the judge's own
// memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "remote/RequestWire.h"
#include "remote/WireValues.h"

namespace {

struct CRebuilt {
    bool m_taken = false;
    std::int32_t m_code = 0;
    void* m_wparam = nullptr;
    void* m_lparam = nullptr;
};

CRebuilt Rebuild(CStandIns& standIns, const std::string& frame) {
    CRebuilt rebuilt;
    CWireReader reader(frame);
    rebuilt.m_taken = standIns.Rebuild(reader, rebuilt.m_code, rebuilt.m_wparam, rebuilt.m_lparam);
    return rebuilt;
}

std::string Pack(std::int32_t code, const void* wparam, const void* lparam, bool* whole = nullptr) {
    CPlayerTexts texts(false, nullptr);
    CWireWriter out;
    CPackedRequest packed;
    const bool packedWhole = PackRequest(code, wparam, lparam, texts, out, packed);
    if (whole != nullptr) *whole = packedWhole;
    return out.Frame();
}

TEST(WireBounds, ATextAtTheBoundCrossesAndOneByteMoreIsRefused) {
    for (const std::size_t size : {kMaxWireText, kMaxWireText + 1}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'k');
        const SubmitPlanArgs args{text.c_str()};
        bool whole = false;
        const std::string frame = Pack(IPC_SUBMIT_PLAN, &args, nullptr, &whole);
        EXPECT_EQ(whole, size == kMaxWireText);
        EXPECT_LE(frame.size(), kMaxWireText + 64);
        CStandIns standIns;
        const CRebuilt rebuilt = Rebuild(standIns, frame);
        ASSERT_EQ(rebuilt.m_taken, size == kMaxWireText);
        if (rebuilt.m_taken) {
            EXPECT_EQ(static_cast<const SubmitPlanArgs*>(rebuilt.m_wparam)->pszText, text);
        }
    }
}

// A room above the bound: the player reads none of the array, the judge
// refuses the frame.
TEST(WireBounds, ARoomAboveTheBoundIsNeitherReadNorTaken) {
    std::int32_t count = static_cast<std::int32_t>(kMaxWireEntries + 1);
    std::int32_t ids[2] = {0, 0};
    const PlayerIdsArgs args{&count, &count, ids, ids};
    bool whole = true;
    const std::string frame = Pack(IPC_GET_PLAYER_IDS, nullptr, &args, &whole);
    EXPECT_FALSE(whole);
    EXPECT_LT(frame.size(), 100u);
    CStandIns standIns;
    EXPECT_FALSE(Rebuild(standIns, frame).m_taken);

    // At the bound it crosses, and its answer carries the room.
    std::vector<std::int32_t> room(kMaxWireEntries, 5);
    count = static_cast<std::int32_t>(kMaxWireEntries);
    const PlayerIdsArgs atBound{&count, nullptr, room.data(), nullptr};
    const std::string big = Pack(IPC_GET_PLAYER_IDS, nullptr, &atBound, &whole);
    EXPECT_TRUE(whole);
    EXPECT_LE(big.size(), kMaxFrameBytes);
    const CRebuilt rebuilt = Rebuild(standIns, big);
    ASSERT_TRUE(rebuilt.m_taken);
    EXPECT_EQ(static_cast<PlayerIdsArgs*>(rebuilt.m_lparam)->pIds1[kMaxWireEntries - 1], 5);
    CWireWriter answer;
    EXPECT_TRUE(standIns.PackAnswer(answer));
    EXPECT_EQ(answer.Frame().size(), 4u + 4u * kMaxWireEntries);
}

// The frame bound holds a flag request at the entry bound: each entry takes
// at most the 78 bytes it allows.
TEST(WireBounds, AFlagEntryTakesAtMostItsShareOfTheFrameBound) {
    constexpr int kEntries = 1000;
    std::vector<IPCVector3D> vectors(2 * kEntries);
    std::vector<IPCVector3D*> pointers[2];
    for (int i = 0; i < kEntries; ++i) {
        pointers[0].push_back(&vectors[static_cast<std::size_t>(2 * i)]);
        pointers[1].push_back(&vectors[static_cast<std::size_t>(2 * i + 1)]);
    }
    std::vector<std::int32_t> ids(kEntries);
    std::int32_t count = 0;
    const FlagListArgs args{&count, ids.data(), pointers[0].data(), pointers[1].data()};
    const std::size_t empty = Pack(IPC_GET_FLAGS, nullptr, &args).size();
    count = kEntries;
    const std::size_t full = Pack(IPC_GET_FLAGS, nullptr, &args).size();
    EXPECT_EQ(full - empty, 78u * kEntries);
    EXPECT_LE(empty, kMaxFrameBytes - 78u * kMaxWireEntries);
}

// Arrays under new keys, again and again: the stand-ins stop at their bound
// and take frames again once the message is over.
TEST(WireBounds, TheStandInsOfOneMessageStopAtTheirBound) {
    const std::uint32_t room = kMaxWireEntries;
    CWireWriter head;
    head.I32(IPC_GET_PLAYER_IDS);
    head.Bool(false);
    PutPointer(head, reinterpret_cast<const void*>(std::uintptr_t{0x1000}));
    PutPointer(head, reinterpret_cast<const void*>(std::uintptr_t{0x2000}));
    head.I32(static_cast<std::int32_t>(room));
    head.Bool(false);
    head.Bool(true);
    CWireWriter tail;
    tail.U32(room);
    for (std::uint32_t i = 0; i < room; ++i) tail.I32(0);
    tail.Bool(false);
    const auto frameFor = [&](std::uint64_t key) {
        CWireWriter middle;
        middle.U64(key);
        return head.Frame() + middle.Frame() + tail.Frame();
    };
    CStandIns standIns;
    const std::size_t most = kMaxStandInBytes / (4u * room);
    for (int message = 0; message < 2; ++message) {
        std::size_t taken = 0;
        while (taken <= most && Rebuild(standIns, frameFor(0x10000 + taken)).m_taken) ++taken;
        EXPECT_LT(taken, most);
        EXPECT_GT(taken, most - 4);
        standIns.Clear();
    }
}

std::string PlanFrame(std::uint8_t acquire, ESlotValue what, std::uint64_t value) {
    CWireWriter out;
    out.I32(IPC_GET_ACTION_PLAN);
    PutPointer(out, reinterpret_cast<const void*>(std::uintptr_t{0x100}));
    PutPointer(out, reinterpret_cast<const void*>(std::uintptr_t{0x200}));
    PutPointer(out, reinterpret_cast<const void*>(std::uintptr_t{0x300}));
    out.U8(acquire);
    PutPointer(out, reinterpret_cast<const void*>(std::uintptr_t{0x400}));
    out.U8(what);
    if (what != kSlotNull) out.U64(value);
    return out.Frame();
}

const char* SlotOf(const CRebuilt& rebuilt) { return *static_cast<PlanTextArgs*>(rebuilt.m_lparam)->ppText; }

// The slot holds the judge's own pointer only for a token the judge issued
// and still knows; anything else is a byte of the judge's that was never
// lent, one per value.
TEST(WireBounds, OnlyATokenTheJudgeIssuedBecomesItsPointer) {
    static const char kTexts[100] = "Kick(\"f\")";
    CStandIns standIns;
    const std::uint64_t forged = KeyOf(&kTexts[1]);
    const CRebuilt first = Rebuild(standIns, PlanFrame(0, kSlotToken, forged));
    ASSERT_TRUE(first.m_taken);
    const char* byte = SlotOf(first);
    EXPECT_NE(byte, &kTexts[1]);
    EXPECT_EQ(*byte, '\0');
    CWireWriter ignored;
    ASSERT_TRUE(standIns.PackAnswer(ignored));
    EXPECT_EQ(SlotOf(Rebuild(standIns, PlanFrame(0, kSlotToken, forged))), byte);
    ASSERT_TRUE(standIns.PackAnswer(ignored));
    const char* foreign = SlotOf(Rebuild(standIns, PlanFrame(0, kSlotForeign, forged)));
    EXPECT_NE(foreign, byte);
    EXPECT_NE(SlotOf(Rebuild(standIns, PlanFrame(0, kSlotForeign, forged + 1))), foreign);
    EXPECT_FALSE(Rebuild(standIns, PlanFrame(0, static_cast<ESlotValue>(3), 0)).m_taken);
    standIns.Clear();

    // Lent in an answer: numbered in the order texts are lent, and known by
    // that number across the message's end, until enough others were lent
    // after it.
    const auto lend = [&standIns](const char* text) {
        const CRebuilt acquire = Rebuild(standIns, PlanFrame(1, kSlotNull, 0));
        *static_cast<PlanTextArgs*>(acquire.m_lparam)->ppText = text;
        CWireWriter answer;
        EXPECT_TRUE(standIns.PackAnswer(answer));
        CWireReader reader(answer.Frame());
        EXPECT_EQ(reader.U8(), kSlotText);
        const std::uint64_t token = reader.U64();
        EXPECT_EQ(reader.Text(kMaxWireText), text);
        EXPECT_TRUE(reader.Complete());
        return token;
    };
    const std::uint64_t firstToken = lend(kTexts);
    standIns.Clear();
    EXPECT_EQ(SlotOf(Rebuild(standIns, PlanFrame(0, kSlotToken, firstToken))), kTexts);
    ASSERT_TRUE(standIns.PackAnswer(ignored));
    std::uint64_t last = firstToken;
    for (int i = 1; i <= 64; ++i) {
        const std::uint64_t token = lend(&kTexts[i]);
        EXPECT_EQ(token, last + 1);
        last = token;
    }
    standIns.Clear();
    EXPECT_EQ(SlotOf(Rebuild(standIns, PlanFrame(0, kSlotToken, last))), &kTexts[64]);
    EXPECT_NE(SlotOf(Rebuild(standIns, PlanFrame(0, kSlotToken, firstToken))), kTexts);
}

// A record a code does not take is a block of nulls of the judge's, and a
// frame read to its end with bytes left over is refused.
TEST(WireBounds, OnlyWhatTheCodeTakesIsRebuilt) {
    std::int32_t state = 4;
    const StateArgs args{&state};
    std::string frame = Pack(0x999, &args, &args);
    CStandIns standIns;
    const CRebuilt unknown = Rebuild(standIns, frame);
    ASSERT_TRUE(unknown.m_taken);
    // One address, one stand-in.
    EXPECT_EQ(unknown.m_wparam, unknown.m_lparam);
    for (void* record : {unknown.m_wparam, unknown.m_lparam}) {
        EXPECT_NE(record, &args);
        EXPECT_EQ(static_cast<StateArgs*>(record)->pState, nullptr);
    }
    CWireWriter answer;
    EXPECT_TRUE(standIns.PackAnswer(answer));
    EXPECT_TRUE(answer.Frame().empty());
    EXPECT_FALSE(standIns.PackAnswer(answer));
    frame = Pack(IPC_GET_STATE, nullptr, &args);
    EXPECT_TRUE(Rebuild(standIns, frame).m_taken);
    EXPECT_FALSE(Rebuild(standIns, frame + '\0').m_taken);
}

}  // namespace
