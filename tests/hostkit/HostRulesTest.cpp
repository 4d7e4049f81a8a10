#include "hostkit/HostRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

CHostPlan PlanOf(const std::string& text) {
    CHostPlan plan;
    // The plan is an output of the judgement, so one call both reads the text and tells whether it
    // could be read.
    const CRuleVerdict verdict = JudgePlanTextReadable(text, plan);
    EXPECT_TRUE(verdict.m_kept) << text << ": " << verdict.m_what;
    return plan;
}

TEST(PlanText, ReadsSkillTextsExactlyWhateverStandsBetweenThem) {
    struct CCase {
        const char* m_text;
        const char* m_skills;  // the plan's own text form
    };
    // Blanks, line ends and commas between skills are dropped, and skills may follow each other
    // with nothing between them. ToText then writes one normal form, with a comma and a blank
    // between skills.
    const CCase cases[] = {
        {"", ""},
        {" ,\n ", ""},
        {"Kick(\"f\"), GoToPoint(\"1\", \"2\")", "Kick(\"f\"), GoToPoint(\"1\", \"2\")"},
        {"Kick(\"f\")GoToPoint()\n\nStandUp(\"x\"), ", "Kick(\"f\"), GoToPoint(), StandUp(\"x\")"},
        // White space and ", " inside values are the value's: the plug-in's
        // own reader would drop the blanks.
        {"Kick(\" a, b \", \"say \"\"hi\"\"\")", "Kick(\" a, b \", \"say \"\"hi\"\"\")"},
    };
    for (const CCase& c : cases) EXPECT_EQ(PlanOf(c.m_text).ToText(), c.m_skills) << c.m_text;
}

// The scan reads as the parse does and says where each skill text stands.
TEST(PlanText, ScanFindsTheSkillTextsTheParseReads) {
    const char* const texts[] = {"", " ,\n ", "Kick(\"f\"), GoToPoint(\"1\", \"2\")", "Kick(\"f\")GoToPoint()\n\nStandUp(\"x\"), ",
                                 "Kick(\" a, b \", \"say \"\"hi\"\"\")", "Kick(\"f\"", "Kick(\"f), GoToPoint()", "Kick(f)"};
    for (const std::string text : texts) {
        const CPlanParse parse = ParsePlanText(text);
        std::vector<CTextSpan> spans;
        CParseError error;
        ASSERT_EQ(ScanPlanText(text, spans, error), parse.m_ok) << text;
        if (!parse.m_ok) {
            EXPECT_EQ(error.m_position, parse.m_error.m_position) << text;
            EXPECT_TRUE(spans.empty());
            continue;
        }
        ASSERT_EQ(spans.size(), parse.m_skills.size()) << text;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(text.substr(spans[i].m_begin, spans[i].m_length), FormatSkill(parse.m_skills[i])) << text;
        }
    }
}

TEST(PlanText, ReportsWhereItStoppedReading) {
    const char* const texts[] = {"Kick(\"f\"", "Kick(\"f), GoToPoint()", "Kick \"f\"", "Kick(f)"};
    for (const char* text : texts) {
        // Starts with one skill, so that a count of 0 afterwards shows that the failed read
        // emptied the plan.
        CHostPlan plan = PlanOf("Kick()");
        const CRuleVerdict verdict = JudgePlanTextReadable(text, plan);
        EXPECT_FALSE(verdict.m_kept) << text;
        EXPECT_EQ(verdict.m_rule, EHostRule::kPlanTextReadable);
        EXPECT_NE(verdict.m_what.find("at byte"), std::string::npos) << verdict.m_what;
        EXPECT_EQ(plan.GetCount(), 0) << "a plan that did not read holds nothing";
    }
}

// A host's plan after one change text, right and wrong, against the kit's
// plan rules.
TEST(JudgeChange, HoldsTheHostToThePlanRules) {
    struct CCase {
        const char* m_before;
        const char* m_change;
        const char* m_after;
        bool m_kept;
    };
    // For insert 0 Kick("x, y"), delete -1 on Kick("a"), the insert gives two skills, the delete
    // takes the last, and Kick("x, y") remains. For bogus, even an emptied plan is not held
    // against the host.
    const CCase cases[] = {
        {"Kick(\"f\")", "set 0 GoToPoint(\"1\", \"2\")", "Kick(\"1\", \"2\")", true},
        {"Kick(\"f\")", "set 0 GoToPoint(\"1\", \"2\")", "GoToPoint(\"1\", \"2\")", false},  // replaced the skill
        {"Kick(\"a\"), Kick(\"b\")", "insert -1 Kick(\"c\")", "Kick(\"a\"), Kick(\"b\"), Kick(\"c\")", true},
        {"Kick(\"a\"), Kick(\"b\")", "insert -1 Kick(\"c\")", "Kick(\"c\"), Kick(\"a\"), Kick(\"b\")", false},
        {"Kick(\"a\"), Kick(\"b\")", "insert 9 Kick(\"c\")", "Kick(\"a\"), Kick(\"b\"), Kick(\"c\")", true},
        {"Kick(\"a\"), Kick(\"b\")", "delete 2", "Kick(\"a\"), Kick(\"b\")", true},
        {"Kick(\"a\"), Kick(\"b\")", "delete 2", "Kick(\"a\")", false},  // took the last for a past-the-end index
        {"Kick(\"a\"), Kick(\"b\")", "delete -1", "Kick(\"a\")", true},
        {"Kick(\"a\")", "insert 0 Kick(\"x, y\"), delete -1", "Kick(\"x, y\")", true},
        {"Kick(\"a\")", "insert 0 Kick(\"x, y\"), delete -1", "Kick(\"a\")", false},  // split inside the value
        {"Kick(\"a\")", "clear, insert 0 Kick()", "Kick()", true},
        // The submitter's own fault (no parse, a set outside the plan) is not
        // the host's.
        {"Kick(\"a\")", "set 5 Kick()", "Kick(\"a\")", true},
        {"Kick(\"a\")", "bogus", "", true},
    };
    for (const CCase& c : cases) {
        const CRuleVerdict verdict = JudgeChange(PlanOf(c.m_before), c.m_change, PlanOf(c.m_after));
        EXPECT_EQ(verdict.m_kept, c.m_kept) << c.m_change << " -> " << c.m_after << ": " << verdict.m_what;
        // A text is given exactly when the rule was broken.
        EXPECT_EQ(verdict.m_what.empty(), c.m_kept);
    }
}

// A skill that differs is told as the skill; a count that differs as the
// count.
TEST(JudgeChange, TellsACountApartFromASkill) {
    const CHostPlan before = PlanOf("Kick(\"a\"), Kick(\"b\"), Kick(\"c\"), Kick(\"d\")");
    EXPECT_EQ(JudgeChange(before, "insert 4 GoToPoint(\"1\")",
                          PlanOf("Kick(\"a\"), Kick(\"b\"), Kick(\"c\"), Kick(\"d\"), Kick(\"f\")"))
                  .m_what,
              "after \"insert 4 GoToPoint(\"1\")\" skill 4 is Kick(\"f\"), not GoToPoint(\"1\")");
    EXPECT_EQ(JudgeChange(before, "delete 0", before).m_what,
              "after \"delete 0\" the plan became 4 skills, not 3; at index 0 stands Kick(\"a\"), not Kick(\"b\")");
}

TEST(JudgeChange, ShortensLongValuesInWhatItTells) {
    const std::string big(70000, 'v');
    const CRuleVerdict verdict = JudgeChange(PlanOf(""), "insert 0 Kick(\"" + big + "\")", PlanOf(""));
    ASSERT_FALSE(verdict.m_kept);
    EXPECT_LT(verdict.m_what.size(), 400u);
    EXPECT_NE(verdict.m_what.find("(70000 bytes)"), std::string::npos) << verdict.m_what;
    EXPECT_EQ(FormatVerdict("value-64k", ERuleClass::kFail, verdict, "x").compare(0, 16, "FAIL value-64k: "), 0);
}

TEST(Markers, OneMistakeBreaksOneRule) {
    IPCVector3D vector{};
    FillMarker(vector);
    // Wholly unwritten is the record's rule, not the vector's.
    EXPECT_TRUE(JudgeVectorWritten(vector, "v").m_kept);
    vector.x = 0.0;
    vector.z = -1.5;
    EXPECT_EQ(JudgeVectorWritten(vector, "flag 0's first vector").m_what,
              "the host left y, tag of flag 0's first vector unwritten");
    vector.y = 2.0;
    vector.tag = 0;
    EXPECT_TRUE(JudgeVectorWritten(vector, "v").m_kept);
    for (const unsigned char byte : vector.reserved) EXPECT_EQ(byte, 0) << "the reserved bytes are no member";

    // A host whose record lacks the reserved bytes writes x, y, z and tag 8
    // bytes early: told as the layout it got wrong, not as a tag forgotten.
    struct CShortVector {
        double x, y, z;
        std::int32_t tag;
    };
    IPCVector3D shifted{};
    FillMarker(shifted);
    const CShortVector written{1.5, -2.0, 0.25, 7};
    std::memcpy(&shifted, &written, offsetof(CShortVector, tag) + sizeof written.tag);
    const std::string what = JudgeVectorWritten(shifted, "flag 0's first vector").m_what;
    EXPECT_EQ(what.rfind("the host wrote flag 0's first vector 8 bytes early", 0), 0u) << what;
    EXPECT_NE(what.find("x starts at byte 8"), std::string::npos) << what;

    double scalar = MarkerDouble();
    IPCVector3D vec1{};
    IPCVector3D vec2{};
    FillMarker(vec1);
    FillMarker(vec2);
    PlayerDataArgs data{&scalar, &vec1, &vec2};
    EXPECT_EQ(JudgePlayerWritten(data, "player 7").m_what, "the host left player 7's scalar unwritten");
    scalar = std::nan("");  // any NaN but the marker's bits is a value written
    EXPECT_EQ(JudgePlayerWritten(data, "player 7").m_what, "the host left player 7's first vector unwritten");
    vec1.tag = 1;  // written in part: the vector's rule
    EXPECT_EQ(JudgePlayerWritten(data, "player 7").m_what, "the host left player 7's second vector unwritten");
    vec2 = vector;
    EXPECT_TRUE(JudgePlayerWritten(data, "player 7").m_kept);

    std::int32_t count = 2;
    std::int32_t ids[] = {5, kMarkerInt};
    IPCVector3D* vectors[] = {&vector, &vector};
    FlagListArgs flags{&count, ids, vectors, vectors};
    EXPECT_EQ(JudgeFlagsWritten(flags, 2).m_what, "the host left flag 1's id unwritten (of 2 flags)");
    EXPECT_TRUE(JudgeFlagsWritten(flags, 1).m_kept);
    vectors[0] = &vec1;
    vec1 = IPCVector3D{};
    FillMarker(vec1);
    EXPECT_EQ(JudgeFlagsWritten(flags, 1).m_what, "the host left flag 0's first vector unwritten (of 1 flags)");

    EXPECT_FALSE(JudgeStateAnswered(kMarkerInt).m_kept);
    EXPECT_TRUE(JudgeStateAnswered(0).m_kept);
}

TEST(WorldAnswers, CountsAndIds) {
    const std::int32_t first[] = {2, 1};
    const std::int32_t raised[] = {2, 3};
    EXPECT_TRUE(JudgeCountsAgree(first, first, 2).m_kept);
    EXPECT_EQ(JudgeCountsAgree(first, raised, 2).m_what,
              "the second IPC_GET_PLAYER_IDS call changed the count of the second list from 1 to 3");
    const std::int32_t flags[] = {1};
    const std::int32_t moreFlags[] = {2};
    EXPECT_EQ(JudgeCountsAgree(flags, moreFlags, 1).m_what, "the second IPC_GET_FLAGS call changed the count from 1 to 2");

    const std::int32_t unwritten[] = {2, kMarkerInt};
    EXPECT_FALSE(JudgeCountsWritten(unwritten, 2).m_kept);
    const std::int32_t negative[] = {-1};
    EXPECT_EQ(JudgeNegativeCounts(negative, 1).m_what, "the host gave the count of -1 in the first IPC_GET_FLAGS call");
    const std::int32_t negativeSecond[] = {0, -2};
    EXPECT_EQ(JudgeNegativeCounts(negativeSecond, 2).m_what,
              "the host gave the count of the second list of -2 in the first IPC_GET_PLAYER_IDS call");
    EXPECT_EQ(HostRuleInfo(EHostRule::kNegativeCounts).m_class, ERuleClass::kWarn);

    const std::int32_t ids1[] = {4, 7, 4};
    const std::int32_t ids2[] = {9, 7};
    EXPECT_EQ(JudgeDuplicateIds(ids1, 3, ids2, 0).m_what, "id 4 stands twice in the first list");
    EXPECT_EQ(JudgeDuplicateIds(ids1, 2, ids2, 2).m_what, "id 7 stands in both lists");
    EXPECT_TRUE(JudgeDuplicateIds(ids1, 2, ids2, 1).m_kept);

    const std::int32_t partly[] = {4, kMarkerInt};
    EXPECT_EQ(JudgeIdsWritten(partly, 2, "the first list").m_what, "id 1 of the first list (of 2) was left unwritten");
    EXPECT_TRUE(JudgeIdsWritten(partly, 1, "the first list").m_kept);
}

TEST(PlanTextExchange, TerminatedAndUnchanged) {
    const char text[] = {'K', 'i', 'c', 'k', '(', ')', '\0'};
    std::size_t length = 99;
    EXPECT_TRUE(JudgePlanTextTerminated(text, sizeof text, length).m_kept);
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(JudgePlanTextTerminated(text, 6, length).m_kept);
    EXPECT_TRUE(JudgePlanTextTerminated(nullptr, 6, length).m_kept);

    char held[] = "Kick(\"a\")";
    const std::string copy = held;
    EXPECT_TRUE(JudgePlanTextUnchanged(copy, held, held).m_kept);
    held[6] = 'b';
    EXPECT_EQ(JudgePlanTextUnchanged(copy, held, held).m_what, "byte 6 (counted from 0) of the plan text changed before the flag-0 call");
    held[6] = 'a';
    held[3] = '\0';  // shortened: found at the NUL, nothing read behind it
    EXPECT_FALSE(JudgePlanTextUnchanged(copy, held, held).m_kept);
    EXPECT_FALSE(JudgePlanTextUnchanged(copy, copy.c_str(), held).m_kept);
}

// Collects the broken rules' names of one message.
std::string Broken(CMessageRules& rules, std::int32_t msg, const void* wparam = nullptr, const void* lparam = nullptr) {
    std::vector<CRuleVerdict> verdicts;
    rules.OnMessage(msg, wparam, lparam, verdicts);
    std::string names;
    for (const CRuleVerdict& verdict : verdicts) {
        // A blank follows each name, the last one too, so the expected texts end in one.
        if (!verdict.m_kept) names += std::string(HostRuleInfo(verdict.m_rule).m_name) + " ";
    }
    return names;
}

TEST(MessageRules, FollowTheRunAcrossMessages) {
    // One object goes through all the steps, so their order matters: what a message breaks depends
    // on the messages before it.
    CMessageRules rules;
    std::int32_t reply = 0;
    CreateArgs create{&reply};
    CreateArgs noReply{nullptr};
    SetCallbackArgs callback{[](std::int32_t, void*, void*) {}};
    SetCallbackArgs nullCallback{nullptr};

    EXPECT_EQ(Broken(rules, IPC_CREATE, nullptr, &noReply), "create-reply ");
    EXPECT_EQ(Broken(rules, IPC_PLAN_ACTION), "callback-before-work ");
    EXPECT_EQ(Broken(rules, IPC_SET_CALLBACK, &callback), "");
    EXPECT_EQ(Broken(rules, IPC_UPDATE_WORLD), "");

    // A message from inside the callback changes no registration.
    rules.EnterCallback();
    EXPECT_EQ(Broken(rules, IPC_SET_CALLBACK, &nullCallback), "no-nested-message ");
    rules.LeaveCallback();
    EXPECT_EQ(Broken(rules, IPC_PLAN_ACTION), "");

    // A new instance needs its callback again.
    EXPECT_EQ(Broken(rules, IPC_CREATE, nullptr, &create), "");
    EXPECT_EQ(Broken(rules, IPC_UPDATE_WORLD), "callback-before-work ");

    std::string fromThread;
    std::thread other([&] { fromThread = Broken(rules, IPC_DESTROY); });
    // The join must come before the read, as the other thread writes fromThread.
    other.join();
    EXPECT_EQ(fromThread, "one-thread ");
}

TEST(HostRules, EveryRuleHasItsNameClassAndStatement) {
    for (std::size_t i = 0; i < HostRules().size(); ++i) {
        const CHostRuleInfo& info = HostRules()[i];
        // The table stands in the order of EHostRule, so a new rule needs its row at the position
        // of its value.
        EXPECT_EQ(static_cast<std::size_t>(info.m_rule), i) << info.m_name;
        EXPECT_GT(std::strlen(info.m_statement), 0u) << info.m_name;
    }
    CRuleVerdict verdict{EHostRule::kCountsAgree, false, std::string(2000, 'x')};
    // The limit holds for the whole line with its FAIL head, not for the 2000 characters alone.
    EXPECT_EQ(FormatVerdict("counts-agree", ERuleClass::kFail, verdict, "s").size(), 1023u);
    verdict.m_kept = true;
    // A kept verdict is written without its text, though m_what is still filled.
    EXPECT_EQ(FormatVerdict("counts-agree", ERuleClass::kFail, verdict, "s"), "PASS counts-agree");
}

}  // namespace
