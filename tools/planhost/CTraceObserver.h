// The trace observer: turns what the session saw into trace events (JSON
// objects whose members keep their order) and hands each to every sink.
// Built only when some sink wants events, so a run that prints nothing
// builds none.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H
#define SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H

#include <mutex>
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
    void Emit(const CTraceEvent& event);

    std::vector<CTraceSink*> m_sinks;
    // A plug-in's own thread may bring a request while a cycle starts.
    std::mutex m_lock;
};

// The event of a breach, also for a run that traces nothing else.
CTraceEvent BreachEvent(const CBreach& breach);

// The events of one served request, read from its records.
CTraceEvent RequestEvent(const CDecodedRequest& request);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CTRACEOBSERVER_H
