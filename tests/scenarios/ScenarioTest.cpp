/*
 * Checks how scenario JSON becomes a CScenario: the defaults for absent parts, the values read,
 * and the error text on failure. Most tests call ParseScenario on a literal, and the last goes
 * through LoadScenario for a path that cannot be opened. Both return false on failure and put the
 * reason in the string passed in.
 */
#include "CScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Scenario, MissingPartsTakeTheirDefaults) {
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(R"js({"cycles": [{}]})js", scenario, error)) << error;
    EXPECT_EQ(scenario.m_plan.GetCount(), 0);
    ASSERT_EQ(scenario.m_cycles.size(), 1u);
    const CCycle& cycle = scenario.m_cycles[0];
    EXPECT_EQ(cycle.m_state, 0);
    EXPECT_TRUE(cycle.m_players1.empty() && cycle.m_players2.empty() && cycle.m_flags.empty());
    // Without "send" a cycle gets both messages, and their order counts: the world is updated
    // before the plan is asked for.
    ASSERT_EQ(cycle.m_send.size(), 2u);
    EXPECT_EQ(cycle.m_send[0], EHostMessage::UpdateWorld);
    EXPECT_EQ(cycle.m_send[1], EHostMessage::PlanAction);

    // Parses into the scenario filled above, which held one cycle. That cycle must be gone, so a
    // parse replaces the old content and does not add to it.
    ASSERT_TRUE(ParseScenario("{}", scenario, error)) << error;
    EXPECT_TRUE(scenario.m_cycles.empty());
}

TEST(Scenario, ReadsPlanWorldAndMessages) {
    // The comma inside the quotes of "a, b" must not split the skill in two. The vectors are given
    // in part or not at all, so that the checks below can see absent components become 0.
    const char* text = R"js({
      "plan": ["Kick(\"a, b\")", "GoToPoint(\"1\", \"2\")"],
      "cycles": [{
        "state": -7, "send": ["plan_action"],
        "players2": [{"id": 4, "scalar": 2.5, "vec2": {"x": 1, "z": -0.5, "tag": 9}}],
        "flags": [{"id": 11, "vec1": {"y": 3}}]
      }]
    })js";
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, scenario, error)) << error;
    EXPECT_EQ(scenario.m_plan.ToText(), "Kick(\"a, b\"), GoToPoint(\"1\", \"2\")");
    // Using at() makes an absent element throw and fail the test, where [] would read outside the
    // vector.
    const CCycle& cycle = scenario.m_cycles.at(0);
    EXPECT_EQ(cycle.m_state, -7);
    ASSERT_EQ(cycle.m_send.size(), 1u);
    EXPECT_EQ(cycle.m_send[0], EHostMessage::PlanAction);
    const CPlayerData& player = cycle.m_players2.at(0);
    EXPECT_EQ(player.m_id, 4);
    EXPECT_EQ(player.m_scalar, 2.5);
    EXPECT_EQ(player.m_vec1.m_x, 0.0);
    EXPECT_EQ(player.m_vec2.m_x, 1.0);
    EXPECT_EQ(player.m_vec2.m_y, 0.0);
    EXPECT_EQ(player.m_vec2.m_z, -0.5);
    EXPECT_EQ(player.m_vec2.m_tag, 9);
    EXPECT_EQ(cycle.m_flags.at(0).m_id, 11);
    EXPECT_EQ(cycle.m_flags.at(0).m_vec1.m_y, 3.0);
}

struct CErrorCase {
    const char* m_text;
    const char* m_error;  // a part of the message
};

TEST(Scenario, ErrorsSayWhereAndWhatWasExpected) {
    // Paths number array elements from 0, so the second cycle is /cycles/1. 2147483648 is one more
    // than a signed 32-bit integer holds. Counted from 0, character 5 of Kick(f) is the unquoted
    // f.
    const CErrorCase cases[] = {
        {"{\n  \"cycles\": [\n    {\"state\": 3,}\n  ]\n}", "line 3"},
        {"", "malformed JSON"},
        {"[]", "/: expected an object, got a array"},
        {R"js({"cycles": [{}, {"state": "three"}]})js", "/cycles/1/state: expected an integer, got a string"},
        {R"js({"cycles": [{"state": 1.5}]})js",
         "/cycles/0/state: expected an integer, got a number with a fraction"},
        {R"js({"cycles": [{"state": 2147483648}]})js", "/cycles/0/state: expected a 32-bit integer"},
        {R"js({"cycles": [{"stat": 3}]})js", "/cycles/0/stat: unknown member"},
        {R"js({"cycles": {}})js", "/cycles: expected an array"},
        {R"js({"cycles": [{"send": ["plan"]}]})js",
         "/cycles/0/send/0: expected \"update_world\" or \"plan_action\""},
        {R"js({"cycles": [{"players1": [{"scalar": 1}]}]})js",
         "/cycles/0/players1/0: expected a member \"id\""},
        {R"js({"cycles": [{"flags": [{"id": 1, "vec1": {"x": "1"}}]}]})js",
         "/cycles/0/flags/0/vec1/x: expected a number"},
        {R"js({"plan": ["Kick(f)"]})js", "/plan/0: at character 5 of the skill text"},
        {R"js({"plan": [3]})js", "/plan/0: expected a skill text"},
    };
    for (const CErrorCase& c : cases) {
        CScenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.m_text, scenario, error)) << c.m_text;
        // Only a part of the message has to match, so the wording around it may change; the whole
        // input is printed when it does not.
        EXPECT_NE(error.find(c.m_error), std::string::npos) << c.m_text << "\n  gave: " << error;
    }
}

TEST(Scenario, AMissingFileIsNamed) {
    CScenario scenario;
    std::string error;
    EXPECT_FALSE(LoadScenario("no/such/scenario.json", scenario, error));
    EXPECT_EQ(error, "no/such/scenario.json: cannot open the scenario file");
}

}  // namespace
