// Applying a parsed change text to the host's plan.
#ifndef SKILLPLANNER_LIB_HOSTKIT_APPLYCHANGES_H
#define SKILLPLANNER_LIB_HOSTKIT_APPLYCHANGES_H

#include <string>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/ChangeText.h"

// Whether every command can be applied to a plan of count skills, in order:
// only a set can fail, and only on the plan's length at its turn. error
// names the first that cannot ("command 1: set 5 outside a plan of 1
// skills").
bool ChangeFitsPlan(const std::vector<CChangeCommand>& commands, int count, std::string& error);

// All or nothing: a command that cannot be applied (a set outside the plan)
// leaves the plan as it was and returns false with the reason in error.
bool ApplyChanges(CHostPlan& plan, const std::vector<CChangeCommand>& commands, std::string& error);

#endif  // SKILLPLANNER_LIB_HOSTKIT_APPLYCHANGES_H
