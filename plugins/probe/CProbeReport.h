// Where the probe's findings go: the host's log (queued, since the probe may
// log only inside a work message, and sent when the running message allows)
// and, when SKILLPLANNER_PROBE_REPORT names a file, that file as JSON lines,
// each written and flushed as it happens. SKILLPLANNER_PROBE_ONLY (names
// joined by commas) keeps the other checks out of both.
//
// The file's lines, one JSON object each, members in this order:
//   {"event":"check","check":NAME,"result":"PASS"|"FAIL"|"WARN"|"SKIP","line":LOG}
//   {"event":"summary","passed":N,"failed":M,"warnings":K,"line":LOG,"skipped":S,"not_reached":R}
//   {"event":"not_reached","check":NAME,"line":TEXT}
// LOG is the log text as the host received it. A byte outside printable
// ASCII is written \u00XX, XX its value, so every byte comes back as it was.
#ifndef SKILLPLANNER_PLUGINS_PROBE_CPROBEREPORT_H
#define SKILLPLANNER_PLUGINS_PROBE_CPROBEREPORT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "hostkit/HostRules.h"

class CProbeReport {
public:
    // Reads the environment once.
    CProbeReport();
    ~CProbeReport();
    CProbeReport(const CProbeReport&) = delete;
    CProbeReport& operator=(const CProbeReport&) = delete;

    // A new run: every check pending again; the file stays open.
    void Restart();

    bool IsFinished(std::size_t check) const { return m_finished[check]; }
    // Finishes the check with the verdict; a finished check stays as it is.
    void Finish(std::size_t check, const CRuleVerdict& verdict);
    // Finishes a check that had nothing to judge in the run: a warning, so
    // that no PASS stands for a check that never ran.
    void Unjudged(std::size_t check, const std::string& why);
    // Finishes a check that cannot be judged for this host: a skip, with why.
    void Skip(std::size_t check, const std::string& why);
    // Finishes a check the run can no longer reach, with why, in the log as
    // well: the summary follows without waiting for it.
    void NotReachedCheck(std::size_t check, const std::string& why);
    bool AllFinished() const;
    // The last log text, once every check has finished: "probe: N passed, M
    // failed, K warnings", then ", S skipped" and ", R not reached" when
    // there are any.
    void Summarize();
    // At IPC_DESTROY before the end: each pending check to the file and to
    // standard error, with what the run reached.
    void NotReached(const std::string& reached);

    // A log text of the run's progress, for the host's log only.
    void Progress(const std::string& line) { m_log.push_back(line); }
    // The log texts not yet sent, oldest first; taking them empties the queue.
    std::vector<std::string> TakeLog();

private:
    bool Selected(std::size_t check) const { return m_selected[check]; }
    // Marks a pending check finished; true when it is one to report (it was
    // pending and is selected).
    bool Ends(std::size_t check);
    // "RESULT name: why", cut to a log text's length.
    static std::string FindingLine(const char* result, std::size_t check, const std::string& why);
    void Record(std::size_t check, const char* result, const std::string& line);
    void WriteLine(const std::string& json);

    std::vector<bool> m_selected;
    std::vector<bool> m_finished;
    std::vector<std::string> m_log;
    int m_passed = 0;
    int m_failed = 0;
    int m_warnings = 0;
    int m_skipped = 0;
    int m_notReached = 0;
    bool m_summarized = false;
    std::FILE* m_file = nullptr;
};

#endif  // SKILLPLANNER_PLUGINS_PROBE_CPROBEREPORT_H
