// The validator's checks: the rules every plug-in of the interface must keep,
// whatever it decides. A plug-in that never logs, never asks for the world
// and never changes the plan passes them all.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H

#include <string>
#include <vector>

struct CCheck {
    const char* m_name;  // short, stable, kebab-case
    // Loads the plug-in afresh and drives it; returns "" when it passes,
    // otherwise what happened.
    std::string (*m_run)(const std::string& pluginPath);
};

// In the order they run.
const std::vector<CCheck>& ValidatorChecks();

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H
