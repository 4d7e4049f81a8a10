// "did you mean" for a misspelt name.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_SUGGEST_H
#define SKILLPLANNER_TOOLS_PLANHOST_SUGGEST_H

#include <initializer_list>
#include <string>
#include <vector>

// The known name closest to word, if it is within 2 edits (insertions,
// deletions, substitutions); otherwise the empty string.
std::string ClosestName(const std::string& word, std::initializer_list<const char*> known);
std::string ClosestName(const std::string& word, const std::vector<std::string>& known);
std::string ClosestName(const std::string& word, const std::vector<const char*>& known);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_SUGGEST_H
