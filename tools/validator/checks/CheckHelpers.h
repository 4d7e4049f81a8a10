// What the checks share: a fresh plug-in driven through a probe, the fixed
// answers under which two cycles must make the same requests, and the
// comparison of a cycle before and after an event.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_CHECKHELPERS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_CHECKHELPERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "validator/CPluginProbe.h"
#include "validator/Checks.h"

// Runs steps on a freshly loaded plug-in. A breach the session saw comes
// first; then whatever the steps found themselves ("" for nothing).
CCheckOutcome WithProbe(const std::string& pluginPath, const std::function<std::string(CPluginProbe&)>& steps);

// Three players in the first list, two in the second, two flags.
CHostWorld SmallWorld();

// Fixed answers, so that two cycles of a plug-in in the same state make the
// same requests.
void UseFixedAnswers(CPluginProbe& probe);

// A world refresh and a planning step; the codes of the requests they made.
std::vector<std::int32_t> Cycle(CPluginProbe& probe);

// A plug-in that came through what label names must work as it did before:
// a cycle with the same answers makes the same requests.
std::string SameAsBefore(CPluginProbe& probe, const std::string& label, const std::vector<std::int32_t>& before);

// A started plug-in: a cycle, then the steps, then the same cycle again.
CCheckOutcome WorksAsBefore(const std::string& pluginPath, const std::string& label,
                            const std::function<void(CPluginProbe&)>& steps);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_CHECKHELPERS_H
