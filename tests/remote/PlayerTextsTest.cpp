// The plan texts the player hands the plug-in: each known by the judge's
// token while the plug-in may still hand it back, plain copies gone with
// their message, a guard fault marked where the judge reads it.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>

#include "remote/CGuardedTexts.h"
#include "remote/CPlayerTexts.h"
#include "remote/RequestWire.h"
#include "remote/WireValues.h"

namespace {

int g_keys[20];

TEST(PlayerTexts, APlainCopyIsKnownUntilItsMessageEnds) {
    CPlayerTexts texts(false, nullptr);
    texts.BeginMessage();
    const char* copy = texts.HandOver(&g_keys[0], 77, "Kick(\"f\")");
    EXPECT_STREQ(copy, "Kick(\"f\")");
    EXPECT_EQ(texts.TokenOf(copy), 77u);
    EXPECT_EQ(texts.TokenOf(copy + 1), 0u);
    EXPECT_EQ(texts.TokenOf(nullptr), 0u);
    texts.GiveBack(&g_keys[0]);
    // Spoilt, its NUL kept, still known.
    EXPECT_EQ(std::string(copy), std::string(9, '\x7f'));
    EXPECT_EQ(texts.TokenOf(copy), 77u);
    texts.EndMessage();
    EXPECT_EQ(texts.TokenOf(copy), 0u);
}

TEST(PlayerTexts, AMessageEndsOnlyTheCopiesHandedOverInIt) {
    CPlayerTexts texts(false, nullptr);
    texts.BeginMessage();
    const char* outer = texts.HandOver(&g_keys[0], 1, "A");
    texts.BeginMessage();
    const char* inner = texts.HandOver(&g_keys[1], 2, "B");
    texts.EndMessage();
    EXPECT_EQ(texts.TokenOf(inner), 0u);
    EXPECT_EQ(texts.TokenOf(outer), 1u);
    EXPECT_STREQ(outer, "A");
    texts.EndMessage();
    EXPECT_EQ(texts.TokenOf(outer), 0u);
}

TEST(PlayerTexts, ACopyHandedOverAgainUnderItsKeyReplacesTheOld) {
    CPlayerTexts texts(false, nullptr);
    texts.BeginMessage();
    const char* old = texts.HandOver(&g_keys[0], 1, "Kick()");
    const char* fresh = texts.HandOver(&g_keys[0], 2, "Kick(\"g\")");
    EXPECT_EQ(old[0], '\x7f');
    EXPECT_EQ(texts.TokenOf(old), 1u);
    EXPECT_STREQ(fresh, "Kick(\"g\")");
    EXPECT_EQ(texts.TokenOf(fresh), 2u);
    texts.EndMessage();
}

TEST(PlayerTexts, AGuardedCopyIsKnownWhileItsPagesStayNoAccess) {
    CPlayerTexts texts(true, nullptr);
    texts.BeginMessage();
    const char* first = texts.HandOver(&g_keys[0], 100, "Kick(\"f\")");
    EXPECT_STREQ(first, "Kick(\"f\")");
    texts.EndMessage();
    EXPECT_EQ(texts.TokenOf(first), 100u);
    texts.GiveBack(&g_keys[0]);
    EXPECT_EQ(texts.TokenOf(first), 100u);
    for (int i = 1; i <= 16; ++i) {
        texts.HandOver(&g_keys[i], 100u + static_cast<unsigned>(i), "Kick()");
        texts.GiveBack(&g_keys[i]);
    }
    EXPECT_EQ(texts.TokenOf(first), 0u);
}

std::string SlotAnswer(ESlotAnswer what, std::uint64_t token = 0, const std::string& text = "") {
    CWireWriter out;
    out.U8(what);
    if (what == kSlotText) {
        out.U64(token);
        out.Text(text);
    }
    return out.Frame();
}

bool Write(CPackedRequest& packed, const std::string& answer, CPlayerTexts& texts) {
    CWireReader reader(answer);
    return WriteAnswer(packed, reader, texts);
}

// The exchange's copy follows the calls as a host's would: a text handed
// over in an answer so far stays when the whole answer leaves the slot, and
// an acquisition that gets no text gives back the copy held before.
TEST(PlayerTexts, AnAcquisitionWithoutATextGivesTheExchangesCopyBack) {
    CPlayerTexts texts(false, nullptr);
    texts.BeginMessage();
    std::uint8_t acquire = 1;
    const char* slot = nullptr;
    const PlanTextFlagArgs flag{&acquire};
    const PlanTextArgs text{&slot};
    CWireWriter frame;
    CPackedRequest packed;
    ASSERT_TRUE(PackRequest(IPC_GET_ACTION_PLAN, &flag, &text, texts, frame, packed));
    ASSERT_TRUE(Write(packed, SlotAnswer(kSlotText, 9, "Kick(\"g\")"), texts));
    ASSERT_TRUE(Write(packed, SlotAnswer(kSlotUnchanged), texts));
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot, "Kick(\"g\")");
    EXPECT_EQ(texts.TokenOf(slot), 9u);

    CPackedRequest again;
    ASSERT_TRUE(PackRequest(IPC_GET_ACTION_PLAN, &flag, &text, texts, frame, again));
    ASSERT_TRUE(Write(again, SlotAnswer(kSlotUnchanged), texts));
    EXPECT_EQ(slot[0], '\x7f');
    EXPECT_EQ(texts.TokenOf(slot), 9u);

    // An answer that does not fit writes nothing.
    EXPECT_FALSE(Write(again, SlotAnswer(static_cast<ESlotAnswer>(3)), texts));
    EXPECT_FALSE(Write(again, SlotAnswer(kSlotText, 0, "Kick()"), texts));
    EXPECT_FALSE(Write(again, SlotAnswer(kSlotCleared) + '\0', texts));
    EXPECT_NE(slot, nullptr);
    texts.EndMessage();
}

#if !defined(_WIN32)
// The number is stored where the judge reads it, and then the process ends
// with the status that names it.
TEST(PlayerTexts, AGuardFaultIsMarkedBeforeTheProcessEnds) {
    void* shared = mmap(nullptr, sizeof(std::atomic<std::int32_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* mark = new (shared) std::atomic<std::int32_t>(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CPlayerTexts texts(true, mark);
        const char* copy = texts.HandOver(&g_keys[0], 1, "Kick(\"f\")");
        texts.GiveBack(&g_keys[0]);
        const volatile char* late = copy;
        _exit(late[0] == 'K' ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kGuardFaultStatus + 1);
    EXPECT_EQ(mark->load(), 1);
    EXPECT_STREQ(GuardFaultText(mark->load()), "the plug-in read the plan text after giving it back");
    munmap(shared, sizeof(std::atomic<std::int32_t>));
}
#endif

}  // namespace
