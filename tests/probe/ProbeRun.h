// A whole probe run as the probe documents it, for the tests' hosts.
#ifndef SKILLPLANNER_TESTS_PROBE_PROBERUN_H
#define SKILLPLANNER_TESTS_PROBE_PROBERUN_H

#include <cstddef>

#include "hostkit/CHostSession.h"
#include "probe/ProbeChecks.h"

// The probe library, as the build made it.
constexpr const char* kProbePath = SKILLPLANNER_PROBE_PATH;
// The layer, and the real plug-in it may stand in front of.
constexpr const char* kLayerPath = SKILLPLANNER_LAYER_PATH;
constexpr const char* kPluginPath = SKILLPLANNER_PLUGIN_PATH;
// Planning steps of a whole run, from the probe's list of change steps.
inline int ProbeSteps() { return static_cast<int>(PlanningStepsNeeded()); }

// Create, callback, the refreshes, the planning steps, destroy; stopAfter
// planning steps when it is smaller.
inline void PlayProbeRun(CHostSession& session, int stopAfter = ProbeSteps()) {
    session.Create();
    session.SetCallback();
    for (std::size_t refresh = 0; refresh < kRefreshesNeeded; ++refresh) session.Send(IPC_UPDATE_WORLD);
    for (int step = 0; step < stopAfter; ++step) session.Send(IPC_PLAN_ACTION);
    session.Send(IPC_DESTROY);
}

#endif  // SKILLPLANNER_TESTS_PROBE_PROBERUN_H
