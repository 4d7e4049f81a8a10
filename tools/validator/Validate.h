// planhost --validate: every check on one plug-in library, a line per check
// and a count at the end.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H

#include <string>

#include "ExitStatus.h"

// Prints "PASS name" or "FAIL name: what" per check and then "N passed, M
// failed" on stdout, or with json the same as JSON lines. Gives kExitOk when
// every check passed and kExitBroken when one failed; a library that cannot
// be loaded is told on stderr and gives kExitBadInput.
int Validate(const std::string& pluginPath, bool json);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_VALIDATE_H
