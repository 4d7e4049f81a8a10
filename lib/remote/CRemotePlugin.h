// CRemotePlugin: the judge's stand-in for a plug-in that runs in a process of
// its own. A host calls Entry as it would call IPCProcessMsg; each message
// goes to the player, each request the plug-in makes comes back to the
// callback the host registered, on stand-ins of the plug-in's records
// (RequestWire), and the host's answer goes back. A message the host sends
// from inside its answer goes the same way.
//
// A scripted message (BeginScript) is played by the player alone, from the
// script, and comes back as the log of what the plug-in did; the host's
// messages and callback then run on that log exactly as they would live, and
// their answers go nowhere. A log that does not fit them is a broken channel.
//
// One at a time: Entry carries no context, so the stand-in is found through
// a process-wide pointer, as the host kit's session is. IPC_CREATE's reply
// is written through the host's pointer when IPC_CREATE returns, and never
// later: a write through a kept pointer is told (OnLateReply) instead.
#ifndef SKILLPLANNER_LIB_REMOTE_CREMOTEPLUGIN_H
#define SKILLPLANNER_LIB_REMOTE_CREMOTEPLUGIN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "remote/CPlayerLink.h"
#include "remote/RequestWire.h"
#include "remote/Wire.h"
#include "skillplanner/ipc.h"

class CRemotePlugin {
public:
    // A call the player answered with nothing: made while no message ran
    // (outside) or from another thread than the message's.
    using ForeignFn = std::function<void(std::int32_t code, bool outside)>;
    // The plug-in wrote through IPC_CREATE's reply pointer after IPC_CREATE
    // returned, during or before the message that just returned.
    using LateReplyFn = std::function<void(std::int32_t msg)>;

    explicit CRemotePlugin(CPlayerLink& link);
    CRemotePlugin(const CRemotePlugin&) = delete;
    CRemotePlugin& operator=(const CRemotePlugin&) = delete;
    ~CRemotePlugin();

    void OnForeignCall(ForeignFn fn) { m_foreign = std::move(fn); }
    void OnLateReply(LateReplyFn fn) { m_lateReply = std::move(fn); }

    // The next top-level message is played by the player's script host from
    // the script written into the writer returned (CScriptHost), straight
    // into its frame.
    CWireWriter& BeginScript();

    // A scripted message's player that handed its log over after the
    // message returned waits for the judge's judgment of the return: done,
    // it ends its log. Called before anything else is sent to the player.
    void Settle();

    // Between messages: has the player tell the calls made since the last
    // message returned, through OnForeignCall.
    void CollectForeignCalls();

    static void IPC_CDECL Entry(std::int32_t msg, void* wparam, void* lparam);

private:
    void Message(std::int32_t msg, void* wparam, void* lparam);
    // The player's next frame: from the channel, or from the log of the
    // scripted message under way.
    CWireReader NextFrame();
    void Serve(CWireReader& frame);
    void Returned(std::int32_t msg, CWireReader& frame);

    CPlayerLink& m_link;
    CStandIns m_standIns;
    IPCCallback m_callback = nullptr;
    int m_depth = 0;
    ForeignFn m_foreign;
    LateReplyFn m_lateReply;
    CWireWriter m_scriptFrame;
    std::size_t m_scriptPart = 0;  // 0: no script
    CWireWriter m_answer;
    bool m_scripted = false;
    std::string m_logBytes;
    std::vector<CWireReader> m_log;
    std::size_t m_logAt = 0;
    bool m_logLast = false;
    bool m_logHandedOver = false;  // a part of the log came: the next waits for an ack
    // The message that just returned let an exception out: thrown again.
    bool m_thrown = false;
    std::string m_exception;
};

#endif  // SKILLPLANNER_LIB_REMOTE_CREMOTEPLUGIN_H
