// Playing a scenario: IPC_CREATE, IPC_SET_CALLBACK, the cycles' messages
// repeat times over, IPC_DESTROY, all through the host kit's session.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_PLAYSCENARIO_H
#define SKILLPLANNER_TOOLS_PLANHOST_PLAYSCENARIO_H

#include <functional>

#include "hostkit/CHostSession.h"
#include "planhost/CScenario.h"
#include "planhost/CScenarioAnswers.h"

// A session observer that also sees the cycles.
class CScenarioObserver : public CSessionObserver {
public:
    // Before the cycle's first message; number counts from 1 over all rounds.
    virtual void OnCycle(long long /*number*/, const CCycle& /*cycle*/) {}
    // The host's plan before the first cycle (number 0) and after each.
    virtual void OnPlan(long long /*number*/, const CHostPlan& /*plan*/) {}
};

// The largest --repeat: with at most kMaxScenarioBytes of cycles the count
// of cycles played stays far inside 64 bits.
constexpr long long kMaxRepeat = 1000000000LL;

// Called after each cycle with the cycles done and the total.
using ProgressFn = std::function<void(long long, long long)>;

// What a run with the plug-in in a process of its own adds: the progress the
// session publishes, a step once the session is made, and a step after
// IPC_DESTROY while the session still serves the callback.
struct CRunWatch {
    CSessionProgress* m_progress = nullptr;
    std::function<void(CHostSession&)> m_started;
    std::function<void(CHostSession&)> m_afterDestroy;
};

// Returns the number of breaches. observer and watch may be null.
long long PlayScenario(IPCProcessMsgFn entry, const CScenario& scenario, long long repeat, CScenarioAnswers& answers,
                       CScenarioObserver* observer, const ProgressFn& progress, const CRunWatch* watch = nullptr);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_PLAYSCENARIO_H
