/*
 * Runs each message to the plug-in and each request coming back from it. Dispatch opens a
 * conversation in m_rules, calls the entry point and closes the conversation again; meanwhile the
 * plug-in's calls arrive at the static Callback, which finds the session through the global
 * pointer and hands them to OnRequest to decode, judge, answer and report. Both ways end in
 * Report, which counts the defects and tells the observer. The lock guards the state they share,
 * and is free while a message that is not nested runs in the plug-in.
 */
#include "hostkit/CHostSession.h"

#include <atomic>
#include <exception>
#include <new>
#include <utility>

#include "hostkit/CPluginLost.h"
#include "hostkit/ExceptionText.h"
#include "hostkit/ProtocolNames.h"

namespace {

std::atomic<CHostSession*> g_pSession{nullptr};

const char kLateReply[] = "the plug-in wrote through IPC_CREATE's reply pointer after IPC_CREATE returned";


}  // namespace

CHostSession::CHostSession(IPCProcessMsgFn entry, CHostAnswers& answers, CSessionObserver* observer)
    : m_entry(entry), m_answers(answers), m_observer(observer) {
    g_pSession = this;
}

CHostSession::~CHostSession() {
    CHostSession* self = this;
    // Clears the pointer only if it still names this session, so one constructed later stays
    // registered. The exchange needs a variable of its own because it overwrites it on failure.
    g_pSession.compare_exchange_strong(self, nullptr);
    // A plug-in thread still in the callback finishes before we go.
    const std::lock_guard<std::recursive_mutex> wait(m_lock);
}

void CHostSession::Create() {
    // Marking is off while IPC_CREATE runs, or Dispatch would take the legitimate reply for a late
    // write.
    m_replyMarked = false;
    m_reply = 0;
    CreateArgs args{&m_reply};
    Dispatch(IPC_CREATE, nullptr, &args, &m_reply);
    // The reply is saved before the mark replaces it; from then on Dispatch compares m_reply with
    // the mark at the end of each message.
    const std::int32_t reply = m_reply;
    m_reply = kReplyMark;
    m_replyMarked = true;
    if (reply == 3) return;
    // Dispatch has released the lock by now, and Report needs it held.
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    Report(IPC_CREATE, "IPC_CREATE", IPC_CREATE, {"the reply is " + std::to_string(reply) + ", not 3"});
}

void CHostSession::SetCallback() {
    SetCallbackArgs args{&CHostSession::Callback};
    Dispatch(IPC_SET_CALLBACK, &args, nullptr, nullptr);
}

void CHostSession::Send(std::int32_t msg, void* wparam, void* lparam) { Dispatch(msg, wparam, lparam, nullptr); }

void CHostSession::Dispatch(std::int32_t msg, void* wparam, void* lparam, std::int32_t* reply) {
    // Sent from inside an answer: the interrupted conversation waits aside.
    CConversation interrupted;
    bool nested = false;
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_observer != nullptr) m_observer->OnMessage(msg);
        nested = m_rules.InMessage();
        if (nested) interrupted = std::exchange(m_rules, CConversation());
        m_rules.BeginMessage(msg);
        if (msg == IPC_CREATE) m_destroyed = false;
        m_answers.MessageBegan();
    }
    // A nested message publishes its own number, so the outer one is remembered and handed back on
    // return.
    std::int32_t outer = 0;
    if (m_progress != nullptr) {
        outer = m_progress->m_message.load(std::memory_order_relaxed);
        m_progress->MessageBegan(msg);
    }
    std::vector<std::string> defects;
    try {
        // Called without taking the lock, so that a request from another thread can be judged
        // while the message runs instead of waiting for its end.
        m_entry(msg, wparam, lparam);
    } catch (const CPluginLost&) {
        // Goes on to the sender as it is; none of the closing steps below run. Any other exception
        // becomes a defect and the message is closed as usual.
        throw;
    } catch (...) {
        defects.push_back("an exception left IPCProcessMsg" + ExceptionText());
    }
    if (m_progress != nullptr) {
        m_progress->MessageReturned(outer);
    }
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_rules.EndMessage(defects);
    if (m_replyMarked && m_reply != kReplyMark) {
        defects.push_back(kLateReply);
        // Marked again, so that one late write is told once and not at the end of every later
        // message.
        m_reply = kReplyMark;
    }
    // Set only after the return: requests made while IPC_DESTROY is still running are judged like
    // those of any message.
    if (msg == IPC_DESTROY) m_destroyed = true;
    m_answers.MessageEnded();
    if (m_observer != nullptr) m_observer->OnMessageReturned(msg, reply != nullptr ? *reply : 0);
    const char* name = MessageName(msg);
    Report(msg, name != nullptr ? name : "message", msg, defects);
    if (nested) m_rules = std::move(interrupted);
}

void CHostSession::ReportBreach(std::int32_t message, const std::string& what) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    const char* name = MessageName(message);
    Report(message, name != nullptr ? name : "message", message, {what});
}

void CHostSession::ReportLateReply(std::int32_t message) { ReportBreach(message, kLateReply); }

void CHostSession::ReportForeignRequest(std::int32_t code, bool outside) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    const char* name = RequestName(code);
    const std::string request = name != nullptr ? name : "request " + std::to_string(code);
    const char* label = name != nullptr ? name : "request";
    if (outside) {
        return Report(code, label, 0, {request + (m_destroyed ? " made after IPC_DESTROY" : " made outside any message")});
    }
    const char* message = MessageName(m_rules.Message());
    Report(code, label, m_rules.Message(),
           {"made from another thread than the one that sent " +
            (message != nullptr ? std::string(message) : "message " + std::to_string(m_rules.Message()))});
}

void IPC_CDECL CHostSession::Callback(std::int32_t code, void* wparam, void* lparam) {
    CHostSession* session = g_pSession;
    if (session == nullptr) return;
    // Nothing may unwind through the plug-in's frames.
    try {
        const std::lock_guard<std::recursive_mutex> hold(session->m_lock);
        session->OnRequest(code, wparam, lparam);
    } catch (const std::bad_alloc&) {
        session->m_outOfMemory = true;
    } catch (const CPluginLost&) {
        throw;
    } catch (...) {
    }
}

void CHostSession::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    const char* name = RequestName(code);
    if (m_destroyed && !m_rules.InMessage()) {
        // The plug-in's records may be gone with its instance: not read.
        const std::string request = name != nullptr ? name : "request " + std::to_string(code);
        return Report(code, name != nullptr ? name : "request", 0, {request + " made after IPC_DESTROY"});
    }
    CDecodedRequest request;
    CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    std::vector<std::string>& defects = decoded.m_defects;
    // An unknown code never reaches the rules; only what decoding found is reported.
    if (name == nullptr) return Report(code, "request", m_rules.Message(), defects);

    // Admit comes first in the condition, so the rules see an unusable request too and can add
    // their defects before it is turned away.
    if (!m_rules.Admit(request, decoded.m_usable, defects) || !decoded.m_usable) {
        return Report(code, name, m_rules.Message(), defects);
    }
    try {
        m_answers.Answer(request, defects);
    } catch (const std::exception& e) {
        defects.push_back(std::string("the host failed to answer: ") + e.what());
        return Report(code, name, m_rules.Message(), defects);
    }
    // Reached only when Answer returned normally: a failed answer is neither recorded by the rules
    // nor shown to the observer as served.
    m_rules.Answered(request);
    if (m_observer != nullptr) m_observer->OnRequest(request);
    Report(code, name, m_rules.Message(), defects);
}

void CHostSession::Report(std::int32_t code, const char* name, std::int32_t message,
                          const std::vector<std::string>& defects) {
    // An empty list does nothing, so callers pass their defects without checking; without an
    // observer they are still counted.
    for (const std::string& what : defects) {
        ++m_breaches;
        if (m_progress != nullptr) m_progress->m_breaches.store(m_breaches, std::memory_order_relaxed);
        if (m_observer == nullptr) continue;
        CBreach breach;
        breach.m_code = code;
        breach.m_request = name;
        breach.m_message = message;
        breach.m_what = what;
        m_observer->OnBreach(breach);
    }
}
