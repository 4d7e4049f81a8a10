// The command texts that CActionPlan records for the host: "set I SKILL",
// "delete I", "clear" and "insert I SKILL", with I the index as the caller
// passed it, in plain signed decimal.
#ifndef SKILLPLANNER_SKILLS_COMMANDTEXT_H
#define SKILLPLANNER_SKILLS_COMMANDTEXT_H

#include <memory>
#include <string>
#include <string_view>

// word and index: "delete 3".
std::unique_ptr<std::string> FormatCommand(std::string_view word, int index);
// word, index, a blank and skillText: "insert -1 Kick("f")". The blank stands
// also before an empty skillText, so that the host can always split the
// command at it.
std::unique_ptr<std::string> FormatCommand(std::string_view word, int index, std::string_view skillText);

#endif  // SKILLPLANNER_SKILLS_COMMANDTEXT_H
