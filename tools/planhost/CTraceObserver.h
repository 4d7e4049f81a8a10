// The trace observer: turns what the session saw into trace events and hands
// each to every sink. Built only when some sink wants events, so a run that
// prints nothing builds none.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H
#define SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H

#include <mutex>
#include <string>
#include <vector>

#include "PlayScenario.h"
#include "TraceEvent.h"

class CTraceObserver : public CScenarioObserver {
public:
    void AddSink(CTraceSink& sink) { m_sinks.push_back(&sink); }

    void OnMessage(std::int32_t msg) override;
    void OnMessageReturned(std::int32_t msg, std::int32_t reply) override;
    void OnRequest(const CDecodedRequest& request) override;
    void OnBreach(const CBreach& breach) override;
    void OnCycle(long long number, const CCycle& cycle) override;
    void OnPlan(long long number, const CHostPlan& plan) override;

private:
    void Emit();

    std::vector<CTraceSink*> m_sinks;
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
