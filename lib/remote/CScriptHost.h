// A tool's own way to answer the plug-in for a whole top-level message without
// the judge, in the player's process: planhost --replay's recorded answers,
// sent ahead in one frame, so that a replay costs one exchange a message and
// not one a request. The player logs every frame it would have sent the judge
// and hands the log over when the message returned; the judge then plays
// the same message on that log with its own copy of the host, and judges
// every request as if it had answered it itself. A log that does not fit
// what the judge's host does is a broken channel.
#ifndef SKILLPLANNER_LIB_REMOTE_CSCRIPTHOST_H
#define SKILLPLANNER_LIB_REMOTE_CSCRIPTHOST_H

#include "remote/Wire.h"
#include "skillplanner/ipc.h"

// What the player gives the script host while it plays one message.
class CScriptContext {
public:
    virtual ~CScriptContext() = default;
    // Where the host sends its messages, top-level and nested: the player's
    // entry, which logs what the plug-in does.
    virtual IPCProcessMsgFn Entry() const = 0;
    // Hands the log so far to the judge and waits until it has judged it:
    // for a point the judge must know was reached should the plug-in end the
    // process right after it (where a recording ends).
    virtual void Flush() = 0;
    // The host is done while the plug-in is still inside the message (the
    // plug-in went past where the recording ends, or a difference ends the
    // replay): hands the log over and waits for the end.
    [[noreturn]] virtual void Stop() = 0;
};

class CScriptHost {
public:
    virtual ~CScriptHost() = default;
    // Plays one top-level message on the plug-in from script, the judge's
    // bytes, through context.Entry(); false for a script that does not read.
    virtual bool Play(CWireReader& script, CScriptContext& context) = 0;
};

// The script host of the player processes this process starts; null for
// none (such a player refuses scripted messages).
void SetScriptHost(CScriptHost* host);

#endif  // SKILLPLANNER_LIB_REMOTE_CSCRIPTHOST_H
