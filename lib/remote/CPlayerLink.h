// The judge's line to one player process, as the stand-in entry uses it: a
// frame out, the next frame in. Whoever holds the process (lib/supervisor's
// CPlayerProcess) bounds every wait and tells how the process ended; once
// it is lost, each call throws CPluginLost.
#ifndef SKILLPLANNER_LIB_REMOTE_CPLAYERLINK_H
#define SKILLPLANNER_LIB_REMOTE_CPLAYERLINK_H

#include <string>

class CPlayerLink {
public:
    virtual ~CPlayerLink() = default;
    virtual void Send(const std::string& frame) = 0;
    // The player's next frame, copied out of the channel.
    virtual const std::string& Receive() = 0;
    // The player sent a frame that does not read or comes out of turn.
    [[noreturn]] virtual void Damaged(const std::string& what) = 0;
};

#endif  // SKILLPLANNER_LIB_REMOTE_CPLAYERLINK_H
