// The rules of the kit's scripted answers, which every host here answers
// through: the counts announced and the room presented bound what the second
// call of an exchange writes, the plan text is lent and taken back, change
// texts edit the host's plan or are told as defects. Each request is made of
// real records and decoded by the kit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hostkit/ApplyChanges.h"
#include "hostkit/CScriptedAnswers.h"
#include "hostkit/ChangeText.h"

namespace {

// Gives the tests write access to the script that the answers are made from. The inherited
// constructors let a test pass its own plan text keeper or do without one. Script returns a
// reference, so a test can change the script between two requests on the same object.
class CTestAnswers : public CScriptedAnswers {
public:
    using CScriptedAnswers::CScriptedAnswers;
    CAnswerScript& Script() { return m_answerScript; }
};

// Decodes the records and answers them; returns the defects.
std::vector<std::string> Ask(CScriptedAnswers& answers, std::int32_t code, void* wparam, void* lparam) {
    CDecodedRequest request;
    const CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    // An ASSERT cannot be used in a function that returns a value, so the check is repeated as a
    // condition below: an unusable request must not reach Answer.
    EXPECT_TRUE(decoded.m_usable);
    // Holds just what Answer reports; defects found while decoding are not passed on.
    std::vector<std::string> defects;
    if (decoded.m_usable) answers.Answer(request, defects);
    return defects;
}

// Ids start at 10 in the first list, 20 in the second and 30 for flags, so a value written to the
// wrong place is recognised by its number. WorldOf(3, 1, 0) holds players 10, 11 and 12, and
// player 20 in the second list.
CHostWorld WorldOf(int players1, int players2, int flags) {
    CHostWorld world;
    for (int i = 0; i < players1; ++i) world.AddPlayer(0, {10 + i, 0.5 * i, {1, 2, 3, 4}, {5, 6, 7, 8}});
    for (int i = 0; i < players2; ++i) world.AddPlayer(1, {20 + i, 0, {}, {}});
    for (int k = 0; k < flags; ++k) world.AddFlag({30 + k, {1.5, 2.5, 3.5, 9}, {-1, -2, -3, 7}});
    return world;
}

// Differs from the ids and counts these tests expect, so a slot that still holds it was not
// written.
constexpr std::int32_t kUntouched = -77;

// The expected columns follow from the others. The first count is the announced one, or else the
// world's. The ids written are the smallest of the world's players, the first count and the room,
// and none when that is negative. The second count is the changed one, or else the room as
// presented.
struct CIdsCase {
    const char* m_name;
    int m_players;                           // in the first list; the second holds 1
    std::optional<std::int32_t> m_announced;  // the script's, over the world's count
    std::int32_t m_room;                     // the count the second call presents
    std::optional<std::int32_t> m_changed;    // the script's count in the second call
    std::int32_t m_firstCount;               // written by the first call
    int m_written;                           // ids written by the second
    std::int32_t m_secondCount;              // the count after the second
};

TEST(ScriptedAnswers, TheSecondIdCallWritesNoMoreThanAnnouncedNorThanTheRoom) {
    const CIdsCase cases[] = {
        {"the world's count", 3, std::nullopt, 3, std::nullopt, 3, 3, 3},
        {"fewer announced than the world holds", 3, 2, 2, std::nullopt, 2, 2, 2},
        {"more announced than the world holds", 3, 5, 5, std::nullopt, 5, 3, 5},
        {"a room smaller than the count", 3, std::nullopt, 1, std::nullopt, 3, 1, 1},
        {"a room larger than the count", 3, std::nullopt, 6, std::nullopt, 3, 3, 6},
        {"a negative count announced", 3, -2, 4, std::nullopt, -2, 0, 4},
        {"a count changed in the second call", 3, std::nullopt, 3, 1, 3, 3, 1},
        {"a count raised in the second call", 2, std::nullopt, 2, 9, 2, 2, 9},
    };
    // In the case of more announced than held, the first call writes 5 and the plug-in presents a
    // room of 5, but the world has 3 players: ids 10, 11 and 12 are written, slot 3 stays
    // untouched and the count stays 5.
    for (const CIdsCase& c : cases) {
        CHostWorld world = WorldOf(c.m_players, 1, 0);
        CTestAnswers answers;
        answers.Script().m_world = &world;
        answers.Script().m_announced[kPlayers1] = c.m_announced;
        answers.Script().m_changed[kPlayers1] = c.m_changed;
        std::int32_t counts[2] = {kUntouched, kUntouched};
        // Null id pointers make this the first call of the exchange, which asks for the counts
        // alone.
        PlayerIdsArgs args{&counts[0], &counts[1], nullptr, nullptr};
        EXPECT_TRUE(Ask(answers, IPC_GET_PLAYER_IDS, nullptr, &args).empty()) << c.m_name;
        EXPECT_EQ(counts[0], c.m_firstCount) << c.m_name;
        EXPECT_EQ(counts[1], 1) << c.m_name;

        // Eight slots are more than the largest room in the table, 6, so an id written past the
        // room lands in memory the test owns and shows up as a changed slot.
        std::vector<std::int32_t> ids1(8, kUntouched);
        std::int32_t ids2[1] = {kUntouched};
        // Only the first list's room is replaced. The second list keeps the count of 1 that the
        // first call wrote, and so shows that the script's settings for one list leave the other
        // alone.
        counts[0] = c.m_room;
        args.pIds1 = ids1.data();
        args.pIds2 = ids2;
        EXPECT_TRUE(Ask(answers, IPC_GET_PLAYER_IDS, nullptr, &args).empty()) << c.m_name;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ids1[i], i < c.m_written ? 10 + i : kUntouched) << c.m_name << ", id " << i;
        EXPECT_EQ(ids2[0], 20) << c.m_name;
        // A count changed by the script does not limit the ids of the same call: with 3 changed to
        // 1, three ids are still written.
        EXPECT_EQ(counts[0], c.m_secondCount) << c.m_name;
        EXPECT_EQ(counts[1], 1) << c.m_name;
    }
}

// The count announced is the one of the exchange's own first call, not of an
// earlier refresh with a larger world.
TEST(ScriptedAnswers, ARefreshAnnouncesAfreshAndIsHeldToItsOwnCount) {
    CHostWorld large = WorldOf(4, 0, 0);
    CHostWorld small = WorldOf(1, 0, 0);
    CTestAnswers answers;
    std::int32_t counts[2] = {0, 0};
    PlayerIdsArgs first{&counts[0], &counts[1], nullptr, nullptr};
    answers.Script().m_world = &large;
    Ask(answers, IPC_GET_PLAYER_IDS, nullptr, &first);
    ASSERT_EQ(counts[0], 4);
    answers.Script().m_world = &small;
    // Another call with null id pointers starts a new exchange, so the 4 announced before must
    // give way to 1. The record still points at counts, which is overwritten in place.
    Ask(answers, IPC_GET_PLAYER_IDS, nullptr, &first);
    ASSERT_EQ(counts[0], 1);
    // A plug-in that presents the larger room still gets one id.
    counts[0] = 4;
    std::int32_t ids1[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    std::int32_t ids2[1] = {kUntouched};
    PlayerIdsArgs second{&counts[0], &counts[1], ids1, ids2};
    Ask(answers, IPC_GET_PLAYER_IDS, nullptr, &second);
    EXPECT_EQ(ids1[0], 10);
    EXPECT_EQ(ids1[1], kUntouched);
    // The second list is empty in both worlds, so its array must stay as it was even though its
    // pointer is valid.
    EXPECT_EQ(ids2[0], kUntouched);
}

// As with the ids, an announced count replaces the world's 3 and the room limits the second call.
// A null pointer among the vectors adds a further rule: it matters only if its flag would be
// written.
struct CFlagsCase {
    const char* m_name;
    std::optional<std::int32_t> m_announced;
    std::int32_t m_room;
    bool m_nullVector;
    int m_written;
    const char* m_defect;  // empty: none
};

TEST(ScriptedAnswers, TheSecondFlagCallWritesNoMoreThanAnnouncedNorThanTheRoomAndNoneThroughANullVector) {
    const CFlagsCase cases[] = {
        {"the world's count", std::nullopt, 3, false, 3, ""},
        {"fewer announced", 2, 2, false, 2, ""},
        {"a room smaller than the count", std::nullopt, 2, false, 2, ""},
        {"a null vector pointer", std::nullopt, 3, true, 0, "vector pointer 1 is null; no flag written"},
        {"a null vector pointer past the room", std::nullopt, 1, true, 1, ""},
    };
    for (const CFlagsCase& c : cases) {
        CHostWorld world = WorldOf(0, 0, 3);
        CTestAnswers answers;
        answers.Script().m_world = &world;
        answers.Script().m_announced[kFlags] = c.m_announced;
        std::int32_t count = kUntouched;
        FlagListArgs args{&count, nullptr, nullptr, nullptr};
        Ask(answers, IPC_GET_FLAGS, nullptr, &args);
        // The first call reports the script's count if there is one, otherwise the three flags of
        // the world.
        EXPECT_EQ(count, c.m_announced.value_or(3)) << c.m_name;

        std::int32_t ids[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        // Starts zeroed, so a flag that was not written is expected to show x 0.0 and tag 0,
        // against 1.5 and 9 for a written one.
        IPCVector3D vectors[8] = {};
        IPCVector3D* vec1[4] = {&vectors[0], &vectors[1], &vectors[2], &vectors[3]};
        // The null pointer sits in the second array because the loop below reads through every
        // pointer of the first. With a room of 3, index 1 is needed, so not even flag 0 is
        // written; with a room of 1, only index 0 is used and the null is no defect.
        IPCVector3D* vec2[4] = {&vectors[4], c.m_nullVector ? nullptr : &vectors[5], &vectors[6], &vectors[7]};
        count = c.m_room;
        // The arrays turn the same record into the second call. It must go to the same answers
        // object, which is held to the count announced in the first.
        args = {&count, ids, vec1, vec2};
        const std::vector<std::string> defects = Ask(answers, IPC_GET_FLAGS, nullptr, &args);
        // Comparing the whole list also catches a second, unexpected defect.
        EXPECT_EQ(defects, std::string(c.m_defect).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.m_defect})
            << c.m_name;
        for (int k = 0; k < 4; ++k) {
            const bool written = k < c.m_written;
            EXPECT_EQ(ids[k], written ? 30 + k : kUntouched) << c.m_name << ", flag " << k;
            EXPECT_EQ(vec1[k]->x, written ? 1.5 : 0.0) << c.m_name << ", flag " << k;
            EXPECT_EQ(vec1[k]->tag, written ? 9 : 0) << c.m_name << ", flag " << k;
        }
        EXPECT_EQ(count, c.m_room) << c.m_name;
    }
}

// Players in the order given, a list that holds an id twice included; an id
// the host did not give gets zeros.
TEST(ScriptedAnswers, PlayersComeInTheOrderGivenAndAStrangerGetsZeros) {
    // Id 5 is there twice with different scalars, so the answers show which of the two entries was
    // used. Each player's scalar equals the x of its first vector, which lets one expected number
    // check both.
    CHostWorld world;
    world.AddPlayer(0, {5, 1.0, {1, 0, 0, 1}, {}});
    world.AddPlayer(0, {5, 2.0, {2, 0, 0, 1}, {}});
    world.AddPlayer(0, {6, 3.0, {3, 0, 0, 1}, {}});
    CTestAnswers answers;
    answers.Script().m_world = &world;
    const struct {
        std::int32_t m_id;
        double m_scalar;
    } asked[] = {{5, 1.0}, {5, 2.0}, {6, 3.0}, {6, 3.0}, {5, 1.0}, {99, 0.0}};
    // All requests go to one object, because an answer depends on those before it. Asking for 5
    // twice gives 1.0 and then 2.0; a repeated 6 has no second entry and gives 3.0 again; a later
    // 5 starts over at 1.0.
    for (const auto& a : asked) {
        std::uint8_t first = 1;
        std::int32_t id = a.m_id;
        // Starts at -1.0, as does vec1.x, so the zeros expected for id 99 prove that the records
        // were written and not merely left alone.
        double scalar = -1.0;
        IPCVector3D vec1 = {};
        IPCVector3D vec2 = {};
        vec1.x = -1.0;
        PlayerKeyArgs key{&first, &id};
        PlayerDataArgs data{&scalar, &vec1, &vec2};
        Ask(answers, IPC_GET_PLAYER, &key, &data);
        EXPECT_EQ(scalar, a.m_scalar) << "id " << a.m_id;
        EXPECT_EQ(vec1.x, a.m_scalar) << "id " << a.m_id;
    }
}

// Records what the answers ask of the plan texts' keeper.
class CRecordingLender : public CPlanTextLender {
public:
    const char* Lend(const CDecodedRequest&, std::string_view text) override {
        m_calls.push_back("lend " + std::string(text));
        // The view need not end in a zero byte, so the text is copied into a string before its
        // pointer is handed out. That pointer holds until the next Lend or the end of this object.
        m_copy = std::string(text);
        return m_copy.c_str();
    }
    void TakeBack(const CDecodedRequest&) override { m_calls.push_back("take back"); }
    void Drop(const CDecodedRequest&) override { m_calls.push_back("drop"); }
    void BeginMessage() override { m_calls.push_back("begin"); }
    void EndMessage() override { m_calls.push_back("end"); }

    std::vector<std::string> m_calls;
    std::string m_copy;
};

// What the slot holds after the first call.
enum class ESlotAfter { kCopy, kNull, kAsSet };

// Pairs each kind of scripted plan text with what the plug-in finds in its slot and what the
// keeper is asked to do. A null or unwritten text lends nothing, and the keeper is told to drop
// instead.
struct CPlanTextCase {
    EPlanText m_planText;
    ESlotAfter m_slot;
    const char* m_lent;  // the keeper's call in the first call
};

TEST(ScriptedAnswers, ThePlanTextIsLentAndTakenBackWithinItsMessage) {
    const CPlanTextCase cases[] = {
        {EPlanText::kPlan, ESlotAfter::kCopy, "lend A(\"1\")"},
        {EPlanText::kGiven, ESlotAfter::kCopy, "lend given"},
        {EPlanText::kNull, ESlotAfter::kNull, "drop"},
        {EPlanText::kUnwritten, ESlotAfter::kAsSet, "drop"},
    };
    for (const CPlanTextCase& c : cases) {
        CHostPlan plan;
        plan.Insert(0, {"A", {"1"}});
        // Declared before the answers that use it, so it is destroyed after them.
        CRecordingLender lender;
        CTestAnswers answers(lender);
        answers.Script().m_planText = c.m_planText;
        answers.Script().m_plan = &plan;
        answers.Script().m_text = "given";
        const char placeholder[] = "the plug-in's";
        // The slot starts with an address of the test's own, which tells a slot left unwritten
        // from one set to null.
        const char* text = placeholder;
        std::uint8_t acquire = 1;
        PlanTextFlagArgs flag{&acquire};
        PlanTextArgs slot{&text};
        answers.MessageBegan();
        Ask(answers, IPC_GET_ACTION_PLAN, &flag, &slot);
        // These are addresses, not contents: the plug-in must receive the very pointer that the
        // keeper lent.
        const char* expected = c.m_slot == ESlotAfter::kCopy   ? lender.m_copy.c_str()
                               : c.m_slot == ESlotAfter::kNull ? nullptr
                                                               : placeholder;
        EXPECT_EQ(text, expected) << c.m_lent;
        // The same request with the flag at 0 gives the text back. The records point at these
        // locals, so they need no rebuilding.
        acquire = 0;
        Ask(answers, IPC_GET_ACTION_PLAN, &flag, &slot);
        answers.MessageEnded();
        // The full list fixes the order too: the keeper hears the message begin before the first
        // call and end after the second. It is asked to take back in all four cases, even where
        // nothing was lent.
        EXPECT_EQ(lender.m_calls, (std::vector<std::string>{"begin", c.m_lent, "take back", "end"})) << c.m_lent;
    }
}

struct CChangeCase {
    EPlanText m_planText;
    const char* m_change;
    const char* m_plan;    // afterwards
    const char* m_defect;  // empty: none
};

TEST(ScriptedAnswers, ChangeTextsEditTheHostsPlanOrAreToldAsDefects) {
    const CChangeCase cases[] = {
        {EPlanText::kPlan, "insert -1 Kick(\"f\")", "A(), Kick(\"f\")", ""},
        {EPlanText::kPlan, "", "A()", ""},
        {EPlanText::kPlan, "insert -1 Kick(f)",
         "A()", "the change text does not parse at byte 15 (counted from 0): expected '\"' opening a value; plan "
         "left as it was"},
        {EPlanText::kPlan, "insert 0 B(), set 5 K()", "A()", "command 2: set 5 outside a plan of 2 skills; plan left as it was"},
        // A given text is not the host's plan: read, not applied.
        {EPlanText::kGiven, "insert -1 Kick(\"f\")", "A()", ""},
        {EPlanText::kGiven, "clear,", "A()",
         "the change text does not parse at byte 5 (counted from 0): expected ', ' or the end of the text after a "
         "command; plan left as it was"},
    };
    // Each case starts from a fresh plan of one skill, A(). In "insert 0 B(), set 5 K()" the first
    // command would make two skills and the second then points outside them, so the whole text is
    // dropped and A() remains. Commands are counted from 1 in the defect, bytes from 0: in "insert
    // -1 Kick(f)" the f is byte 15.
    for (const CChangeCase& c : cases) {
        CHostPlan plan;
        plan.Insert(0, {"A", {}});
        CTestAnswers answers;
        answers.Script().m_planText = c.m_planText;
        answers.Script().m_plan = &plan;
        SubmitPlanArgs submit{c.m_change};
        const std::vector<std::string> defects = Ask(answers, IPC_SUBMIT_PLAN, &submit, nullptr);
        // Checked for defective texts as well, since a change that fails must leave no part of
        // itself in the plan.
        EXPECT_EQ(plan.ToText(), c.m_plan) << c.m_change;
        EXPECT_EQ(defects, std::string(c.m_defect).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.m_defect})
            << c.m_change;
    }
}

}  // namespace
