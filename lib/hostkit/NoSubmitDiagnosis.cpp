/*
 * Scans a plan text for the first name the skill table lacks and words the reason for a missing
 * plan from it. FindUnknownSkill takes the text as names followed by values in parentheses, looks
 * each name up and leaps over its values with SkipValues.
 */
#include "hostkit/NoSubmitDiagnosis.h"

#include "skills/SkillKinds.h"

namespace {

// Past one skill's values: "(" already read, up to and past its ")". Values
// are quoted, a quote inside doubled, so a ")" inside one does not count.
std::size_t SkipValues(std::string_view text, std::size_t at) {
    bool quoted = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '"') {
            // In "a"")" the doubled quote is stepped over as a pair, so the ")" after it is still
            // inside the quotes.
            if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
                ++at;
            } else {
                quoted = !quoted;
            }
        } else if (text[at] == ')' && !quoted) {
            return at + 1;
        }
    }
    // Values left unclosed give the text's size, which ends the caller's loop.
    return at;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsPluginSkillName(std::string_view name) { return FindSkillKind(name) != nullptr; }

}  // namespace

bool FindUnknownSkill(std::string_view planText, std::string& name) {
    std::size_t at = 0;
    while (at < planText.size()) {
        while (at < planText.size() && (IsBlank(planText[at]) || planText[at] == ',')) ++at;
        const std::size_t open = planText.find('(', at);
        // A last name without "(" is not looked up, and name stays untouched.
        if (open == std::string_view::npos) return false;
        std::size_t end = open;
        while (end > at && IsBlank(planText[end - 1])) --end;
        const std::string_view found = planText.substr(at, end - at);
        if (!IsPluginSkillName(found)) {
            name = std::string(found);
            return true;
        }
        at = SkipValues(planText, open + 1);
    }
    return false;
}

std::string NoSubmitDiagnosis(const std::string* planText) {
    std::string name;
    if (planText != nullptr && FindUnknownSkill(*planText, name)) {
        return "the plan text names \"" + name + "\", a skill outside the plug-in's table";
    }
    return "the plug-in returned without IPC_SUBMIT_PLAN";
}
