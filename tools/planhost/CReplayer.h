// CReplayer: plays a recording's messages against a plug-in, one top-level
// message at a time, the plug-in in a player process of its own
// (CRemotePlugin's entry). The host's recorded answers are
// served, messages the host sent from inside an answer are sent again at the
// same place, and the plug-in's side of every request, and what it leaves
// when a message returns, is compared with the recording.
//
// At the first difference nothing more of that message is served; the
// replay ends there, or, when differences are counted, goes on with the next
// top-level message. Requests are numbered from 1 within their top-level
// message, those of messages sent from inside it included.
//
// Where the recording ends inside a message (the host died or still runs),
// the replay ends as soon as the plug-in goes past that point, and the
// note says, while the plug-in is at it, that a crash or hang now
// reproduces the recording's end (ReadReplayNote).
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CREPLAYER_H
#define SKILLPLANNER_TOOLS_PLANHOST_CREPLAYER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hostkit/CConversation.h"
#include "planhost/RecordedCycles.h"
#include "recording/RecordedSession.h"
#include "recording/TrafficRecord.h"
#include "skillplanner/ipc.h"
#include "hostkit/CSessionProgress.h"

struct CReplaySettings {
    std::string m_name;  // the recording, as the reports name it
    bool m_countDifferences = false;
    CSessionProgress* m_progress = nullptr;  // published as the replay goes; may be null
    // The player's copy (ReplayScript.h): says nothing, ends the replay
    // inside a message through m_over instead of CReplayOver (it may not
    // unwind through the plug-in), and tells m_reached each point the judge
    // must know the plug-in reached before it goes on: where the recording
    // ends, and a message's first difference.
    bool m_quiet = false;
    std::function<void(int status)> m_over;
    std::function<void()> m_reached;
};

// The replay is over while the plug-in is inside a message (it went past the
// recording's end, or a difference ends it): the exit status. Thrown from the
// callback through the stand-in entry, which only the replay's own code
// calls, up to the replay's loop.
struct CReplayOver {
    int m_status;
};

class CReplayer {
public:
    CReplayer(IPCProcessMsgFn entry, const CReplaySettings& settings);
    ~CReplayer();
    CReplayer(const CReplayer&) = delete;
    CReplayer& operator=(const CReplayer&) = delete;

    void PlayTopLevel(const CRecordedMessage& message);
    // Why the recording ends inside the message played next, if it does
    // (RecordingEnd.h's EndReason), and whether a crash or hang there
    // reproduces that end (not where the recording only reached its cap).
    void SetEnd(std::string why, bool reproducible) {
        m_endReason = std::move(why);
        m_endReproducible = reproducible;
    }

    // The last line of a replay that got to its end, with what endText says
    // of the recording's end; returns the exit status.
    int Conclude(const std::string& endText);

    long long Messages() const { return m_message; }
    // Where the replay is, for a plug-in that ends the process now
    // (ReadReplayNote).
    const std::string& Note() const { return m_note; }
    // A request the player answered with nothing: from another thread or
    // outside any message.
    void Stray() { m_stray.fetch_add(1, std::memory_order_relaxed); }
    // "message 7 (IPC_PLAN_ACTION) of cycle 3"
    std::string Place() const;

private:
    struct CFrame {
        const CRecordedMessage* m_message;
        std::size_t m_next = 0;
    };

    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam);
    void PlayMessage(const CRecordedMessage& message);
    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    bool ComparesReturn(const CRecordedMessage& message, bool hasReply, std::int32_t reply,
                        const std::vector<std::string>& breaches);
    void Differs(const std::string& expected, const std::string& actual);
    // The plug-in is where the recording ends, after the host's last answer.
    void AtTheEnd();
    // The plug-in went past it; the recording ends after request after.
    [[noreturn]] void PastTheEnd(long long after, const std::string& how);
    [[noreturn]] void Over(int status);
    void Publish(std::int32_t msg, int step);

    IPCProcessMsgFn m_entry;
    CReplaySettings m_settings;
    std::thread::id m_thread;
    CConversation m_rules;
    std::vector<CFrame> m_frames;
    CServedTexts m_texts;
    // The live request, kept from one request to the next with its memory.
    CDecodedRequest m_decoded;
    CRecordedPluginSide m_live;

    std::string m_endReason;
    bool m_endReproducible = true;
    CRecordedCycles m_cycles;
    long long m_message = 0;  // the top-level message, from 1
    std::int32_t m_lastCode = 0;
    long long m_request = 0;   // within the top-level message
    long long m_requests = 0;  // in all
    bool m_abandoned = false;  // a difference in this top-level message: nothing more served
    long long m_differing = 0;  // top-level messages that differ
    std::atomic<long long> m_stray{0};  // requests from another thread or outside a message
    std::string m_note;
};

// What the note holds while a replay runs, to tell should the plug-in end
// the process: where the replay is ("in message 5
// ..., before the recording's end: ..."), and whether a crash or hang there
// reproduces how the recording ends. False for a note that is not a replay's.
bool ReadReplayNote(const std::string& note, bool& reproduces, std::string& place);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CREPLAYER_H
