// The plug-in's process: it loads the library and plays the judge's messages
// on it, one frame at a time, and does nothing of its own. Every request the
// plug-in makes goes to the judge and every answer comes from it; a request
// made while no message runs, or from a thread other than the one the
// message runs on, is answered with nothing and told to the judge with the
// message's return.
#ifndef SKILLPLANNER_LIB_REMOTE_CPLAYER_H
#define SKILLPLANNER_LIB_REMOTE_CPLAYER_H

#include <string>

#include "remote/CChannel.h"

// Serves the judge until its quit frame, then ends the process: status 0
// after the library unloaded, 3 when the judge's frames do not read (the
// judge then says what it sent).
[[noreturn]] void RunPlayer(CChannelEnd& channel);

// A player that could not be confined tells the judge why, as it would tell
// a library that does not load (nothing of the plug-in ran), and ends.
[[noreturn]] void RefusePlayer(CChannelEnd& channel, const std::string& why);

// Whether the player is loading the library now: the Windows loader turns a
// crash in a library's initialisation into a failed load, which a handler
// that asks this tells apart.
bool PlayerIsLoading();

#endif  // SKILLPLANNER_LIB_REMOTE_CPLAYER_H
