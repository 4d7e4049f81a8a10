#include "remote/CRemotePlugin.h"

#include <utility>

#include "hostkit/CRelayedException.h"
#include "remote/CChannel.h"
#include "remote/RemoteFrames.h"
#include "remote/Wire.h"

namespace {

CRemotePlugin* g_pRemote = nullptr;

}  // namespace

CRemotePlugin::CRemotePlugin(CPlayerLink& link) : m_link(link) { g_pRemote = this; }

CRemotePlugin::~CRemotePlugin() {
    // If a newer instance was built meanwhile, the pointer is its own and must survive this one's
    // end.
    if (g_pRemote == this) g_pRemote = nullptr;
}

void IPC_CDECL CRemotePlugin::Entry(std::int32_t msg, void* wparam, void* lparam) {
    if (g_pRemote != nullptr) g_pRemote->Message(msg, wparam, lparam);
}

void CRemotePlugin::Message(std::int32_t msg, void* wparam, void* lparam) {
    std::uint8_t wshape = wparam == nullptr ? kNoRecord : kFullRecord;
    std::uint8_t lshape = lparam == nullptr ? kNoRecord : kFullRecord;
    std::int32_t* reply = nullptr;
    if (msg == IPC_CREATE && lparam != nullptr) {
        reply = static_cast<CreateArgs*>(lparam)->pReply;
        if (reply == nullptr) lshape = kNullMember;
    }
    if (msg == IPC_SET_CALLBACK && wparam != nullptr) {
        const IPCCallback callback = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
        // A null callback is told to the player but leaves the one registered before in
        // m_callback. A new one is kept before the message is sent, so requests made while it
        // registers already reach it.
        if (callback == nullptr) wshape = kNullMember;
        else m_callback = callback;
    }
    // Not for nested messages: inside a scripted one, NextFrame sends the ack itself when the
    // frames played so far run out.
    if (m_depth == 0) Settle();
    if (m_depth == 0 && m_scriptPart != 0) {
        m_scriptFrame.ClosePart(m_scriptPart);
        m_scriptPart = 0;
        m_scripted = true;
        m_log.clear();
        m_logAt = 0;
        m_logLast = false;
        m_logHandedOver = false;
        m_link.Send(m_scriptFrame.Frame());
    } else if (!m_scripted) {
        CWireWriter out;
        out.U8(kMessageFrame);
        out.I32(msg);
        out.U8(wshape);
        out.U8(lshape);
        // Sent from inside an answer: what the host wrote so far goes first,
        // so that the plug-in's records hold it while the message runs.
        out.Bool(m_depth > 0);
        if (m_depth > 0 && !m_standIns.PackAnswerSoFar(out)) m_link.Damaged("an answer the channel cannot carry");
        m_link.Send(out.Frame());
    }
    ++m_depth;
    for (;;) {
        CWireReader in = NextFrame();
        const std::uint8_t kind = in.U8();
        if (kind == kRequestFrame) {
            Serve(in);
            continue;
        }
        if (kind != kReturnedFrame) m_link.Damaged("a frame out of turn while a message ran");
        const std::int32_t value = in.I32();
        if (reply != nullptr) *reply = value;
        Returned(msg, in);
        break;
    }
    --m_depth;
    if (m_depth == 0) {
        m_standIns.Clear();
        if (m_scripted && m_logAt != m_log.size()) m_link.Damaged("a log that goes on after its message returned");
        // A log not ended yet waits for the host's judgment of the return
        // (Settle).
        m_scripted = false;
    }
    if (m_thrown) {
        m_thrown = false;
        throw CRelayedException{std::exchange(m_exception, std::string())};
    }
}

CWireReader CRemotePlugin::NextFrame() {
    if (!m_scripted) return CWireReader(m_link.Receive());
    // A loop, as a part may hold no frames. With parts of 3 and 2 frames, the fourth call finds
    // m_logAt at 3, acks the first part, receives the second and returns its first frame.
    while (m_logAt == m_log.size()) {
        if (m_logLast) m_link.Damaged("a log that ends inside its message");
        // The log handed over so far is judged: the player may go on.
        if (m_logHandedOver) {
            CWireWriter ack;
            ack.U8(kAckFrame);
            m_link.Send(ack.Frame());
        }
        m_logHandedOver = true;
        // Kept while its frames are played: the channel's copy goes with the
        // next frame received.
        m_logBytes = m_link.Receive();
        CWireReader in(m_logBytes);
        if (in.U8() != kLogFrame) m_link.Damaged("a frame out of turn while a scripted message ran");
        m_logLast = in.Bool();
        const std::uint32_t count = in.Count(4);
        m_log.clear();
        m_logAt = 0;
        for (std::uint32_t i = 0; i < count && in.Ok(); ++i) m_log.push_back(in.Part(kMaxFrameBytes));
        if (!in.Complete()) m_link.Damaged("a log that does not read");
    }
    return m_log[m_logAt++];
}

void CRemotePlugin::Serve(CWireReader& frame) {
    std::int32_t code = 0;
    void* wparam = nullptr;
    void* lparam = nullptr;
    if (!m_standIns.Rebuild(frame, code, wparam, lparam) || !frame.Complete()) {
        m_link.Damaged("a request that does not read");
    }
    // The player forwards only calls of the callback it was given, which
    // stands for the host's.
    if (m_callback == nullptr) m_link.Damaged("a request before any callback was registered");
    m_callback(code, wparam, lparam);
    // Cleared only after the callback: a message sent from inside it may have served requests
    // through this same buffer.
    m_answer.Clear();
    m_answer.U8(kAnswerFrame);
    if (!m_standIns.PackAnswer(m_answer)) m_link.Damaged("an answer the channel cannot carry");
    // A scripted message's answers were the player's own.
    if (!m_scripted) m_link.Send(m_answer.Frame());
}

void CRemotePlugin::Returned(std::int32_t msg, CWireReader& frame) {
    const bool late = frame.Bool();
    m_thrown = frame.Bool();
    m_exception = frame.Text(kMaxWireText);
    const std::uint32_t count = frame.Count(5);
    if (!frame.Ok() || count > kMaxForeignCalls) m_link.Damaged("a message's return that does not read");
    struct CCall {
        std::int32_t m_code;
        bool m_outside;
    };
    CCall calls[kMaxForeignCalls];
    for (std::uint32_t i = 0; i < count; ++i) {
        calls[i].m_code = frame.I32();
        calls[i].m_outside = frame.Bool();
    }
    if (!frame.Complete()) m_link.Damaged("a message's return that does not read");
    if (late && m_lateReply) m_lateReply(msg);
    if (m_foreign) {
        for (std::uint32_t i = 0; i < count; ++i) m_foreign(calls[i].m_code, calls[i].m_outside);
    }
}

CWireWriter& CRemotePlugin::BeginScript() {
    // The part opened below stays open for the caller until the next top-level message closes and
    // sends it; a second call before then drops the first script.
    m_scriptFrame.Clear();
    m_scriptFrame.U8(kScriptFrame);
    m_scriptPart = m_scriptFrame.OpenPart();
    return m_scriptFrame;
}

void CRemotePlugin::Settle() {
    if (!m_logHandedOver || m_logLast) return;
    CWireWriter ack;
    ack.U8(kAckFrame);
    m_link.Send(ack.Frame());
    // The message has returned, so there is nothing left to play frames on: only an empty last
    // part fits here.
    CWireReader in(m_link.Receive());
    m_logHandedOver = false;
    if (in.U8() != kLogFrame || !in.Bool() || in.Count(4) != 0 || !in.Complete()) {
        m_link.Damaged("a log that goes on after its message returned");
    }
    m_logLast = true;
}

void CRemotePlugin::CollectForeignCalls() {
    Settle();
    CWireWriter out;
    out.U8(kForeignFrame);
    m_link.Send(out.Frame());
    CWireReader frame(m_link.Receive());
    if (frame.U8() != kReturnedFrame) m_link.Damaged("a frame out of turn for the foreign calls");
    frame.I32();
    Returned(0, frame);
    // No host call is under way to throw out of, so an exception told in this frame is dropped.
    m_thrown = false;
}
