// The plan reader reads its text in place, not through a stream. These
// tests hold it against the skill text format's stream readers, which make
// only the plain stream reads (`in >> c`, `in.get(c)`), over many generated
// texts: the same skills, in the same order, and the same error at the same
// name.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "skills/CActionPlan.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillText.h"
#include "tests/core/SkillTestHelpers.h"

namespace {

using Params = std::vector<std::string>;

std::string Printable(const std::string& text) {
    std::string printable;
    for (unsigned char ch : text) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            printable += static_cast<char>(ch);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            printable += escaped;
        }
    }
    return printable;
}

// The kind the plan reader makes of a name, by its name, or "" outside the table.
std::string KindNamed(const std::string& name) {
    if (name == "GoToPoint") return "GoToPoint";
    if (name == "Kick" || name == "StandUp" || name == "TurnToBall" || name == "WalkBack") return "Kick";
    return "";
}

// The skills that the stream readers find in text, as the plan reader
// would make them, and whether they meet a name outside the table.
void ExpectReadersAgree(const std::string& text) {
    SCOPED_TRACE("text \"" + Printable(text) + "\"");
    std::istringstream in(text);
    std::vector<std::pair<std::string, Params>> expected;
    bool unknown = false;
    for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
        const std::string kind = KindNamed(name);
        if (kind.empty()) {
            unknown = true;
            break;
        }
        CKickHighSkill skill;
        skill.Read(in);
        expected.emplace_back(kind, ParamsOf(skill));
    }

    CActionPlan plan;
    bool threw = false;
    try {
        plan.Read(text);
    } catch (const char* error) {
        threw = true;
        EXPECT_STREQ(error, "Unknown high skill.");
    }
    EXPECT_EQ(threw, unknown);
    std::vector<std::pair<std::string, Params>> read;
    for (int i = 0; i < plan.GetCount(); ++i) read.emplace_back(plan.GetAt(i)->GetName(), ParamsOf(*plan.GetAt(i)));
    EXPECT_EQ(read, expected);
    plan.Reset(true);
}

TEST(SkillTextReference, AgreesOnEveryPrefixOfWellFormedPlans) {
    const std::vector<std::string> plans = {
        R"(Kick("f"), GoToPoint("1.5", "-2"), StandUp())",
        "Kick(\"say \"\"hi\"\"\")\r\nGoToPoint ( \"1 2\" ,\t\"3\" ) ,",
        R"(Kick("a","b")Kick(f)Kick("a" "b"), TurnToBall(""))",
        // Values past a string's own room, which the plan reader copies out whole.
        R"(WalkBack("a value longer than sixteen", "and another long one")Kick("1234567890123456"))",
    };
    for (const std::string& plan : plans) {
        for (std::size_t length = 0; length <= plan.size(); ++length)
            ExpectReadersAgree(plan.substr(0, length));
    }
}

TEST(SkillTextReference, AgreesOnGeneratedTexts) {
    // Pieces that make names, lists and values likely, mixed with every white
    // space character, NUL and bytes above 127.
    const std::vector<std::string> pieces = {
        "Kick",
        "GoToPoint",
        "x",
        "_",
        "7",
        "(",
        ")",
        "(",
        ")",
        "\"",
        "\"",
        "\"\"",
        ", ",
        ",",
        ";",
        " ",
        "\t",
        "\n",
        "\v",
        "\f",
        "\r",
        "  ",
        "\x80",
        "\xA0",
        "\x85",
        "\xFF",
        "a",
        "-",
        "\\",
        "\xC3\xA9",
        std::string(1, '\0'),
    };
    std::mt19937 generator(20240521);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = length(generator); n > 0; --n) text += pieces[pick(generator)];
        ExpectReadersAgree(text);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SkillTextReference, AgreesOnEverySingleByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string& text :
             {std::string(1, c), "K" + std::string(1, c) + "(\"" + c + "\"" + c + "\"v\")",
              "Kick(\"a\"" + std::string(1, c)}) {
            ExpectReadersAgree(text);
        }
    }
}

}  // namespace
