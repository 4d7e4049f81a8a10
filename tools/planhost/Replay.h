// planhost --replay: plays a layer's recording against a plug-in in a
// player process of its own (CReplayer, judged here), and tells how it went: every message
// matched, a difference, the plug-in's crash or hang (reproducing the
// recording's end, or not), and how the recording itself ends.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H

#include <chrono>
#include <string>

#include "supervisor/ChildOutcome.h"

struct CReplayOptions {
    std::string m_recording;
    std::string m_plugin;  // empty: the one the recording names
    bool m_countDifferences = false;
};

// Returns planhost's exit status.
int Replay(const CReplayOptions& options, const CSupervision& supervision);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
