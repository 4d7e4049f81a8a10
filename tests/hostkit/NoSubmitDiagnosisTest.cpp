/*
 * Checks which skill name a plan text is blamed for when no plan was submitted, and the sentence
 * built from it. A null plan and a plan of known skills must give the same general sentence.
 */
#include <gtest/gtest.h>

#include <string>

#include "hostkit/NoSubmitDiagnosis.h"

namespace {

TEST(NoSubmitDiagnosis, NamesTheFirstSkillOutsideThePlugInsTable) {
    // Names are compared with case: "kick" is unknown although "Kick" is in the table.
    const std::pair<std::string, const char*> cases[] = {
        {"Kick(\"f\"), Dance(\"slow\"), Fly()", "Dance"},
        {"GoToPoint(\"1\", \"2\"), StandUp(), TurnToBall(\"l\"), WalkBack(\"2\"), kick(\"f\")", "kick"},
        // A ")" or ", " inside a value, a doubled quote included, is no skill's end.
        {"Kick(\"a), Dance(\"), Kick(\"b\"\"), Fly(\"\"\")", ""},
        {"Kick(\"\"\"\"), Fly()", "Fly"},
        {"", ""},
        {"Kick(\"f\")", ""},
    };
    for (const auto& [plan, unknown] : cases) {
        std::string name;
        // An empty expected name stands for a plan without unknown skills, where the function must
        // return false and leave name empty.
        EXPECT_EQ(FindUnknownSkill(plan, name), *unknown != '\0') << plan;
        EXPECT_EQ(name, unknown) << plan;
    }
    const std::string plan = "Kick(\"f\"), Dance(\"slow\")";
    EXPECT_EQ(NoSubmitDiagnosis(&plan), "the plan text names \"Dance\", a skill outside the plug-in's table");
    const std::string known = "Kick(\"f\")";
    EXPECT_EQ(NoSubmitDiagnosis(&known), "the plug-in returned without IPC_SUBMIT_PLAN");
    EXPECT_EQ(NoSubmitDiagnosis(nullptr), "the plug-in returned without IPC_SUBMIT_PLAN");
}

}  // namespace
