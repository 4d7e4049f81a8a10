// planhost --validate: every check on one plug-in library, a line per check
// and a count at the end.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H

#include <string>

// Exit statuses of the run.
constexpr int kValidationPassed = 0;
constexpr int kValidationFailed = 1;
constexpr int kValidationBadInput = 2;

// Prints "PASS name" or "FAIL name: what" per check and then "N passed, M
// failed" on stdout, or with json the same as JSON lines. A library that
// cannot be loaded is told on stderr and gives kValidationBadInput.
int Validate(const std::string& pluginPath, bool json);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
