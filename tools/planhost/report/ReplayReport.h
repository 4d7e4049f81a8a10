// planhost --report with --replay: the page of a field session, made from
// its recording (the timeline, the plan changes, the field, and where the
// recording ends), written whatever the replay finds but a recording that
// cannot be used, which leaves the page's file as it was.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPLAYREPORT_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPLAYREPORT_H

#include <functional>
#include <ostream>
#include <string>

#include "planhost/Replay.h"

// Reads the recording at path and writes its page to out; false with the
// reason in error for a recording that cannot be opened.
bool WriteRecordingPage(const std::string& path, std::ostream& out, std::string& error);

// Runs the replay (run returns its exit status) and, when page is not
// empty, writes the recording's page to it unless the status is 2.
int ReplayWithReport(const CReplayOptions& replay, const std::string& page, const std::function<int()>& run);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPLAYREPORT_H
