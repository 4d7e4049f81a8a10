// The validator's checks: the rules every plug-in of the interface must keep,
// whatever it decides, and the host mistakes a sturdy plug-in survives. A
// plug-in that never logs, never asks for the world and never changes the
// plan passes them all.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H

#include <string>
#include <vector>

// What a check holds the plug-in to, and so what a fault in it means.
enum class ECheckClass {
    kProtocol,    // a rule of the protocol: a fault fails the plug-in
    kRobustness,  // a host mistake the protocol does not cover: a fault is a warning
};

const char* CheckClassName(ECheckClass checkClass);

// What one run of a check found, before its class is applied.
struct CCheckOutcome {
    bool m_passed = false;
    std::string m_what;      // why it failed, or why it could not measure
    bool m_skipped = false;  // it could not measure here; neither passed nor failed
};

CCheckOutcome CheckPassed();
CCheckOutcome CheckFailed(const std::string& what);
CCheckOutcome CheckSkipped(const std::string& why);
// "" passes; anything else is what failed.
CCheckOutcome CheckFinding(const std::string& what);

struct CCheck {
    const char* m_name;  // short, stable, kebab-case
    ECheckClass m_class;
    const char* m_description;  // one line, for --list and the docs' table
    // Loads the plug-in afresh and drives it.
    CCheckOutcome (*m_run)(const std::string& pluginPath);
};

// In the order they run.
const std::vector<CCheck>& ValidatorChecks();

// The check of that name, or nullptr.
const CCheck* FindCheck(const std::string& name);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CHECKS_H
