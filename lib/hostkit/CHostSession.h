// CHostSession: the host's end of a conversation with one loaded plug-in. It
// sends the messages, decodes every request, judges it by the conversation
// rules, lets the host's answers serve it, and tells an observer what
// happened. Answering knows nothing of tracing; observing changes nothing.
//
// One session at a time: the callback carries no context, so the session
// that receives requests is found through a process-wide pointer. Requests
// are served one at a time, whichever thread makes them. The host may send a
// message from inside its answer: that message's requests are judged as a
// conversation of their own, and the interrupted one goes on after it.
//
// After IPC_DESTROY the callback stays valid as long as the session: a call
// outside any message is a breach of its own and is not served, until the
// next IPC_CREATE.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHOSTSESSION_H
#define SKILLPLANNER_LIB_HOSTKIT_CHOSTSESSION_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/CBreach.h"
#include "hostkit/CConversation.h"
#include "hostkit/CDecodedRequest.h"
#include "hostkit/CSessionProgress.h"
#include "skillplanner/ipc.h"

// What the host gives: one call per admitted, decodable request. Whatever it
// finds wrong with the request (a change text that does not parse) goes into
// defects; it must write every answer the request asks for.
class CHostAnswers {
public:
    virtual ~CHostAnswers() = default;
    virtual void Answer(const CDecodedRequest& request, std::vector<std::string>& defects) = 0;
    // A message is about to be sent, perhaps from inside an answer. Called
    // with the session's lock held.
    virtual void MessageBegan() {}
    // IPCProcessMsg returned: what the host lent during this message (a plan
    // text never given back) may go; what it lent to a message this one
    // interrupted may not. Called with the session's lock held.
    virtual void MessageEnded() {}
};

// Sees the conversation; called with the session's lock held, so never
// concurrently. The records handed over are valid during the call only.
class CSessionObserver {
public:
    virtual ~CSessionObserver() = default;
    // Before the message is sent.
    virtual void OnMessage(std::int32_t /*msg*/) {}
    // After IPCProcessMsg returned; IPC_CREATE's reply is given, 0 otherwise.
    virtual void OnMessageReturned(std::int32_t /*msg*/, std::int32_t /*reply*/) {}
    // A served request, the host's answers already written into its records.
    virtual void OnRequest(const CDecodedRequest& /*request*/) {}
    // After the request or message it concerns.
    virtual void OnBreach(const CBreach& /*breach*/) {}
};

class CHostSession {
public:
    CHostSession(IPCProcessMsgFn entry, CHostAnswers& answers, CSessionObserver* observer = nullptr);
    CHostSession(const CHostSession&) = delete;
    CHostSession& operator=(const CHostSession&) = delete;
    ~CHostSession();

    // IPC_CREATE; a reply other than 3 is a breach.
    void Create();
    // IPC_SET_CALLBACK with the session's callback.
    void SetCallback();
    // Any message, records as given.
    void Send(std::int32_t msg, void* wparam = nullptr, void* lparam = nullptr);

    long long BreachCount() const { return m_breaches; }
    // The host ran out of memory while serving a request: the run is not to
    // be trusted (the callback cannot throw through the plug-in to say so).
    bool RanOutOfMemory() const { return m_outOfMemory; }

    // A breach the host found itself, outside any request (a thread the
    // plug-in left running), counted and told like the others.
    void ReportBreach(std::int32_t message, const std::string& what);

    // A request the plug-in made in another process, which that process
    // answered with nothing: made while no message ran there (outside), or
    // from another thread than the message's. Judged as the session judges
    // such a request made here.
    void ReportForeignRequest(std::int32_t code, bool outside);

    // The plug-in in another process wrote through IPC_CREATE's reply
    // pointer after IPC_CREATE returned, by the end of message: judged as
    // the session judges that write made here.
    void ReportLateReply(std::int32_t message);

    // From here on every message and breach is published into progress,
    // which must outlive the session; null stops it.
    void SetProgress(CSessionProgress* progress) { m_progress = progress; }
    // The scenario's cycle, for the progress record.
    void SetCycle(long long number) {
        if (m_progress != nullptr) m_progress->m_cycle.store(number, std::memory_order_relaxed);
    }

    // The callback registered by SetCallback; also usable by a host that
    // hands it over itself.
    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam);

private:
    void Dispatch(std::int32_t msg, void* wparam, void* lparam, std::int32_t* reply);
    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    // Counts each defect as a breach and tells the observer; lock held.
    void Report(std::int32_t code, const char* name, std::int32_t message, const std::vector<std::string>& defects);

    IPCProcessMsgFn m_entry;
    CHostAnswers& m_answers;
    CSessionObserver* m_observer;
    CConversation m_rules;
    // Recursive: a message sent from inside an answer comes back through the
    // callback on the same thread.
    std::recursive_mutex m_lock;
    long long m_breaches = 0;
    CSessionProgress* m_progress = nullptr;
    // IPC_DESTROY returned and no IPC_CREATE followed yet.
    bool m_destroyed = false;
    // IPC_CREATE's reply lives here, not on the stack, and holds a mark once
    // IPC_CREATE returned: a plug-in that kept the pointer and writes
    // through it later is told at the end of the message it did so in,
    // instead of writing over whatever the host keeps there.
    static constexpr std::int32_t kReplyMark = 0x5EC0DE5A;
    std::int32_t m_reply = 0;
    bool m_replyMarked = false;
    std::atomic<bool> m_outOfMemory{false};
};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHOSTSESSION_H
