#include <gtest/gtest.h>

#include <string>

#include "hostkit/ApplyChanges.h"
#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"

namespace {

CHostPlan PlanOf(const std::string& changes) {
    CHostPlan plan;
    std::string error;
    // EXPECT, because the ASSERT macros return without a value and so do not compile in a function
    // that returns a plan.
    EXPECT_TRUE(ApplyChanges(plan, ParseChangeText(changes).m_commands, error)) << error;
    return plan;
}

const CHostPlan kXYZ = PlanOf("insert -1 X(), insert -1 Y(), insert -1 Z()");

struct CEditCase {
    const char* m_changes;
    const char* m_plan;
};

// The same index rules as the plug-in's plan: its copy and the host's must
// not drift apart.
TEST(HostPlan, EditsResolveIndicesLikeThePlugInsPlan) {
    const CEditCase cases[] = {
        {"insert 0 K()", "K(), X(), Y(), Z()"},
        {"insert 1 K()", "X(), K(), Y(), Z()"},
        {"insert 3 K()", "X(), Y(), Z(), K()"},
        {"insert 7 K()", "X(), Y(), Z(), K()"},
        {"insert -3 K()", "X(), Y(), Z(), K()"},
        {"delete 0", "Y(), Z()"},
        {"delete -1", "X(), Y()"},
        {"delete 3", "X(), Y(), Z()"},
        {"clear", ""},
        {"clear, delete -1, insert 5 K(\"f\")", "K(\"f\")"},
        // set keeps the stored skill's name, as the plug-in's Set keeps its kind.
        {"set 1 GoToPoint(\"1\", \"2\")", "X(), Y(\"1\", \"2\"), Z()"},
    };
    for (const CEditCase& c : cases) {
        // A fresh copy for each row, so that no edit reaches the next one.
        CHostPlan plan = kXYZ;
        std::string error;
        ASSERT_TRUE(ApplyChanges(plan, ParseChangeText(c.m_changes).m_commands, error)) << c.m_changes;
        EXPECT_EQ(plan.ToText(), c.m_plan) << c.m_changes;
    }
}

TEST(HostPlan, SetOutsideThePlanFailsAndChangesNothing) {
    // With three skills, 3 is the first index outside, and -1 does not stand for the last skill
    // here. In the third text the insert and the delete cancel out before set 9 fails.
    for (const char* changes : {"set 3 K()", "set -1 K()", "insert 0 A(), delete 0, set 9 K()"}) {
        CHostPlan plan = kXYZ;
        std::string error;
        EXPECT_FALSE(ApplyChanges(plan, ParseChangeText(changes).m_commands, error)) << changes;
        EXPECT_NE(error.find("set"), std::string::npos) << error;
        EXPECT_EQ(plan.ToText(), "X(), Y(), Z()") << changes;
    }
    CHostPlan empty;
    // In an empty plan even index 0 lies outside.
    EXPECT_FALSE(empty.Set(0, {"K", {}}));
}

TEST(HostPlan, TextJoinsSkillsWithCommaBlank) {
    EXPECT_EQ(CHostPlan().ToText(), "");
    EXPECT_EQ(PlanOf("insert -1 Kick(\"a, b\"), insert -1 Kick()").ToText(), "Kick(\"a, b\"), Kick()");
}

}  // namespace
