// Arbitrary bytes as a host's plan text. The reader may only ever raise
// "Unknown high skill."; the plan it leaves must reset and destroy cleanly;
// the text form of every skill read must read back to the same skill; and
// reading appends behind what the plan already holds; and the readers give
// the same on a stream that is refilled one character at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <typeinfo>

#include "fuzz/Require.h"
#include "skills/CActionPlan.h"
#include "skills/CHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillKinds.h"
#include "skills/SkillText.h"

namespace {

// Reads text into plan; true when it ended with the one error the reader knows.
bool ReadReportingUnknownSkill(CActionPlan& plan, const std::string& text) {
    try {
        plan.Read(text);
        return false;
    } catch (const char* error) {
        Require(std::strcmp(error, "Unknown high skill.") == 0);
        return true;
    }
}

// The writer stops a value at a NUL and the reader drops white space, so only
// values free of both survive the trip unchanged.
bool SurvivesRoundTrip(const CHighSkill& skill) {
    for (int i = 0; i < skill.GetParamCount(); ++i) {
        for (const char c : *skill.GetParam(i)) {
            if (c == '\0' || IsTextSpace(c)) return false;
        }
    }
    return true;
}

void RequireSameSkill(const CHighSkill& expected, const CHighSkill& actual) {
    Require(typeid(expected) == typeid(actual));
    Require(expected.GetParamCount() == actual.GetParamCount());
    for (int i = 0; i < expected.GetParamCount(); ++i) Require(*expected.GetParam(i) == *actual.GetParam(i));
}

void RequireReadsBackAs(const CHighSkill& skill, const std::string& written) {
    CActionPlan reread;
    Require(!ReadReportingUnknownSkill(reread, written));
    Require(reread.GetCount() == 1);
    RequireSameSkill(skill, *reread.GetAt(0));
    reread.Reset(true);
}

// A second reading of the same text, into a plan that holds skills and a
// recorded command, appends the same skills again and empties the log.
void RequireRereadAppends(CActionPlan& plan, const std::string& text) {
    const int count = plan.GetCount();
    CKickHighSkill marker;
    plan.Add(&marker);
    Require(!ReadReportingUnknownSkill(plan, text));
    Require(plan.GetChangeText().empty());
    Require(plan.GetCount() == 2 * count + 1);
    for (int i = 0; i < count; ++i) RequireSameSkill(*plan.GetAt(i), *plan.GetAt(count + 1 + i));
}

// Hands the text out one character per refill, so that the readers also
// take the path where the buffer runs dry, unlike the plan reader's own
// buffer, which holds the whole text.
class COneCharBuf : public std::streambuf {
public:
    explicit COneCharBuf(const std::string& text) : m_text(text) {}

protected:
    int_type underflow() override {
        if (m_next == m_text.size()) return traits_type::eof();
        char* c = const_cast<char*>(m_text.data()) + m_next++;
        setg(c, c, c + 1);
        return traits_type::to_int_type(*c);
    }

private:
    const std::string& m_text;
    std::size_t m_next = 0;
};

// The class the table reads a name into is the class of the skill read.
bool IsOfKindNamed(const CHighSkill& skill, const std::string& name) {
    const CSkillKind* kind = FindSkillKind(name);
    Require(kind != nullptr);
    const std::unique_ptr<const CHighSkill> made(kind->m_create());
    const CHighSkill& expected = *made;
    return typeid(expected) == typeid(skill);
}

// The name and parameter readers on a starved stream read what the plan
// reader read from its own buffer.
void RequireSameReadingOneCharAtATime(const CActionPlan& plan, const std::string& text, bool unknown) {
    COneCharBuf buf(text);
    std::istream in(&buf);
    int i = 0;
    for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in), ++i) {
        if (FindSkillKind(name) == nullptr) {
            Require(unknown && i == plan.GetCount());
            return;
        }
        Require(i < plan.GetCount() && IsOfKindNamed(*plan.GetAt(i), name));
        CKickHighSkill skill;
        skill.Read(in);
        Require(skill.GetParamCount() == plan.GetAt(i)->GetParamCount());
        for (int k = 0; k < skill.GetParamCount(); ++k)
            Require(*skill.GetParam(k) == *plan.GetAt(i)->GetParam(k));
    }
    Require(!unknown && i == plan.GetCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CActionPlan plan;
    const bool unknown = ReadReportingUnknownSkill(plan, text);
    // Reading records no command, whether it ended normally or not.
    Require(plan.GetChangeText().empty());
    RequireSameReadingOneCharAtATime(plan, text, unknown);

    for (int i = 0; i < plan.GetCount(); ++i) {
        const CHighSkill& skill = *plan.GetAt(i);
        const std::string written = skill.ToString();
        if (SurvivesRoundTrip(skill)) RequireReadsBackAs(skill, written);
    }

    if (!unknown) RequireRereadAppends(plan, text);

    plan.Reset(true);
    Require(plan.GetCount() == 0 && plan.GetChangeText().empty());
    return 0;
}
