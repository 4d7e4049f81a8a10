#include "bench/PlanTexts.h"

namespace {

// Parameters fit the short-string buffer, as the host's numbers and words do:
// one allocation per parameter, as in the data model.
const char* const kSkillTexts[] = {
    "Kick(\"f\")",
    "GoToPoint(\"1.5\", \"-2\")",
    "Kick(\"power\", \"0.8\")",
    "GoToPoint(\"12.25\", \"-3.5\", \"0\")",
};
constexpr int kSkillTextCount = sizeof(kSkillTexts) / sizeof(kSkillTexts[0]);

}  // namespace

std::string MakePlanText(int skills) {
    std::string text;
    for (int i = 0; i < skills; ++i) {
        if (i != 0) text += ", ";
        text += kSkillTexts[i % kSkillTextCount];
    }
    return text;
}
