// Every check, by group; Checks.cpp lists them with their names, classes and
// descriptions. Each loads the plug-in at the path afresh.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_GROUPCHECKS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_GROUPCHECKS_H

#include <string>

#include "validator/Checks.h"

// LifecycleChecks.cpp
CCheckOutcome CreateReply(const std::string& path);
CCheckOutcome MessagesWithoutInstance(const std::string& path);
CCheckOutcome DestroyTwice(const std::string& path);
CCheckOutcome CreateOverInstance(const std::string& path);
CCheckOutcome WorkBeforeCallback(const std::string& path);
CCheckOutcome UnknownCodes(const std::string& path);
CCheckOutcome NullRecords(const std::string& path);

// WorkChecks.cpp
CCheckOutcome RequestsInOrder(const std::string& path);
CCheckOutcome CountsChanged(const std::string& path);
CCheckOutcome ChangeTexts(const std::string& path);

// PlanTextChecks.cpp
CCheckOutcome PlanTextEmpty(const std::string& path);
CCheckOutcome PlanTextNull(const std::string& path);
CCheckOutcome PlanTextUnwritten(const std::string& path);
// The text is exactly 10 << 20 = 10485760 bytes: 1000 skills, then one Kick whose value fills the
// rest.
CCheckOutcome PlanTextTenMegabytes(const std::string& path);
// Eight cuts, each planned on with state 0 and state 3: 16 steps.
CCheckOutcome PlanTextCut(const std::string& path);
CCheckOutcome PlanTextEveryByte(const std::string& path);
// Rejecting is not required: taking such a text passes too, if no rule is broken and the next
// cycle makes the same requests.
CCheckOutcome PlanTextRejected(const std::string& path);

// CallbackChecks.cpp
CCheckOutcome MessageInCallback(const std::string& path);
// Three messages, each tried in a refresh and in a step, make six rounds, with a fresh start after
// each.
CCheckOutcome LifecycleInCallback(const std::string& path);

// MemoryChecks.cpp
CCheckOutcome MemoryGrowth(const std::string& path);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_GROUPCHECKS_H
