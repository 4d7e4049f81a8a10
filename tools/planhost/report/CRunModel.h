// A run as the report shows it, built from the trace events one at a time:
// what happened before the first cycle, each cycle's events with the world
// the host answered and the plan before and after, what happened after the
// last cycle, and every problem. It reads nothing but the events, so that it
// serves any source of them (a live run or a recorded --json trace).
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H

#include <string>
#include <vector>

#include "TraceEvent.h"

// One player or flag as the host answered it; the members are the event's
// own JSON values, kept as given (null where the trace has no number).
struct CWorldEntry {
    int m_list = 0;  // 1 or 2 for the player lists, 0 for a flag
    CTraceEvent m_id;
    CTraceEvent m_scalar;  // null for a flag
    CTraceEvent m_vec1;
    CTraceEvent m_vec2;
};

// The world of a cycle's last refresh: players as they were asked for, then
// the flags.
struct CWorld {
    bool m_refreshed = false;
    std::vector<CWorldEntry> m_players;
    std::vector<CWorldEntry> m_flags;
};

struct CCycleRecord {
    long long m_number = 0;
    CTraceEvent m_state;
    std::vector<CTraceEvent> m_events;  // without the cycle and plan events
    CWorld m_world;
    std::string m_planBefore;
    std::string m_planAfter;
    bool m_closed = false;  // its plan event arrived
    std::vector<std::string> m_changeTexts;
    bool m_planned = false;  // the host sent a planning message
    // A planning message that ended without a change text, and the trace's
    // word on why (empty when it gives none).
    bool m_noSubmit = false;
    std::string m_noSubmitWhy;
    int m_problemCount = 0;
};

struct CProblemRecord {
    long long m_cycle = 0;  // the cycle it happened in or after; 0 before any
    bool m_inCycle = false;
    CTraceEvent m_event;
};

class CRunModel {
public:
    // Cycles past this many are counted but not kept; their problems are.
    static constexpr long long kShownCycles = 200;
    static constexpr std::size_t kShownProblems = 500;

    void Add(const CTraceEvent& event);

    const std::vector<CTraceEvent>& GetOpening() const { return m_opening; }
    const std::string& GetStartingPlan() const { return m_startingPlan; }
    const std::vector<CCycleRecord>& GetCycles() const { return m_cycles; }
    const std::vector<CTraceEvent>& GetClosing() const { return m_closing; }
    const std::vector<CProblemRecord>& GetProblems() const { return m_problems; }
    long long GetProblemCount() const { return m_problemCount; }
    long long GetCycleCount() const { return m_cycleCount; }
    long long GetPlanChangeCount() const { return m_planChangeCount; }
    const std::string& GetFinalPlan() const { return m_lastPlan; }

private:
    void StartCycle(const CTraceEvent& event);
    void ClosePlan(const CTraceEvent& event);
    void NoteWorld(const CTraceEvent& event, CWorld& world);
    CCycleRecord* ShownCycle();

    std::vector<CTraceEvent> m_opening;
    std::vector<CCycleRecord> m_cycles;
    std::vector<CTraceEvent> m_closing;  // after the last closed cycle
    std::vector<CProblemRecord> m_problems;
    std::string m_startingPlan;
    std::string m_lastPlan;
    bool m_inCycle = false;
    bool m_cycleShown = false;
    long long m_cycleCount = 0;
    long long m_problemCount = 0;
    long long m_planChangeCount = 0;
};

// The text member of an event, or empty when it has none of that type.
std::string TextOf(const CTraceEvent& event, const char* key);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H
