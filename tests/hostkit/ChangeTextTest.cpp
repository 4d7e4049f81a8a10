#include "hostkit/ChangeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per command, so that a table row states the whole parse.
std::string Describe(const CChangeParse& parse) {
    std::string out;
    for (const CChangeCommand& command : parse.m_commands) {
        // Indexed by the value of EChangeKind, so the words must stand in the order of its
        // enumerators.
        static const char* const kWords[] = {"set", "delete", "clear", "insert"};
        out += kWords[static_cast<int>(command.m_kind)];
        if (command.m_kind != EChangeKind::kClear) out += " " + std::to_string(command.m_index);
        if (command.m_kind == EChangeKind::kSet || command.m_kind == EChangeKind::kInsert) {
            out += " " + command.m_skill.m_name;
            // The brackets keep an empty value visible: Kick() gives Kick, but Kick("") gives Kick
            // [].
            for (const std::string& value : command.m_skill.m_values) out += " [" + value + "]";
        }
        out += "\n";
    }
    return out;
}

struct CValidCase {
    const char* m_text;
    const char* m_commands;
};

TEST(ChangeText, ReadsWhatThePlugInWrites) {
    const CValidCase cases[] = {
        {"", ""},
        {"insert -1 Kick(\"f\")", "insert -1 Kick [f]\n"},
        {"set 0 GoToPoint(\"1.5\", \"-2\"), delete 3, clear",
         "set 0 GoToPoint [1.5] [-2]\ndelete 3\nclear\n"},
        {"insert 0 Kick()", "insert 0 Kick\n"},
        {"insert 7 Kick(\"\")", "insert 7 Kick []\n"},
        // ", " and ")" inside a value belong to the value, not to the list.
        {"insert 2 Kick(\"a, b\"), delete -1", "insert 2 Kick [a, b]\ndelete -1\n"},
        {"insert 0 Kick(\"x), clear, delete 1\")", "insert 0 Kick [x), clear, delete 1]\n"},
        {"insert 0 Kick(\"say \"\"hi\"\"\")", "insert 0 Kick [say \"hi\"]\n"},
        {"insert 0 Kick(\"two\nlines\")", "insert 0 Kick [two\nlines]\n"},
        {"delete -2147483648, delete 2147483647", "delete -2147483648\ndelete 2147483647\n"},
    };
    for (const CValidCase& c : cases) {
        const CChangeParse parse = ParseChangeText(c.m_text);
        ASSERT_TRUE(parse.m_ok) << c.m_text << ": " << parse.m_error.m_expected;
        EXPECT_EQ(Describe(parse), c.m_commands) << c.m_text;
        CParseError error;
        EXPECT_TRUE(ScanChangeText(c.m_text, error)) << c.m_text << ": the scan reads what the parse reads";
    }
}

struct CInvalidCase {
    const char* m_text;
    // Counted from 0, and equal to the length of the text when it ends too early: 17 for insert 1
    // Kick("f), whose value is never closed.
    std::size_t m_position;
    const char* m_expected;  // a part of the message
};

TEST(ChangeText, ReportsWhereAndWhatItExpected) {
    const CInvalidCase cases[] = {
        {"bogus", 0, "a command"},
        {"Insert -1 Kick()", 0, "a command"},
        {"insert -1 Kick(\"f\"), ", 21, "a command"},
        {"insert -1 Kick(\"f\")bad", 19, "', ' or the end"},
        {"clear,clear", 5, "', ' or the end"},
        {"insert +1 Kick()", 7, "an index"},
        {"insert 01 Kick()", 7, "leading zeros"},
        {"insert -0 Kick()", 8, "leading zeros"},
        {"delete 2147483648", 7, "32 bits"},
        {"insert 99999999999999999999 Kick()", 7, "32 bits"},
        {"insert 1  Kick()", 9, "a skill name"},
        {"insert 1 Kick", 13, "'('"},
        {"insert 1 Kick(f)", 14, "opening a value"},
        {"insert 1 Kick(\"f)", 17, "closing the value"},
        // The writer puts a blank after the comma; without it this is not its text.
        {"insert 1 Kick(\"a\",\"b\")", 17, "', ' or ')'"},
        {"insert 1 Kick(\"a\" \"b\")", 17, "', ' or ')'"},
    };
    for (const CInvalidCase& c : cases) {
        const CChangeParse parse = ParseChangeText(c.m_text);
        ASSERT_FALSE(parse.m_ok) << c.m_text;
        EXPECT_TRUE(parse.m_commands.empty()) << c.m_text;
        EXPECT_EQ(parse.m_error.m_position, c.m_position) << c.m_text;
        EXPECT_NE(parse.m_error.m_expected.find(c.m_expected), std::string::npos)
            << c.m_text << ": " << parse.m_error.m_expected;
        CParseError error;
        EXPECT_FALSE(ScanChangeText(c.m_text, error)) << c.m_text;
        EXPECT_EQ(error.m_position, parse.m_error.m_position) << c.m_text;
        EXPECT_EQ(error.m_expected, parse.m_error.m_expected) << c.m_text;
    }
}

TEST(SkillText, FormatAndParseAreInverses) {
    // No values and one empty value are different skills and must stay so through the round trip.
    const std::vector<CHostSkill> skills = {
        {"Kick", {}},
        {"Kick", {""}},
        {"GoToPoint", {"1.5", "-2"}},
        {"TurnToBall", {"say \"hi\"", "a, b", "(x)", "\"\"", "line\nend"}},
    };
    for (const CHostSkill& skill : skills) {
        const std::string text = FormatSkill(skill);
        const CSkillParse parse = ParseSkillText(text);
        ASSERT_TRUE(parse.m_ok) << text;
        EXPECT_EQ(parse.m_skill, skill) << text;
    }
    // Pins the written form itself, since a writer and a reader that shared some other escaping
    // would pass the loop above.
    EXPECT_EQ(FormatSkill({"Kick", {"say \"hi\""}}), "Kick(\"say \"\"hi\"\"\")");
}

TEST(SkillText, ParseTakesExactlyOneSkill) {
    // Nothing is trimmed: a blank on either side is refused like a second skill.
    for (const char* text : {"", "Kick() ", "Kick(), Kick()", " Kick()"}) {
        EXPECT_FALSE(ParseSkillText(text).m_ok) << text;
    }
}

}  // namespace
