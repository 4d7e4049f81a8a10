// planhost's --report: collects the run's events and writes the HTML page
// when the run is over.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTSINK_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTSINK_H

#include <string>

#include "planhost/CExpectSink.h"
#include "planhost/CReplacedFile.h"
#include "planhost/TraceEvent.h"
#include "planhost/report/CReportWriter.h"

class CReportSink : public CTraceSink {
public:
    // The page is titled with the scenario's file name and shows its
    // description.
    CReportSink(const std::string& scenarioPath, const std::string& description);

    // Opens the page's file before the run, so that a path that cannot be
    // written fails at once; false with the path and the reason in error.
    bool Open(const std::string& path, std::string& error);
    // The page shows the comparison's first difference where it happened;
    // expect outlives the sink, and is compared before this sink has each event.
    void ShowComparison(const CExpectSink& expect) { m_expect = &expect; }
    // Writes the page, after the comparison's Matches; false with the path
    // and the reason in error.
    bool Finish(std::string& error);
    // Where the page is written until Finish.
    const std::string& TemporaryPath() const { return m_file.TemporaryPath(); }

    void Emit(const CTraceLine& event) override;
    // The same for an event read back from a trace file.
    void EmitEvent(const CTraceEvent& event);

private:
    // Hands the comparison's first difference to the page once there is one.
    void NoteDifference();

    CReportWriter m_writer;
    std::string m_path;
    CReplacedFile m_file;
    const CExpectSink* m_expect = nullptr;
    bool m_differenceShown = false;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_CREPORTSINK_H
