// Running one check so that a plug-in that crashes or hangs cannot take the
// validator down unnoticed. On Linux the check runs in a child process: a
// crash or a hang fails that check and the run goes on. On Windows it runs in
// the validator's own process: a crash or a hang ends the run, and fatal is
// called first to report the check it happened in.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
#define SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H

#include <string>

#include "Checks.h"

// Many times the slowest check under a sanitizer or an emulator.
constexpr int kCheckTimeoutSeconds = 10;

// Told what ended the run; the process ends when it returns.
using FatalFn = void (*)(const std::string& what);

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, FatalFn fatal);

// The check itself, exceptions of the validator's own told as failures.
CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
