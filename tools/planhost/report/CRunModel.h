// A run as the report shows it, built from the trace events one at a time:
// what happened before the first cycle, each cycle's events with the world
// the host answered and the plan before and after, what happened after the
// last cycle, and every problem. It reads nothing but the events, so that it
// serves any source of them (a live run or a recorded --json trace), and,
// from a live run with --expect, the comparison's first difference.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H

#include <string>
#include <vector>

#include "planhost/CExpectSink.h"
#include "planhost/TraceEvent.h"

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
    // Answered but past the caps: counted, not kept.
    long long m_hiddenPlayers = 0;
    long long m_hiddenFlags = 0;
};

// A list of events with at most kShownEvents kept, the rest counted.
struct CEventList {
    std::vector<CTraceEvent> m_shown;
    long long m_hidden = 0;

    void Add(const CTraceEvent& event);
};

struct CCycleRecord {
    long long m_number = 0;
    CTraceEvent m_state;
    CEventList m_events;  // without the cycle and plan events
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
    bool m_cycleShown = false;  // in a cycle the page draws
};

// What a page draws at most, so that it stays small for any input; the rest
// is counted. Together they keep a page under kMaxPageBytes.
// Cycles past this many are counted but not kept; their problems are.
constexpr long long kShownCycles = 200;
constexpr std::size_t kShownProblems = 500;
// Events in one timeline (a cycle's, the start's, the end's).
constexpr std::size_t kShownEvents = 60;
// Players, and flags, of one cycle's world.
constexpr std::size_t kShownPlayers = 50;
constexpr std::size_t kShownFlags = 30;
// Skills of one plan list, and commands of one cycle's change texts.
constexpr std::size_t kShownSkills = 50;
constexpr std::size_t kShownCommands = 50;
// Bytes of any one text shown (a skill, a change text, a log text), of the
// scenario's description, and items of any one list of ids in an event.
constexpr std::size_t kShownTextBytes = 160;
constexpr std::size_t kShownDescriptionBytes = 4000;
constexpr std::size_t kShownIds = 50;
// The most a page can take, whatever the run.
constexpr std::size_t kMaxPageBytes = std::size_t{32} << 20;

// A text cut to its first bytes (at a character's start), with how much
// was left out.
std::string ShownText(const std::string& text, std::size_t most = kShownTextBytes);
// The event with each of its texts cut so, and each of its lists after
// kShownIds items ending in a text that counts the rest.
CTraceEvent Shortened(const CTraceEvent& event);

// Where the first difference from an expected trace is shown.
enum class EDifferencePlace { kNone, kStart, kCycle, kHiddenCycle, kEnd };

class CRunModel {
public:
    static constexpr long long kShownCycles = ::kShownCycles;
    static constexpr std::size_t kShownProblems = ::kShownProblems;

    void Add(const CTraceEvent& event);
    // A cycle event that starts a cycle the page only counts, whatever the
    // cap leaves room for: a page of a long recording draws its first and
    // its last cycles.
    void AddUndrawnCycle(const CTraceEvent& event) { StartCycle(event, false); }
    // The first event that differs from the expected trace, given right
    // after that event (or after the run, for a line the run never reached),
    // so that it is shown where it happened.
    void AddDifference(const CTraceDifference& difference);
    // How many events differ in all, the first included; known at the end.
    void SetDifferenceCount(std::size_t count) { m_differenceCount = count; }

    const CEventList& GetOpening() const { return m_opening; }
    const std::string& GetStartingPlan() const { return m_startingPlan; }
    const std::vector<CCycleRecord>& GetCycles() const { return m_cycles; }
    const CEventList& GetClosing() const { return m_closing; }
    const std::vector<CProblemRecord>& GetProblems() const { return m_problems; }
    long long GetProblemCount() const { return m_problemCount; }
    long long GetCycleCount() const { return m_cycleCount; }
    long long GetPlanChangeCount() const { return m_planChangeCount; }
    const std::string& GetFinalPlan() const { return m_lastPlan; }
    bool HasDifference() const { return m_differenceCount != 0; }
    const CTraceDifference& GetDifference() const { return m_difference; }
    std::size_t GetDifferenceCount() const { return m_differenceCount; }
    EDifferencePlace GetDifferencePlace() const;
    // The shown cycle it happened in, or null.
    const CCycleRecord* GetDifferenceCycle() const;

private:
    void StartCycle(const CTraceEvent& event, bool drawn);
    void ClosePlan(const CTraceEvent& event);
    void NoteWorld(const CTraceEvent& event, CWorld& world);
    CCycleRecord* ShownCycle();

    CEventList m_opening;
    std::vector<CCycleRecord> m_cycles;
    CEventList m_closing;  // after the last closed cycle
    std::vector<CProblemRecord> m_problems;
    std::string m_startingPlan;
    std::string m_lastPlan;
    bool m_inCycle = false;
    bool m_cycleShown = false;
    long long m_cycleCount = 0;
    long long m_problemCount = 0;
    long long m_planChangeCount = 0;
    CTraceDifference m_difference;
    std::size_t m_differenceCount = 0;
    // The cycles started when it came, and whether inside the last of them.
    long long m_differenceCycles = 0;
    bool m_differenceInCycle = false;
};

// The text member of an event, or empty when it has none of that type.
std::string TextOf(const CTraceEvent& event, const char* key);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_CRUNMODEL_H
