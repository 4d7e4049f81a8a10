// planhost --validate: every check on one plug-in library, a line per check
// and a count at the end.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H

#include <string>

#include "Supervise.h"

// Exit statuses of the run.
constexpr int kValidationPassed = 0;
constexpr int kValidationFailed = 1;
constexpr int kValidationBadInput = 2;

// Prints "PASS name" or "FAIL name: what" per check and then "N passed, M
// failed" on stdout, or with json the same as JSON lines. A library that
// cannot be loaded is told on stderr and gives kValidationBadInput. The
// validator's own process never loads the library: every check, and the
// first look whether it loads at all, runs in a supervised child.
int Validate(const std::string& pluginPath, bool json, const CSupervision& supervision);

// The work of a re-started child of the validator, by its task.
CSupervisedWork ValidatorWork(const std::string& task, const std::string& pluginPath);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
