#include "planhost/CScenario.h"
#include "planhost/StrictJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers both levels of absence: a cycle without members, then a document without cycles.
TEST(Scenario, MissingPartsTakeTheirDefaults) {
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(R"js({"cycles": [{}]})js", scenario, error)) << error;
    EXPECT_EQ(scenario.m_plan.GetCount(), 0);
    ASSERT_EQ(scenario.m_cycles.size(), 1u);
    const CCycle& cycle = scenario.m_cycles[0];
    EXPECT_EQ(cycle.m_state, 0);
    EXPECT_TRUE(cycle.m_world.Players(0).empty() && cycle.m_world.Players(1).empty() &&
                cycle.m_world.Flags().empty());
    // Without "send" a cycle sends both messages, and the order matters: the world goes out before
    // the planning step.
    ASSERT_EQ(cycle.m_send.size(), 2u);
    EXPECT_EQ(cycle.m_send[0], EHostMessage::kUpdateWorld);
    EXPECT_EQ(cycle.m_send[1], EHostMessage::kPlanAction);

    // The scenario still holds the cycle from the first text, so this also checks that parsing
    // replaces old contents instead of adding to them.
    ASSERT_TRUE(ParseScenario("{}", scenario, error)) << error;
    EXPECT_TRUE(scenario.m_cycles.empty());
}

// The values differ from the defaults on purpose of the checks: "send" reverses the default order,
// the state is negative, and "players1" is left out while "players2" is given.
TEST(Scenario, ReadsPlanWorldAndMessages) {
    const char* text = R"js({
      "plan": ["Kick(\"a, b\")", "GoToPoint(\"1\", \"2\")"],
      "cycles": [{
        "state": -7, "send": ["plan_action", "update_world"],
        "players2": [{"id": 4, "scalar": 2.5, "vec2": {"x": 1, "z": -0.5, "tag": 9}}],
        "flags": [{"id": 11, "vec1": {"y": 3}}]
      }]
    })js";
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, scenario, error)) << error;
    // The comma inside "a, b" belongs to the value and must not split the skill; the one between
    // the two skills comes from ToText.
    EXPECT_EQ(scenario.m_plan.ToText(), "Kick(\"a, b\"), GoToPoint(\"1\", \"2\")");
    const CCycle& cycle = scenario.m_cycles.at(0);
    EXPECT_EQ(cycle.m_state, -7);
    ASSERT_EQ(cycle.m_send.size(), 2u);
    EXPECT_EQ(cycle.m_send[0], EHostMessage::kPlanAction);
    EXPECT_EQ(cycle.m_send[1], EHostMessage::kUpdateWorld);
    const CPlayerData& player = cycle.m_world.Players(1).at(0);
    // List 0 is "players1" and list 1 is "players2". The lookup returns the address of the stored
    // player itself, and id 4 is found in its own list alone.
    EXPECT_EQ(cycle.m_world.FindPlayer(1, 4), &player);
    EXPECT_EQ(cycle.m_world.FindPlayer(0, 4), nullptr);
    EXPECT_EQ(player.m_id, 4);
    EXPECT_EQ(player.m_scalar, 2.5);
    // A vector left out reads as zeros, and so does a single missing component, such as y in vec2.
    EXPECT_EQ(player.m_vec1.m_x, 0.0);
    EXPECT_EQ(player.m_vec2.m_x, 1.0);
    EXPECT_EQ(player.m_vec2.m_y, 0.0);
    EXPECT_EQ(player.m_vec2.m_z, -0.5);
    EXPECT_EQ(player.m_vec2.m_tag, 9);
    EXPECT_EQ(cycle.m_world.Flags().at(0).m_id, 11);
    EXPECT_EQ(cycle.m_world.Flags().at(0).m_vec1.m_y, 3.0);
}

// m_text is a std::string because one row holds a NUL byte, at which a C string would end. That
// row passes its length, 15, and the NUL is character 13, the column its error names.
struct CErrorCase {
    std::string m_text;
    const char* m_error;  // a part of the message
};

TEST(Scenario, ErrorsSayWhereAndWhatWasExpected) {
    const CErrorCase cases[] = {
        {"{\n  \"cycles\": [\n    {\"state\": 3,}\n  ]\n}", "malformed JSON at line 3, column 17"},
        {"", "malformed JSON at line 1, column 1"},
        {R"js({"cycles": [{"state": 1e400}]})js", "malformed JSON at line 1, column 23: a number beyond the range of a double"},
        {R"js({"cycles": [{"state": -99999999999999999999}]})js", "/cycles/0/state: an integer beyond 64 bits"},
        {R"js({"plan": [], "cycles": [], "plan": []})js", "/plan: a member given twice"},
        {R"js({"cycles": [{}, {"flags": [{"id": 1, "id": 2}]}]})js", "/cycles/1/flags/0/id: a member given twice"},
        {R"js({"description": "a\u0000b"})js", "/description: a text holding a NUL character"},
        {std::string("{\"cycles\": [\0]}", 15), "line 1, column 13: a NUL byte in the file"},
        {"[]", "/: expected an object, got an array"},
        {R"js({"cycles": [{}, {"state": "three"}]})js", "/cycles/1/state: expected an integer, got a string"},
        {R"js({"cycles": [{"state": 1.5}]})js",
         "/cycles/0/state: expected an integer, got a number with a fraction"},
        {R"js({"cycles": [{"state": 2147483648}]})js", "/cycles/0/state: expected a 32-bit integer"},
        {R"js({"cycles": [{"stat": 3}]})js", "/cycles/0/stat: unknown member; did you mean \"state\"?"},
        {R"js({"cycles": [{}, {"send": ["plan_action"], "flags": [{"id": 1}]}]})js",
         "/cycles/1/flags: world data in a cycle whose \"send\" has no \"update_world\""},
        {R"js({"cycles": [{"players1": [{"id": 1, "vec": {}}]}]})js", "unknown member; did you mean \"vec1\"?"},
        {R"js({"cycles": {}})js", "/cycles: expected an array, got an object"},
        {R"js({"cycles": [{"send": ["plan"]}]})js",
         "/cycles/0/send/0: expected \"update_world\" or \"plan_action\""},
        {R"js({"cycles": [{"players1": [{"scalar": 1}]}]})js",
         "/cycles/0/players1/0: expected a member \"id\""},
        {R"js({"cycles": [{"flags": [{"id": 1, "vec1": {"x": "1"}}]}]})js",
         "/cycles/0/flags/0/vec1/x: expected a number"},
        {R"js({"plan": ["Kick(f)"]})js", "/plan/0: at byte 5 (counted from 0) of the skill text"},
        {R"js({"plan": [3]})js", "/plan/0: expected a skill text"},
        {R"js({"plan": [{"bytes": "Kick(\"\u0100\")"}]})js", "/plan/0: a \"bytes\" text holds a character past"},
        {R"js({"plan": [{"bytes": "Kick()", "more": 1}]})js", "/plan/0: expected a text"},
        // The root and 64 arrays: one level more than planhost reads; one
        // array less is read, and found to hold no cycle object.
        {"{\"cycles\": " + std::string(64, '[') + std::string(64, ']') + "}",
         "/0: nested deeper than 64 levels, the most planhost reads"},
        {"{\"cycles\": " + std::string(63, '[') + std::string(63, ']') + "}", "/cycles/0: expected an object"},
    };
    for (const CErrorCase& c : cases) {
        CScenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.m_text, scenario, error)) << c.m_text;
        EXPECT_NE(error.find(c.m_error), std::string::npos) << c.m_text << "\n  gave: " << error;
    }
}

// A plan value holds any byte but NUL, in the trace's lossless form.
TEST(Scenario, PlanValuesTakeEitherTextForm) {
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(R"js({"plan": [{"bytes": "Kick(\"\u00fe\u0001\")"}, "Kick(\"\u00e9\")"]})js",
                              scenario, error))
        << error;
    EXPECT_EQ(scenario.m_plan.ToText(), "Kick(\"\xfe\x01\"), Kick(\"\xc3\xa9\")");
}

// The cap on cycles is met while reading, before a cycle takes memory.
TEST(Scenario, MoreCyclesThanTheCapAreRefused) {
    std::string cycles = "{}";
    // The list starts with one cycle, so counting from 1 ends at exactly kMaxCycles, the largest
    // number accepted. The second parse below adds one more.
    for (std::size_t i = 1; i < kMaxCycles; ++i) cycles += ",{}";
    CScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario("{\"cycles\": [" + cycles + "]}", scenario, error)) << error;
    EXPECT_EQ(scenario.m_cycles.size(), kMaxCycles);
    EXPECT_FALSE(ParseScenario("{\"cycles\": [" + cycles + ",{}]}", scenario, error));
    EXPECT_EQ(error, "/cycles: more than 1000000 cycles, the most a scenario holds (--repeat plays its cycles again)");
}

TEST(Scenario, AnUnknownMemberFarFromEveryKnownOneGetsNoSuggestion) {
    CScenario scenario;
    std::string error;
    EXPECT_FALSE(ParseScenario(R"js({"cycles": [{"banana": 3}]})js", scenario, error));
    // The whole message is compared, because a search for a part would also accept one that ends
    // in a suggestion.
    EXPECT_EQ(error, "/cycles/0/banana: unknown member");
}

TEST(Scenario, AMissingFileIsNamed) {
    CScenario scenario;
    std::string error;
    EXPECT_FALSE(LoadScenario("no/such/scenario.json", scenario, error));
    EXPECT_EQ(error, "no/such/scenario.json: cannot open the scenario file");
}

}  // namespace

// A trace or recording line read back is held to the same depth.
TEST(StrictJson, ALineIsReadToTheDepthLimitAndNoDeeper) {
    nlohmann::ordered_json value;
    std::string why;
    EXPECT_TRUE(ParseJsonWithin(std::string(64, '[') + std::string(64, ']'), value, why)) << why;
    EXPECT_FALSE(ParseJsonWithin(std::string(65, '[') + std::string(65, ']'), value, why));
    EXPECT_EQ(why, "nested deeper than 64 levels, the most planhost reads");
    EXPECT_FALSE(ParseJsonWithin(std::string(100000, '[') + std::string(100000, ']'), value, why));
    EXPECT_FALSE(ParseJsonWithin("[1,", value, why));
}
