/*
 * Replays the texts of change commands against a plan of two skills and checks which mark each
 * skill gets before and after, and which texts count as applied. The expected outcomes sit in
 * tables, so a new rule is a new row. The replay compares its own result with the plan the host
 * reports, and the marks are kept only when the two agree. Further tests cover how a plan text is
 * split into skills and how text is escaped for an HTML page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planhost/report/HtmlText.h"
#include "planhost/report/PlanChange.h"

namespace {

constexpr ESkillMark K = ESkillMark::kKept;
constexpr ESkillMark I = ESkillMark::kInserted;
constexpr ESkillMark S = ESkillMark::kSet;
constexpr ESkillMark D = ESkillMark::kDeleted;

std::vector<ESkillMark> Marks(const std::vector<CMarkedSkill>& skills) {
    std::vector<ESkillMark> marks;
    for (const CMarkedSkill& skill : skills) marks.push_back(skill.m_mark);
    return marks;
}

// One row of the replay table. The two mark lists run parallel to the skills of the plan before
// and after, while m_applied has one entry per change text, not per command: a text holding
// several commands still gives a single flag.
struct CReplayCase {
    const char* m_name;
    std::vector<std::string> m_changeTexts;
    std::string m_after;  // as the host reports it
    std::vector<ESkillMark> m_beforeMarks;
    std::vector<ESkillMark> m_afterMarks;
    std::vector<bool> m_applied;
};

// The plan before every case: two skills.
const char* const kBefore = "Kick(\"a\"), Walk(\"b\", \"c\")";

// Indexes count from 0 and refer to the plan as the earlier commands left it; -1 means the end. In
// the rejected row, "delete 0, set 5 Kick()" fails at its second command, so its delete is undone
// too. The next text then deletes the last of two skills, which leaves Kick("a") with marks K, D
// before and K after.
TEST(PlanChangeTest, MarksWhatEachCommandDid) {
    const std::vector<CReplayCase> cases = {
        {"insert in front", {"insert 0 Kick(\"x\")"}, "Kick(\"x\"), Kick(\"a\"), Walk(\"b\", \"c\")", {K, K}, {I, K, K}, {true}},
        {"insert far past the end appends", {"insert 9 Stand()"}, "Kick(\"a\"), Walk(\"b\", \"c\"), Stand()", {K, K}, {K, K, I}, {true}},
        {"delete -1 takes the last", {"delete -1"}, "Kick(\"a\")", {K, D}, {K}, {true}},
        {"delete past the end deletes nothing", {"delete 2"}, kBefore, {K, K}, {K, K}, {true}},
        {"set keeps the name", {"set 1 Kick(\"9\")"}, "Kick(\"a\"), Walk(\"9\")", {K, S}, {K, S}, {true}},
        {"clear then insert", {"clear, insert -1 Kick(\"f\")"}, "Kick(\"f\")", {D, D}, {I}, {true}},
        {"set then delete shows the delete", {"set 0 Kick(\"z\"), delete 0"}, "Walk(\"b\", \"c\")", {D, K}, {K}, {true}},
        {"an insert undone leaves no mark", {"insert -1 Kick(\"f\"), delete -1"}, kBefore, {K, K}, {K, K}, {true}},
        {"a set outside the plan rejects its whole text", {"delete 0, set 5 Kick()", "delete -1"}, "Kick(\"a\")",
         {K, D}, {K}, {false, true}},
        {"a text that does not parse changes nothing", {"insert -1 Kick(\"f\"), bogus"}, kBefore, {K, K}, {K, K}, {false}},
    };
    for (const CReplayCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        const CPlanChange change = ReplayPlanChange(kBefore, c.m_changeTexts, c.m_after);
        // Holds for rejected texts too: m_marked tells whether the replay reached the host's plan,
        // not whether every text was applied.
        EXPECT_TRUE(change.m_marked);
        EXPECT_EQ(Marks(change.m_before), c.m_beforeMarks);
        EXPECT_EQ(Marks(change.m_after), c.m_afterMarks);
        EXPECT_EQ(change.m_applied, c.m_applied);
        // Joining the skills with ", " must give back the host's text, so the split may neither
        // lose nor alter a character.
        std::string after;
        for (const CMarkedSkill& skill : change.m_after) after += (after.empty() ? "" : ", ") + skill.m_text;
        EXPECT_EQ(after, c.m_after);
    }
}

// When the host's plan after is not what the commands give, guessed marks
// would mislead: the skills are shown as the trace has them, unmarked.
TEST(PlanChangeTest, LeavesTheMarksOffWhenTheTraceDisagrees) {
    // The replay gives three skills where the host reports one, so kKept here is only the neutral
    // value.
    const CPlanChange change = ReplayPlanChange(kBefore, {"insert -1 Kick(\"f\")"}, "Stand()");
    EXPECT_FALSE(change.m_marked);
    EXPECT_EQ(Marks(change.m_before), (std::vector<ESkillMark>{K, K}));
    ASSERT_EQ(change.m_after.size(), 1u);
    EXPECT_EQ(change.m_after[0].m_text, "Stand()");
    EXPECT_EQ(change.m_after[0].m_mark, K);
}

// Commas and parentheses inside quotes do not split, and a doubled quote stays inside its
// argument: Go has two arguments, the first holding )"", ""( as written.
TEST(PlanChangeTest, SplitsAPlanTextOnlyBetweenSkills) {
    EXPECT_EQ(SplitPlanText(""), std::vector<std::string>{});
    EXPECT_EQ(SplitPlanText("Kick(\"a, b\"), Go(\")\"\", \"\"(\", \"x\"), Stand()"),
              (std::vector<std::string>{"Kick(\"a, b\")", "Go(\")\"\", \"\"(\", \"x\")", "Stand()"}));
}

// Control characters become a visible \x escape, and valid multi-byte UTF-8 passes unchanged. In
// malformed input each byte gives its own U+FFFD, so the three bytes of a surrogate give three of
// them.
TEST(HtmlTextTest, EscapesMarkupAndKeepsThePageUtf8) {
    const struct {
        std::string m_text;
        std::string m_html;
    } cases[] = {
        {"<script>a & 'b' \"c\"</script>", "&lt;script&gt;a &amp; &#39;b&#39; &quot;c&quot;&lt;/script&gt;"},
        {"tab\there\x7f", "tab\\x09here\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"\xff", "\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},          // overlong '/'
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},          // cut off
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.m_text), c.m_html) << c.m_text;
}

}  // namespace
