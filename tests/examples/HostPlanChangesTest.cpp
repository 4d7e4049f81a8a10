#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" {
#include "examples/c-host/host_plan.h"
}

namespace {

// A plan built from skill texts, freed with the fixture.
class HostPlanChanges : public ::testing::Test {
protected:
    HostPlanChanges() { HostPlanInit(&m_plan); }
    ~HostPlanChanges() override { HostPlanFree(&m_plan); }

    void Start(std::initializer_list<const char*> skills) {
        for (const char* skill : skills) ASSERT_EQ(HostPlanAppend(&m_plan, skill), 1) << skill;
    }

    std::string Text() const {
        char* text = HostPlanToText(&m_plan);
        std::string copy(text);
        std::free(text);
        return copy;
    }

    // Applies the changes; the result and the message it left.
    bool Apply(const char* changes, std::string& message) {
        char error[160];
        const bool applied = HostPlanApplyChanges(&m_plan, changes, error, sizeof error) == 1;
        // Read on success too: the buffer must hold a terminated text even when nothing went
        // wrong, and a passed-over set leaves its message there although the call returns 1.
        message = error;
        return applied;
    }

    HostPlan m_plan;
};

// The second text is the expected plan in the index table, but the expected error message in the
// table of texts that do not parse.
struct CChangeCase {
    const char* m_changes;
    const char* m_plan;
};

TEST_F(HostPlanChanges, ResolveIndicesAsThePlugInDoes) {
    // With three skills, insert 9 and insert -1 both append, and delete -7 takes the last just as
    // delete -1 does, while delete 3 finds nothing. After clear, both deletes find nothing and
    // insert 4 lands at index 0.
    const CChangeCase cases[] = {
        {"", "X(), Y(), Z()"},
        {"insert 0 K()", "K(), X(), Y(), Z()"},
        {"insert 1 K()", "X(), K(), Y(), Z()"},
        {"insert 3 K()", "X(), Y(), Z(), K()"},
        {"insert 9 K()", "X(), Y(), Z(), K()"},
        {"insert -1 Kick(\"f\")", "X(), Y(), Z(), Kick(\"f\")"},
        {"delete 0", "Y(), Z()"},
        {"delete -1", "X(), Y()"},
        {"delete -7", "X(), Y()"},
        {"delete 3", "X(), Y(), Z()"},
        {"clear", ""},
        {"clear, delete -1, delete 0, insert 4 K(\"f\")", "K(\"f\")"},
        // set keeps the host's name and takes the values.
        {"set 1 Kick(\"1\", \"2\")", "X(), Y(\"1\", \"2\"), Z()"},
        {"set 0 Kick(), delete 1", "X(), Z()"},
    };
    for (const CChangeCase& c : cases) {
        // A freed plan must be usable again without HostPlanInit, as Start appends to it at once.
        HostPlanFree(&m_plan);
        Start({"X()", "Y()", "Z()"});
        std::string message;
        EXPECT_TRUE(Apply(c.m_changes, message)) << c.m_changes << ": " << message;
        EXPECT_EQ(Text(), c.m_plan) << c.m_changes;
        EXPECT_EQ(message, "") << c.m_changes;
    }
}

// The join adds no escaping: a ", " or a doubled quote inside a value is the
// value's, and the plan text doubles the quote again.
TEST_F(HostPlanChanges, KeepQuotedSeparatorsInsideTheirValue) {
    Start({"Kick(\"say \"\"hi\"\"\")"});
    std::string message;
    ASSERT_TRUE(Apply("insert 0 GoToPoint(\"1, 2\", \"\"\"\"), insert -1 Kick(\", \")", message)) << message;
    EXPECT_EQ(Text(), "GoToPoint(\"1, 2\", \"\"\"\"), Kick(\"say \"\"hi\"\"\"), Kick(\", \")");
    ASSERT_EQ(m_plan.count, 3u);
    ASSERT_EQ(m_plan.skills[0].valueCount, 2u);
    EXPECT_STREQ(m_plan.skills[0].values[0], "1, 2");
    EXPECT_STREQ(m_plan.skills[0].values[1], "\"");
    EXPECT_STREQ(m_plan.skills[1].values[0], "say \"hi\"");
}

TEST_F(HostPlanChanges, PassOverASetOutsideThePlanAndApplyTheRest) {
    Start({"X()"});
    std::string message;
    // Index 1 is one past the only skill, and for set -1 does not mean the last one, so both are
    // passed over. The message tells of the later one.
    EXPECT_TRUE(Apply("set 1 Kick(\"f\"), set -1 Kick(\"f\"), insert -1 K()", message));
    EXPECT_EQ(Text(), "X(), K()");
    EXPECT_EQ(message, "set -1 outside a plan of 1 skills, passed over");
}

// A text that does not parse applies nothing, also of the commands before
// the fault, and says where it stopped.
TEST_F(HostPlanChanges, ApplyNothingOfATextThatDoesNotParse) {
    // Offsets count from 0: in insert -1 K(), bogus the unknown word starts at byte 15. An
    // unclosed value is reported at the end of the text.
    const CChangeCase cases[] = {
        {"insert -1 K(), bogus", "at byte 15: expected a command (set, delete, clear or insert)"},
        {"clear, ", "at byte 7: expected a command (set, delete, clear or insert)"},
        {"insert 1", "at byte 8: expected ' ' after the index"},
        {"delete x", "at byte 7: expected an index"},
        {"delete 99999999999", "at byte 7: expected an index within int"},
        {"insert -1 Kick(\"f)", "at byte 18: expected '\"' closing the value"},
        {"insert -1 Kick(\"f\",\"g\")", "at byte 18: expected ', ' or ')' after a value"},
        {"insert -1 (\"f\")", "at byte 10: expected a skill name"},
        {"clear,clear", "at byte 5: expected ', ' or the end of the text after a command"},
    };
    for (const CChangeCase& c : cases) {
        HostPlanFree(&m_plan);
        Start({"X()", "Y()"});
        std::string message;
        EXPECT_FALSE(Apply(c.m_changes, message)) << c.m_changes;
        EXPECT_EQ(message, c.m_plan) << c.m_changes;
        EXPECT_EQ(Text(), "X(), Y()") << c.m_changes;
    }
}

TEST_F(HostPlanChanges, RefuseAStartingSkillThatIsNotExactlyOneSkill) {
    for (const char* text : {"", "Kick(", "Kick() ", "Kick(), Kick()", "Kick(\"f\""}) {
        EXPECT_EQ(HostPlanAppend(&m_plan, text), 0) << text;
    }
    // A refused text must leave no half-read skill behind.
    EXPECT_EQ(m_plan.count, 0u);
}

}  // namespace
