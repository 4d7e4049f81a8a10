// planhost --replay: plays a layer's recording against a plug-in. The host's
// recorded answers are served, messages sent from inside an answer are sent
// again at the same place, and the plug-in's side of every request, and what
// it leaves when a message returns, is compared with the recording. At the
// first difference nothing more is served or sent.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H

#include <string>

// plugin: the library to load; empty for the one the recording names.
// Returns planhost's exit status: 0 all matched, 1 a difference, 2 a
// recording or library that cannot be used.
int Replay(const std::string& recording, const std::string& plugin);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPLAY_H
