// Arbitrary bytes as a host's plan text. The reader may only ever raise
// "Unknown high skill."; the plan it leaves must reset and destroy cleanly;
// the text form of every skill read must read back to the same skill; and
// reading appends behind what the plan already holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "Require.h"
#include "skills/CActionPlan.h"
#include "skills/CHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CharReads.h"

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
            if (c == '\0' || IsTextSpace(static_cast<unsigned char>(c))) return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CActionPlan plan;
    const bool unknown = ReadReportingUnknownSkill(plan, text);
    // Reading records no command, whether it ended normally or not.
    Require(plan.GetChangeText().empty());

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
