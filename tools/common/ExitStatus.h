// The exit statuses of planhost and of its validator, one meaning each.
#ifndef SKILLPLANNER_TOOLS_COMMON_EXITSTATUS_H
#define SKILLPLANNER_TOOLS_COMMON_EXITSTATUS_H

// Everything ran, and nothing was found wrong.
constexpr int kExitOk = 0;
// The plug-in broke the protocol, a check failed, or a trace differed.
constexpr int kExitBroken = 1;
// The command line, a scenario or the library could not be used.
constexpr int kExitBadInput = 2;

#endif  // SKILLPLANNER_TOOLS_COMMON_EXITSTATUS_H
