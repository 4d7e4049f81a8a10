// One self-contained HTML page of a run, made from its trace events: per
// cycle a timeline of the messages and requests, the plan before and after
// with the changes marked, and the field with the world the host answered.
// Nothing on the page is fetched: styles and drawings are inline and there
// is no script.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTWRITER_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTWRITER_H

#include <ostream>
#include <string>

#include "planhost/TraceEvent.h"
#include "planhost/report/CRunModel.h"

class CReportWriter {
public:
    // The title names the scenario (its file name, say); the description is
    // the scenario's own, shown as text.
    CReportWriter(std::string title, std::string description);

    // The run's events in the order they happened, as the JSON trace has them.
    void Add(const CTraceEvent& event) { m_model.Add(event); }
    void AddUndrawnCycle(const CTraceEvent& event) { m_model.AddUndrawnCycle(event); }
    // A failing comparison with an expected trace, as CRunModel takes it.
    void AddDifference(const CTraceDifference& difference) { m_model.AddDifference(difference); }
    void SetDifferenceCount(std::size_t count) { m_model.SetDifferenceCount(count); }

    void Write(std::ostream& out) const;

private:
    void WriteHeader(std::ostream& out) const;
    void WriteCycle(std::ostream& out, const CCycleRecord& cycle) const;
    // The first difference in a line at the top, and in full where it happened.
    void WriteDifferenceSummary(std::ostream& out) const;
    void WriteDifference(std::ostream& out) const;

    std::string m_title;
    std::string m_description;
    CRunModel m_model;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTWRITER_H
