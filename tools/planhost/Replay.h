// planhost --replay: plays a layer's recording against a plug-in in a
// supervised child (CReplayer), and tells how it went: every message
// matched, a difference, the plug-in's crash or hang (reproducing the
// recording's end, or not), and how the recording itself ends.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H

#include <chrono>
#include <string>

#include "supervisor/CChildRecord.h"
#include "supervisor/Supervise.h"

struct CReplayOptions {
    std::string m_recording;
    std::string m_plugin;  // empty: the one the recording names
    bool m_countDifferences = false;
};

// The child's work: returns planhost's exit status, or ends the child
// itself once the plug-in went past where the recording ends.
int ReplayInChild(const CReplayOptions& options, CChildRecord& record);

// The parent's verdict on the child: its status when it finished, else the
// plug-in's crash or hang, placed, and whether it reproduces the recording's end.
int JudgeReplay(const CReplayOptions& options, const CChildOutcome& outcome, const CSupervision& supervision);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
