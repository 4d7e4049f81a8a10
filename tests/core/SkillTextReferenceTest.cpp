// The skill text reader takes characters straight from the stream buffer,
// and the plan reader straight from its text. These tests hold both against
// a reader written with the plain stream operations they stand in for
// (`in >> c` for skipping reads, `in.get(c)` for raw ones) over many
// generated texts: same names, same parameters, same position and state of
// the stream after every step; for the plan reader the same skills and the
// same error.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "SkillTestHelpers.h"
#include "skills/CActionPlan.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillText.h"

namespace {

using Params = std::vector<std::string>;

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string ReferenceName(std::istream& in) {
    char c = 0;
    do {
        if (!(in >> c) || c == '\0') return std::string();
    } while (!IsNameStart(c));
    std::string name;
    do {
        name += c;
    } while ((in >> c) && c != '(');
    return name;
}

// The end of the text inside a value, or right after its closing quote,
// closes the list.
std::string ReferenceValue(std::istream& in, char& next) {
    std::string value;
    char c = 0;
    while (in >> c) {
        if (c != '"') {
            value += c;
        } else if (!(in >> c)) {
            break;
        } else if (c == '"') {
            value += '"';
        } else {
            next = c;
            return value;
        }
    }
    next = ')';
    return value;
}

Params ReferenceParams(std::istream& in) {
    Params params;
    char c = 0;
    do {
        if (!(in >> c) || c == ')') return params;
    } while (c != '"');
    for (;;) {
        char next = 0;
        params.push_back(ReferenceValue(in, next));
        if (next == ')' || !in.get(c) || !in.get(c)) return params;
    }
}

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

std::streamoff PositionOf(std::istream& in) { return in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in); }

void ExpectSameStream(std::istream& real, std::istream& reference) {
    EXPECT_EQ(real.rdstate(), reference.rdstate());
    EXPECT_EQ(PositionOf(real), PositionOf(reference));
}

// Hands the text out one character per refill, so that a reader cannot
// count on the rest of the text standing in the buffer.
class CTrickleBuf : public std::streambuf {
public:
    explicit CTrickleBuf(const std::string& text) : m_text(text) {}

protected:
    int_type underflow() override {
        if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
        if (m_next == m_text.size()) return traits_type::eof();
        m_current = m_text[m_next++];
        setg(&m_current, &m_current, &m_current + 1);
        return traits_type::to_int_type(m_current);
    }

    // Answers only the question of the current position.
    pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) override {
        if (offset != 0 || dir != std::ios::cur) return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(m_next) - (egptr() - gptr()));
    }

private:
    const std::string& m_text;
    std::size_t m_next = 0;
    char m_current = 0;
};

// Reads the whole text as the plan reader does, name after skill, with
// both readers side by side.
void ExpectReadersAgreeOn(std::istream& real, std::istream& reference, std::size_t length) {
    for (std::size_t step = 0; step <= length; ++step) {
        const std::string name = ReadSkillName(real);
        ASSERT_EQ(name, ReferenceName(reference));
        ExpectSameStream(real, reference);
        if (name.empty()) {
            // Asked again, a spent stream stays spent the same way.
            ASSERT_EQ(ReadSkillName(real), ReferenceName(reference));
            ExpectSameStream(real, reference);
            return;
        }
        CKickHighSkill skill;
        skill.Read(real);
        ASSERT_EQ(ParamsOf(skill), ReferenceParams(reference));
        ExpectSameStream(real, reference);
    }
    FAIL() << "the reader did not come to the end of the text";
}

// The kind the plan reader makes of a name, by its name, or "" outside the table.
std::string KindNamed(const std::string& name) {
    if (name == "GoToPoint") return "GoToPoint";
    if (name == "Kick" || name == "StandUp" || name == "TurnToBall" || name == "WalkBack") return "Kick";
    return "";
}

// The plan reader reads its text in place, not through a stream: it must make
// the same skills of it as the plain stream reads, and stop with the error at
// the same name.
void ExpectPlanReaderAgrees(const std::string& text) {
    std::istringstream reference(text);
    std::vector<std::pair<std::string, Params>> expected;
    bool unknown = false;
    for (std::string name = ReferenceName(reference); !name.empty(); name = ReferenceName(reference)) {
        const std::string kind = KindNamed(name);
        if (kind.empty()) {
            unknown = true;
            break;
        }
        Params params = ReferenceParams(reference);
        expected.emplace_back(kind, std::move(params));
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

void ExpectReadersAgree(const std::string& text) {
    SCOPED_TRACE("text \"" + Printable(text) + "\"");
    ExpectPlanReaderAgrees(text);
    {
        std::istringstream real(text);
        std::istringstream reference(text);
        ExpectReadersAgreeOn(real, reference, text.size());
    }
    {
        SCOPED_TRACE("one character per refill");
        CTrickleBuf realBuf(text);
        CTrickleBuf referenceBuf(text);
        std::istream real(&realBuf);
        std::istream reference(&referenceBuf);
        ExpectReadersAgreeOn(real, reference, text.size());
    }
}

TEST(SkillTextReference, AgreesOnEveryPrefixOfWellFormedPlans) {
    const std::vector<std::string> plans = {
        R"(Kick("f"), GoToPoint("1.5", "-2"), StandUp())",
        "Kick(\"say \"\"hi\"\"\")\r\nGoToPoint ( \"1 2\" ,\t\"3\" ) ,",
        R"(Kick("a","b")Kick(f)Kick("a" "b"), TurnToBall(""))",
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
