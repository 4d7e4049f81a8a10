// The probe's checks: one name each, its class and the rule it holds the
// host to. The host rules of the kit are checks under their own names
// (except change-applied, which the change steps below judge one command
// form at a time); the change steps add one check each.
#ifndef SKILLPLANNER_PLUGINS_PROBE_PROBECHECKS_H
#define SKILLPLANNER_PLUGINS_PROBE_PROBECHECKS_H

#include <cstddef>
#include <string>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/HostRules.h"

struct CProbeCheck {
    std::string m_name;
    ERuleClass m_class;
    std::string m_statement;
};

// One planning step's change text, made for the plan the host handed over in
// that step, and judged against the plan it hands over in the next.
struct CChangeStep {
    const char* m_name;
    const char* m_statement;
    std::string (*m_make)(const CHostPlan& plan);
};

// The change steps, in the order the probe submits them.
const std::vector<CChangeStep>& ChangeSteps();

// Planning steps a whole run needs: two per change step, one that submits
// it and one that judges it and submits nothing, so that the step after
// shows whether the host moves its plan on its own; and world refreshes.
std::size_t PlanningStepsNeeded();
constexpr std::size_t kRefreshesNeeded = 1;

// Every check, in report order: the conversation, the plan text, the world,
// then the change steps.
const std::vector<CProbeCheck>& ProbeChecks();
// Its place in ProbeChecks(); a kit rule's check shares the rule's name.
std::size_t CheckIndex(const std::string& name);
std::size_t CheckIndex(EHostRule rule);

// The 64 KiB value's length and the every-byte value: bytes 1 to 255.
constexpr std::size_t kLongValue = 65536;
std::string EveryByteValue();

#endif  // SKILLPLANNER_PLUGINS_PROBE_PROBECHECKS_H
