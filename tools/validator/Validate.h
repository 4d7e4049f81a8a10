// planhost --validate: the checks on one plug-in library, a line per check
// and the counts at the end.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H

#include <string>
#include <vector>

#include "common/ExitStatus.h"
#include "supervisor/ChildOutcome.h"

struct CValidateOptions {
    bool m_json = false;    // JSON lines instead of text
    bool m_strict = false;  // a robustness check's fault fails instead of warning
    // Names of checks, each known (the command line checks them); empty:
    // every check is run, less those skipped.
    std::vector<std::string> m_only;
    std::vector<std::string> m_skip;
};

// Prints "PASS name", "FAIL name: what", "WARN name: what" or "SKIP name:
// why" per check and then "N passed, M failed" (with the warnings and the
// skipped checks when there are any) on stdout, or with m_json the same as
// JSON lines. A library that cannot be loaded is told on stderr and gives
// kExitBadInput; a FAIL gives kExitBroken. The validator's own process never
// loads the library: every check's plug-in, and the first look whether it
// loads at all, runs in a player process of its own.
int Validate(const std::string& pluginPath, const CValidateOptions& options, const CSupervision& supervision);

// One line per check, in the order they run: name, class, description
// (with json, a JSON object each).
void ListChecks(bool json);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
