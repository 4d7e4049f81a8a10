// CLayerRecorder: the layer's recording, an observer of the traffic like its
// checks. It turns the layer's events into CRecordingWriter calls, the
// plug-in's and the host's sides of each request through the TrafficRecord
// functions that planhost --replay uses too.
//
// Events come under the layer's lock, in the order they happen. The
// session's own traffic (the running message, the messages the host sends
// from inside its answers) goes to the writer as it happens; traffic from
// another thread is gathered per thread and written as one foreign item
// when it ends: a request once answered, a message once returned, with the
// requests made on that thread during it.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CLAYERRECORDER_H
#define SKILLPLANNER_PLUGINS_LAYER_CLAYERRECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/CDecodedRequest.h"
#include "layer/LayerSettings.h"
#include "layer/SessionFile.h"
#include "recording/RecordingWriter.h"
#include "recording/TrafficRecord.h"

// Whose traffic an event is: the session's (0), or that of the thread the
// layer numbered so (1 the session's first).
using CTrafficThread = std::uint64_t;
constexpr CTrafficThread kSessionThread = 0;

class CLayerRecorder {
public:
    // A new session's recording in folder, numbered by the sessions this
    // recorder started; plugin as the header names it.
    ESessionFile Start(const CNativePath& folder, const std::string& plugin, std::string& error);
    void Finish();
    bool IsRecording() const { return m_writer.IsOpen(); }

    // code's record shape in args (RecordedSession.h's m_args).
    void BeginMessage(CTrafficThread thread, std::int32_t code, int args);
    // reply: what IPC_CREATE left in the host's integer, when there was one.
    void EndMessage(CTrafficThread thread, const std::int32_t* reply, const std::vector<std::string>& breaches);
    // A breach and its running count, for the end of the session's running
    // top-level message.
    void Tally(std::string breach, long long count);

    // The plug-in's side (JudgePluginSide's), read before the host answers,
    // then the host's answers, read from the request's records.
    void BeginRequest(CTrafficThread thread, const CRecordedPluginSide& in);
    void EndRequest(CTrafficThread thread, const CDecodedRequest& request);
    // The same for a well-formed player request that was not decoded.
    void BeginPlayer(CTrafficThread thread, std::uint8_t flag, std::int32_t id);
    void EndPlayer(CTrafficThread thread, const PlayerDataArgs& answer);

private:
    // A request of the session's, told to the writer at its end, or at its
    // start when the host sends a message from inside its answer.
    struct CPending {
        CRecordedPluginSide m_in;
        bool m_begun = false;
    };
    // What one foreign thread has under way, innermost last.
    struct CFrame {
        bool m_isRequest = false;
        CRecordedMessage m_message;
        CRecordedRequest m_request;
    };
    struct CForeign {
        CTrafficThread m_thread = 0;
        std::vector<CFrame> m_frames;
    };

    CForeign* FindForeign(CTrafficThread thread);  // null when it has nothing under way
    CForeign& ForeignOf(CTrafficThread thread);
    // The plug-in's side of a request about to go to the host.
    CRecordedPluginSide& NewRequest(CTrafficThread thread);
    // The host's side of the innermost request to fill, and then EndAnswer;
    // null when no request is under way.
    CRecordedHostSide* Answer(CTrafficThread thread, const CRecordedPluginSide*& in);
    void EndAnswer(CTrafficThread thread);
    // The innermost frame ended: into the frame around it, or written whole.
    void EndForeignFrame(CForeign& foreign);

    CRecordingWriter m_writer;
    long long m_sessions = 0;
    // The session's requests under way, innermost last: the first
    // m_pendingCount, the rest kept for their memory, so that a cycle's
    // requests allocate nothing.
    std::vector<CPending> m_pending;
    std::size_t m_pendingCount = 0;
    int m_depth = 0;  // the session's messages running
    // The running message's end as the writer takes it, kept so that a
    // message allocates nothing; its tally grows until the top-level end.
    CRecordedMessage m_returned;
    CRecordedHostSide m_out;  // likewise
    std::vector<CForeign> m_foreign;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CLAYERRECORDER_H
