// The trace observer: turns what the session saw into trace events and hands
// each to every sink. An IPC_PLAN_ACTION that returns without
// IPC_SUBMIT_PLAN gets a no_submit event after its last request, with the
// kit's diagnosis of why. Built only when some sink wants events, so a run that
// prints nothing builds none.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H
#define SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H

#include <mutex>
#include <string>
#include <vector>

#include "planhost/PlayScenario.h"
#include "planhost/TraceEvent.h"

class CTraceObserver : public CScenarioObserver {
public:
    void AddSink(CTraceSink& sink) { m_sinks.push_back(&sink); }

    void OnMessage(std::int32_t msg) override;
    void OnMessageReturned(std::int32_t msg, std::int32_t reply) override;
    void OnRequest(const CDecodedRequest& request) override;
    void OnBreach(const CBreach& breach) override;
    void OnCycle(long long number, const CCycle& cycle) override;
    void OnPlan(long long number, const CHostPlan& plan) override;
    // The plug-in's process ended, hung or broke its channel during or
    // after message (0 for none): the trace's last event, a problem.
    void OnRunEnded(std::int32_t message, const std::string& what);

private:
    void Emit();

    std::vector<CTraceSink*> m_sinks;
    // The planning step under way: whether it submitted, and the plan text
    // it was handed, for the no_submit event.
    bool m_planning = false;
    bool m_submitted = false;
    bool m_handed = false;
    std::string m_handedText;
    std::string m_why;
    long long m_cycle = 0;
    // One event at a time, its memory kept from one to the next.
    CTraceLine m_line;
    std::string m_planText;
    // A plug-in's own thread may bring a request while a cycle starts.
    std::mutex m_lock;
};

// The event of a breach, also for a run that traces nothing else.
void WriteBreach(CTraceLine& line, const CBreach& breach);

// The event of one served request, read from its records.
void WriteRequest(CTraceLine& line, const CDecodedRequest& request);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H
