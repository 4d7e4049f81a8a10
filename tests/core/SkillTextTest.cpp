/*
 * Checks the skill text format on streams, both writing and reading. Reading takes two steps that
 * share the stream's position: ReadSkillName takes the name together with the opening parenthesis,
 * then the skill's Read takes the values up to and including the closing one. The tests therefore
 * check, besides the values, where the stream stands and which state bits are set. Two stream
 * buffers defined here add the hard cases, a buffer that refills one character at a time and one
 * that throws instead of reporting the end.
 */
#include "skills/SkillText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "tests/core/SkillTestHelpers.h"

namespace {

using Params = std::vector<std::string>;

// Chooses the class at run time, so that one table can hold cases for both kinds.
std::unique_ptr<CHighSkill> MakeSkill(bool goTo, const Params& params) {
    std::unique_ptr<CHighSkill> skill;
    if (goTo) {
        skill = std::make_unique<CGoToPointHighSkill>();
    } else {
        skill = std::make_unique<CKickHighSkill>();
    }
    for (const std::string& param : params) skill->AddParam(param);
    return skill;
}

std::streamoff PositionOf(std::istream& in) {
    // Asked of the buffer, which answers even when the stream has failed.
    return in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

// Holds one character of its text at a time, refilled at each underflow.
class COneCharBuf : public std::streambuf {
public:
    explicit COneCharBuf(std::string text) : m_text(std::move(text)) {}

protected:
    int_type underflow() override {
        if (m_next == m_text.size()) return traits_type::eof();
        // The get area covers a single character inside m_text, so the read after it comes back to
        // underflow.
        char* const at = &m_text[m_next++];
        setg(at, at, at + 1);
        // The conversion keeps the byte 0xFF, which one of the cases contains, distinct from the
        // end-of-file value.
        return traits_type::to_int_type(*at);
    }

private:
    std::string m_text;
    std::size_t m_next = 0;
};

struct CWriteCase {
    bool m_goTo;
    Params m_params;
    std::string m_text;
};

TEST(SkillText, WritesNameAndQuotedParameters) {
    // Quotes inside a value are doubled, so a value ending in a quote closes with three: two for
    // the quote itself and one for the end. A NUL cuts its own value only, and the "x" after it is
    // still written.
    const std::vector<CWriteCase> cases = {
        {false, {"f"}, R"(Kick("f"))"},
        {true, {"1.5", "-2"}, R"(GoToPoint("1.5", "-2"))"},
        {false, {}, "Kick()"},
        {false, {R"(say "hi")"}, R"(Kick("say ""hi"""))"},
        {false, {""}, R"(Kick(""))"},
        {true, {"", "", ""}, R"(GoToPoint("", "", ""))"},
        // Nothing but the double quote is escaped.
        {false, {"a(b), c\\d\n\t'"}, "Kick(\"a(b), c\\d\n\t'\")"},
        // A value ends at its first NUL.
        {false, {std::string("ab\0\"cd", 6), "x"}, R"(Kick("ab", "x"))"},
    };
    for (const CWriteCase& c : cases) {
        const auto skill = MakeSkill(c.m_goTo, c.m_params);
        EXPECT_EQ(skill->ToString(), c.m_text);
        std::ostringstream out;
        out << "<";
        // The operator must append behind the "<" already written and return the same stream, so
        // that calls can be chained.
        std::ostream& result = out << *skill;
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(out.str(), "<" + c.m_text);
    }
}

TEST(SkillText, EscapeQuotesDoublesQuotesUpToTheFirstNul) {
    EXPECT_EQ(EscapeQuotes(""), "");
    EXPECT_EQ(EscapeQuotes("\""), "\"\"");
    EXPECT_EQ(EscapeQuotes("a\"b\"\""), "a\"\"b\"\"\"\"");
    // The length of 5 keeps the NUL and what follows it in the argument. The quote before the NUL
    // is doubled, the one behind it is dropped with the rest.
    EXPECT_EQ(EscapeQuotes(std::string("x\"\0\"y", 5)), "x\"\"");
    EXPECT_EQ(EscapeQuotes(std::string("\0abc", 4)), "");
}

struct CReadCase {
    std::string m_text;
    // Characters such as line ends, ";", "-" or bytes above 127 are skipped in front of a name.
    // Once it has begun, it runs up to the opening parenthesis and keeps such characters, as in
    // "Ki-ck", but not white space.
    std::string m_name;
    Params m_params;
};

TEST(SkillText, ReadsNameAndParametersAndStopsBehindTheClosingParenthesis) {
    // White space inside values is dropped. Behind a quote the next character that is not white
    // space decides: another quote makes the pair one quote of the value, so "a" "b" reads as the
    // single value a"b, and anything else ends the value. Behind the separator two characters are
    // taken unseen as the blank and the opening quote. In "a","b" these are the quote and the b,
    // so the next quote ends an empty second value.
    const std::vector<CReadCase> cases = {
        {R"(Kick("f"))", "Kick", {"f"}},
        {R"(GoToPoint("1.5", "-2"))", "GoToPoint", {"1.5", "-2"}},
        {R"(Kick("say ""hi"""))", "Kick", {R"(say"hi")"}},
        {R"(, GoToPoint ( "1 2" , "3" ))", "GoToPoint", {"12", "3"}},
        {R"(Kick("a","b"))", "Kick", {"a", ""}},
        {"Kick(f)", "Kick", {}},
        {R"(Kick("a" "b"))", "Kick", {R"(a"b)"}},
        {"Kick()", "Kick", {}},
        {R"(Kick(""))", "Kick", {""}},
        {"Go To\tPoint\n(\"1\")", "GoToPoint", {"1"}},
        {"\r\n\v\f;-- Kick(\"x\")", "Kick", {"x"}},
        {"\xC3\xA9_k9\xC3\xA9(\"\xFF\")", "_k9\xC3\xA9", {"\xFF"}},
        {"Ki-ck()", "Ki-ck", {}},
        {R"(Kick("a"; "b"))", "Kick", {"a", "b"}},  // any character separates values
    };
    for (const CReadCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        std::istringstream in(c.m_text);
        EXPECT_EQ(ReadSkillName(in), c.m_name);
        CKickHighSkill skill;
        // Read must replace what the skill holds, so this value may not show up in the result.
        skill.AddParam("left over");
        skill.Read(in);
        EXPECT_EQ(ParamsOf(skill), c.m_params);
        EXPECT_EQ(PositionOf(in), static_cast<std::streamoff>(c.m_text.size()));
        // Had the reader looked past the closing parenthesis, it would have met the end of the
        // text and eofbit would be set.
        EXPECT_EQ(in.rdstate(), std::ios::goodbit);

        EXPECT_EQ(ReadSkillName(in), "");
        // The same bits that a failed extraction of a character at the end of a stream sets.
        EXPECT_EQ(in.rdstate(), std::ios::eofbit | std::ios::failbit);

        // The same from a buffer that holds one character at a time: the
        // readers take what the buffer refills, not only what it held.
        COneCharBuf starved(c.m_text);
        std::istream starvedIn(&starved);
        EXPECT_EQ(ReadSkillName(starvedIn), c.m_name);
        CKickHighSkill again;
        again.Read(starvedIn);
        EXPECT_EQ(ParamsOf(again), c.m_params);
        EXPECT_EQ(ReadSkillName(starvedIn), "");
        EXPECT_EQ(starvedIn.rdstate(), std::ios::eofbit | std::ios::failbit);
    }
}

// Without skipws the skipping reads are raw ones, as `in >> c` then is: the
// white space stays in the name and the value.
TEST(SkillText, AStreamWithoutSkipwsKeepsTheWhiteSpace) {
    std::istringstream in("Go To(\"a b\", \"c\")");
    in >> std::noskipws;
    EXPECT_EQ(ReadSkillName(in), "Go To");
    CKickHighSkill skill;
    skill.Read(in);
    EXPECT_EQ(ParamsOf(skill), (Params{"a b", "c"}));
}

// A stream that has failed reads nothing.
TEST(SkillText, AFailedStreamReadsNothing) {
    std::istringstream in(R"(Kick("f"))");
    in.setstate(std::ios::failbit);
    EXPECT_EQ(ReadSkillName(in), "");
    CKickHighSkill skill;
    skill.AddParam("left over");
    skill.Read(in);
    // The old parameter goes even though nothing could be read, so a caller never keeps stale
    // values.
    EXPECT_EQ(skill.GetParamCount(), 0);
    // The buffer was not touched: its position is still at the start.
    EXPECT_EQ(PositionOf(in), 0);
}

TEST(SkillText, ReadLeavesTheStreamRightBehindTheSkill) {
    std::istringstream in(R"(Kick("a", "b")GoToPoint()  ,)");
    ASSERT_EQ(ReadSkillName(in), "Kick");
    CKickHighSkill kick;
    kick.Read(in);
    // Kick("a", "b") is 14 characters long. GoToPoint and its opening parenthesis take 10 more, to
    // 24, and the closing one ends at 25, so neither reader takes anything that belongs to the
    // next.
    EXPECT_EQ(PositionOf(in), 14);
    ASSERT_EQ(ReadSkillName(in), "GoToPoint");
    EXPECT_EQ(PositionOf(in), 24);
    CGoToPointHighSkill goTo;
    goTo.Read(in);
    EXPECT_EQ(PositionOf(in), 25);
    EXPECT_EQ(goTo.GetParamCount(), 0);
    EXPECT_EQ(ReadSkillName(in), "");
}

TEST(SkillText, WrittenTextReadsBackWithoutItsWhiteSpace) {
    // Quotes come back whole because writing doubles them and reading joins the pairs. Blanks are
    // written but skipped on reading, so "has blanks" returns as "hasblanks".
    const auto skill = MakeSkill(true, {R"("quoted""twice")", "has blanks", ""});
    std::istringstream in(skill->ToString());
    EXPECT_EQ(ReadSkillName(in), "GoToPoint");
    CGoToPointHighSkill read;
    read.Read(in);
    EXPECT_EQ(ParamsOf(read), (Params{R"("quoted""twice")", "hasblanks", ""}));
}

TEST(SkillText, NoFurtherNameGivesTheEmptyName) {
    // The last two texts carry their lengths because of the NUL inside. It ends the search
    // although "Kick(" follows.
    for (const std::string& text : {std::string(), std::string(" \t\n\v\f\r"), std::string(", ;()\"\x80\xFF"),
                                    std::string("\0Kick(", 6), std::string(" ,\0Kick(", 8)}) {
        std::istringstream in(text);
        EXPECT_EQ(ReadSkillName(in), "") << text.size();
    }
}

// Where the text ends inside a skill, the skill is what was read so far.
struct CCutCase {
    std::string m_text;
    std::string m_name;
    Params m_params;
};

TEST(SkillText, TextEndingInsideASkillGivesWhatWasRead) {
    // A doubled quote at the cut still counts as one quote of the value. Behind the comma no value
    // begins until its opening quote is read, so the texts ending in the comma or the blank give
    // one value and the text ending in that quote gives two.
    const std::vector<CCutCase> cases = {
        {"Kick", "Kick", {}},
        {"Ki ck ", "Kick", {}},
        {"Kick(", "Kick", {}},
        {"Kick( x ", "Kick", {}},
        {R"(Kick("ab)", "Kick", {"ab"}},
        {"Kick(\"a\"\"", "Kick", {"a\""}},
        {R"(Kick("ab")", "Kick", {"ab"}},
        {"Kick(\"ab\"  ", "Kick", {"ab"}},
        {R"(Kick("ab",)", "Kick", {"ab"}},
        {R"(Kick("ab", )", "Kick", {"ab"}},
        {R"(Kick("ab", ")", "Kick", {"ab", ""}},
        {R"(Kick("ab", "c)", "Kick", {"ab", "c"}},
        {R"(Kick("ab", "c")", "Kick", {"ab", "c"}},
    };
    for (const CCutCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        std::istringstream in(c.m_text);
        EXPECT_EQ(ReadSkillName(in), c.m_name);
        CKickHighSkill skill;
        skill.Read(in);
        EXPECT_EQ(ParamsOf(skill), c.m_params);
        // Asked before the next ReadSkillName, so it is Read that must have met the end.
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(ReadSkillName(in), "");
    }
}

// Hands out its text, then throws where a buffer would report the end.
class CThrowingBuf : public std::streambuf {
public:
    explicit CThrowingBuf(std::string text) : m_text(std::move(text)) {
        // Points into the member, since the argument has been moved from. The whole text can be
        // read without a call to underflow.
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("device lost"); }

private:
    std::string m_text;
};

struct CThrowCase {
    std::string m_text;  // what the buffer hands out before it throws
    std::string m_name;
    Params m_params;
    Params m_paramsWhenPassedOn;  // without the value that was being read
};

// The readers behave as the stream's own extraction does: badbit set and
// the buffer's exception kept, unless the stream's exception mask asks for
// badbit; then the exception passes on.
TEST(SkillText, BufferThatThrowsSetsBadbitOrPassesTheExceptionOnAsTheStreamAsks) {
    // After "a" with its closing quote the value is still open, because a second quote could
    // follow, so it is lost when the exception passes on. With the comma read the value is
    // complete and stays in both columns.
    const std::vector<CThrowCase> cases = {
        {"", "", {}, {}},
        {"  ,", "", {}, {}},
        {"Kic", "Kic", {}, {}},
        {"Kick( ", "Kick", {}, {}},
        {R"(Kick("a)", "Kick", {"a"}, {}},
        {R"(Kick("a")", "Kick", {"a"}, {}},
        {R"(Kick("a",)", "Kick", {"a"}, {"a"}},  // in the raw reads
        {R"(Kick("a", "b)", "Kick", {"a", "b"}, {"a"}},
    };
    for (const CThrowCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        {
            CThrowingBuf buf(c.m_text);
            std::istream in(&buf);
            std::string name;
            CKickHighSkill skill;
            // By default a stream has no bits in its exception mask, so the failure shows in
            // badbit alone and what was read so far is kept.
            EXPECT_NO_THROW({
                name = ReadSkillName(in);
                if (!name.empty()) skill.Read(in);
            });
            EXPECT_EQ(name, c.m_name);
            EXPECT_EQ(ParamsOf(skill), c.m_params);
            EXPECT_TRUE(in.bad());
        }
        {
            CThrowingBuf buf(c.m_text);
            std::istream in(&buf);
            // The stream is still good at this point. Setting the mask on one that is already bad
            // would throw at once.
            in.exceptions(std::ios::badbit);
            // Declared outside the try block so that its parameters can be checked after the
            // exception.
            CKickHighSkill skill;
            try {
                if (!ReadSkillName(in).empty()) skill.Read(in);
                ADD_FAILURE() << "the buffer's exception did not pass on";
            } catch (const std::runtime_error& error) {
                // The text matters as well as the type: std::ios_base::failure also derives from
                // std::runtime_error, so this handler would catch it, and the message shows that
                // the buffer's own exception came through.
                EXPECT_STREQ(error.what(), "device lost");
            }
            EXPECT_EQ(ParamsOf(skill), c.m_paramsWhenPassedOn);
            // Badbit is set in this case too, before the exception passes on.
            EXPECT_TRUE(in.bad());
        }
    }
}

}  // namespace
