// Applying a parsed change text to the host's plan.
#ifndef SKILLPLANNER_TOOLS_HOSTKIT_APPLYCHANGES_H
#define SKILLPLANNER_TOOLS_HOSTKIT_APPLYCHANGES_H

#include <string>
#include <vector>

#include "CHostPlan.h"
#include "ChangeText.h"

// All or nothing: a command that cannot be applied (a set outside the plan)
// leaves the plan as it was and returns false with the reason in error.
bool ApplyChanges(CHostPlan& plan, const std::vector<CChangeCommand>& commands, std::string& error);

#endif  // SKILLPLANNER_TOOLS_HOSTKIT_APPLYCHANGES_H
