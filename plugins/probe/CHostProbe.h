// CHostProbe: a plug-in that checks its host. It answers the host's messages as
// the protocol says a plug-in does, asks the host what a plug-in asks, and
// judges each answer by the kit's host rules. Over its planning steps it
// submits one change step after another and judges, from the plan text the
// host hands over in the next step, whether the host applied it by the
// plan's rules. Everything it finds goes to the report.
//
// A run: IPC_CREATE, then PlanningStepsNeeded() planning steps and
// kRefreshesNeeded refreshes, in any order. A planning step whose plan text
// cannot be read ends the change steps: each is NOT REACHED, with why, and
// the summary follows once the world checks are done.
// Messages from inside the host's callback are judged and otherwise ignored.
#ifndef SKILLPLANNER_PLUGINS_PROBE_CHOSTPROBE_H
#define SKILLPLANNER_PLUGINS_PROBE_CHOSTPROBE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/CHostPlan.h"
#include "hostkit/HostRules.h"
#include "probe/CProbeReport.h"
#include "skillplanner/ipc.h"

class CHostProbe {
public:
    // Serialized: a host that calls from two threads at once gets the one-
    // thread warning, not a torn run.
    void OnMessage(std::int32_t msg, void* wparam, void* lparam);

private:
    void Restart();
    void PlanningStep();
    void Refresh();
    void AskIds(std::vector<std::int32_t> (&ids)[2]);
    void AskPlayers(const std::vector<std::int32_t> (&ids)[2]);
    void AskFlags();
    // One callback call, with the message rules told that the host is in it.
    void Ask(std::int32_t code, void* wparam, void* lparam);
    void Submit(const std::string& text);

    // A broken rule finishes its check at once; a kept one counts as judged.
    void Judge(const CRuleVerdict& verdict);
    // Finishes a check that nothing broke: PASS when it was judged, else a
    // warning that there was nothing to judge.
    void Complete(EHostRule rule, const char* nothingJudged = nullptr);
    void CompleteRunIfDone();
    bool ChangeStepsDone() const { return (m_nextStep >= m_changeSteps && !m_pending) || !m_changeEnd.empty(); }
    // The step's change text: the next change step's, or none in the step
    // that judges one.
    std::string NextChange(const CHostPlan& plan);
    // Every change step judged, or none can be: the plans that were not the
    // change applied are FAILs for a host seen holding its plan, SKIPs for
    // one seen moving it or never seen with a plan to move.
    void ResolveMismatches();
    void EndChangeSteps(const std::string& why);
    void EndWorldChecks();
    void SendLog();
    std::string Reached() const;

    std::recursive_mutex m_lock;
    std::atomic<bool> m_concurrent{false};
    CMessageRules m_rules;
    CProbeReport m_report;
    IPCCallback m_callback = nullptr;
    bool m_created = false;
    std::vector<bool> m_judged;

    std::size_t m_changeSteps = 0;
    std::size_t m_steps = 0;
    std::size_t m_refreshes = 0;
    std::size_t m_nextStep = 0;  // the change step to submit next
    bool m_pending = false;      // a submitted change step waits for its plan
    CHostPlan m_submittedTo;     // the plan the pending change was made for
    std::string m_submitted;
    // After each change step the probe submits no change for a step: a plan
    // that differs from the one before is a host that moves its plan on its
    // own, and m_moved says where it was seen first.
    bool m_observing = false;
    CHostPlan m_observedFrom;
    std::string m_moved;
    std::size_t m_heldSteps = 0;  // steps that showed a plan of skills held as it was
    // Change steps whose next plan was not the change applied, told when the
    // change steps end.
    std::vector<std::pair<std::size_t, CRuleVerdict>> m_mismatches;
    std::string m_changeEnd;  // why the change steps ended before the last
    std::size_t m_stepsAfterChanges = 0;
    bool m_worldEnded = false;  // the world checks given up for want of a refresh
};

#endif  // SKILLPLANNER_PLUGINS_PROBE_CHOSTPROBE_H
