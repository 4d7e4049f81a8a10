#include "remote/CPlayer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/CRelayedException.h"
#include "hostkit/ExceptionText.h"
#include "loader/CPluginLibrary.h"
#include "remote/CPlayerTexts.h"
#include "remote/CScriptHost.h"
#include "remote/MemoryFigures.h"
#include "remote/RemoteFrames.h"
#include "remote/RequestWire.h"
#include "remote/Wire.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kJudgeFault = 3;
// What the reply slot holds once IPC_CREATE returned: a plug-in that kept
// the pointer and writes through it later is told.
constexpr std::int32_t kReplyMark = 0x5EC0DE5A;

CScriptHost* g_pScripts = nullptr;
std::atomic<bool> g_loading{false};

struct CForeignCall {
    std::int32_t m_code = 0;
    bool m_outside = false;  // no message ran; else another thread's
};

class CPlayer : public CScriptContext {
public:
    explicit CPlayer(CChannelEnd& channel) : m_channel(channel) {}

    [[noreturn]] void Run();
    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    // The entry the script host sends through.
    void OnScriptMessage(std::int32_t msg, void* wparam, void* lparam);

    IPCProcessMsgFn Entry() const override;
    void Flush() override;
    [[noreturn]] void Stop() override;

private:
    // The judge's next frame; a frame the judge sent out of turn ends the
    // process, as nothing the plug-in does could make one.
    CWireReader Next();
    [[noreturn]] void JudgeFault(const char* what);
    // To the judge, or into the log while a scripted message plays.
    void Tell(const CWireWriter& frame);
    void Send(const std::string& frame) {
        if (!m_channel.Send(frame)) JudgeFault("a frame longer than the channel");
    }
    // A message of the judge's; sent from inside the answer to packed, with
    // what the host wrote so far.
    void PlayMessage(CWireReader& frame, CPackedRequest* packed);
    void PlayScript(CWireReader& frame);
    // How one message on the plug-in ended: the reply slot's value, whether
    // a kept reply pointer was written through, whether an exception left
    // the entry and its text.
    struct CReturn {
        std::int32_t m_reply = 0;
        bool m_late = false;
        bool m_thrown = false;
        std::string m_exception;
    };
    CReturn RunMessage(std::int32_t msg, void* wparam, void* lparam);
    void TellReturned(const CReturn& end);
    void StartLog();
    void SendLog(bool last);
    // A scripted message's request, answered by the script host.
    void AnswerHere(std::int32_t code, void* wparam, void* lparam);

    CChannelEnd& m_channel;
    std::string m_frame;
    std::unique_ptr<CPluginLibrary> m_library;
    std::unique_ptr<CPlayerTexts> m_texts;
    std::int32_t m_reply = 0;
    bool m_replyMarked = false;
    int m_depth = 0;
    std::thread::id m_messageThread;
    std::mutex m_foreignLock;
    std::vector<CForeignCall> m_foreign;
    // While a scripted message plays: the frames for the judge, and the
    // script host's callback the plug-in's requests go to.
    bool m_scripted = false;
    // The log frame itself, its head (last, count) written when it goes:
    // no copy of the log on its way (a replayed cycle logs some 30 requests).
    CWireWriter m_log;
    std::uint32_t m_logFrames = 0;
    IPCCallback m_localCallback = nullptr;
    std::uint64_t m_lastToken = 0;
};

CPlayer* g_pPlayer = nullptr;

void IPC_CDECL PlayerCallback(std::int32_t code, void* wparam, void* lparam) { g_pPlayer->OnRequest(code, wparam, lparam); }

void IPC_CDECL ScriptEntry(std::int32_t msg, void* wparam, void* lparam) {
    g_pPlayer->OnScriptMessage(msg, wparam, lparam);
}

void CPlayer::JudgeFault(const char* what) {
    std::fprintf(stderr, "planhost: the player process got %s from the judge\n", what);
    std::fflush(stderr);
    _exit(kJudgeFault);
}

CWireReader CPlayer::Next() {
    bool damaged = false;
    const auto never = std::chrono::steady_clock::time_point::max();
    while (m_channel.Receive(m_frame, never, [] { return false; }, damaged) != EWait::kFrame) {
        if (damaged) JudgeFault("a frame longer than the channel");
    }
    return CWireReader(m_frame);
}

void CPlayer::Tell(const CWireWriter& frame) {
    if (m_scripted) {
        m_log.Text(frame.Frame());
        ++m_logFrames;
    } else {
        Send(frame.Frame());
    }
}

IPCProcessMsgFn CPlayer::Entry() const { return &ScriptEntry; }

void CPlayer::StartLog() {
    m_log.Clear();
    m_log.U8(kLogFrame);
    m_log.Bool(false);
    m_log.U32(0);
    m_logFrames = 0;
}

void CPlayer::SendLog(bool last) {
    m_log.SetU8(1, last ? 1 : 0);
    m_log.SetU32(2, m_logFrames);
    Send(m_log.Frame());
    StartLog();
}

void CPlayer::Flush() {
    SendLog(false);
    CWireReader ack = Next();
    if (ack.U8() != kAckFrame || !ack.Complete()) JudgeFault("a frame out of turn");
}

void CPlayer::Stop() {
    SendLog(true);
    // The judge ends the process once it judged the log.
    for (;;) Next();
}

void CPlayer::Run() {
    CWireReader setup = Next();
    const bool guarded = setup.U8() == kSetupFrame && setup.Bool();
    const std::string path = setup.Text(kMaxFrameBytes);
    if (!setup.Complete()) JudgeFault("no setup");
    m_texts = std::make_unique<CPlayerTexts>(guarded, &m_channel.Head().m_guardFault);

    std::string error;
    g_loading = true;
    m_library = CPluginLibrary::Open(path, error);
    g_loading = false;
    CWireWriter loaded;
    if (!m_library) {
        loaded.U8(kLoadFailedFrame);
        loaded.Text(error);
        Send(loaded.Frame());
        // The judge says why; nothing of the plug-in ran.
        _exit(0);
    }
    loaded.U8(kLoadedFrame);
    Send(loaded.Frame());
    for (;;) {
        CWireReader frame = Next();
        switch (frame.U8()) {
            case kMessageFrame:
                PlayMessage(frame, nullptr);
                break;
            case kScriptFrame:
                PlayScript(frame);
                break;
            case kFiguresFrame: {
                if (!frame.Complete()) JudgeFault("a question that does not read");
                CMemoryFigures figures;
                std::string missing;
                ReadMemoryFigures(figures, missing);
                CWireWriter out;
                out.U8(kFigureFrame);
                out.U64(figures.m_heap);
                out.U64(figures.m_committed);
                out.U64(figures.m_resident);
                out.Text(missing);
                Send(out.Frame());
                break;
            }
            case kForeignFrame:
                if (!frame.Complete()) JudgeFault("a question that does not read");
                TellReturned(CReturn());
                break;
            case kQuitFrame: {
                m_library.reset();
                CWireWriter out;
                out.U8(kUnloadedFrame);
                Send(out.Frame());
                std::cout.flush();
                std::fflush(nullptr);
                _exit(0);
            }
            default:
                JudgeFault("a frame out of turn");
        }
    }
}

CPlayer::CReturn CPlayer::RunMessage(std::int32_t msg, void* wparam, void* lparam) {
    CReturn end;
    const std::thread::id outer = m_messageThread;
    m_messageThread = std::this_thread::get_id();
    ++m_depth;
    m_texts->BeginMessage();
    // Nothing may unwind through the player: the judge tells the exception.
    try {
        m_library->Entry()(msg, wparam, lparam);
    } catch (...) {
        end.m_thrown = true;
        end.m_exception = ExceptionText();
    }
    m_texts->EndMessage();
    --m_depth;
    m_messageThread = outer;
    end.m_reply = m_reply;
    if (msg == IPC_CREATE) {
        m_replyMarked = true;
    } else if (m_replyMarked && m_reply != kReplyMark) {
        end.m_late = true;
    }
    if (m_replyMarked) m_reply = kReplyMark;
    return end;
}

void CPlayer::TellReturned(const CReturn& end) {
    CWireWriter out;
    out.U8(kReturnedFrame);
    out.I32(end.m_reply);
    out.Bool(end.m_late);
    out.Bool(end.m_thrown);
    out.Text(end.m_exception);
    std::vector<CForeignCall> foreign;
    {
        const std::lock_guard<std::mutex> hold(m_foreignLock);
        foreign.swap(m_foreign);
    }
    out.U32(static_cast<std::uint32_t>(foreign.size()));
    for (const CForeignCall& call : foreign) {
        out.I32(call.m_code);
        out.Bool(call.m_outside);
    }
    Tell(out);
}

void CPlayer::PlayMessage(CWireReader& frame, CPackedRequest* packed) {
    const std::int32_t msg = frame.I32();
    const std::uint8_t wshape = frame.U8();
    const std::uint8_t lshape = frame.U8();
    const bool soFar = frame.Bool();
    if (!frame.Ok() || wshape > kFullRecord || lshape > kFullRecord || soFar != (packed != nullptr)) {
        JudgeFault("a message that does not read");
    }
    if (soFar && !WriteAnswer(*packed, frame, *m_texts)) JudgeFault("an answer that does not read");
    if (!frame.Complete()) JudgeFault("a message that does not read");

    // Records the plug-in ignores are zeroes of the player's own.
    alignas(16) static unsigned char ignored[64] = {};
    void* wparam = wshape == kNoRecord ? nullptr : ignored;
    void* lparam = lshape == kNoRecord ? nullptr : ignored;
    CreateArgs create{lshape == kFullRecord ? &m_reply : nullptr};
    SetCallbackArgs callback{wshape == kFullRecord ? &PlayerCallback : nullptr};
    if (msg == IPC_CREATE && lshape != kNoRecord) {
        lparam = &create;
        m_reply = 0;
    }
    if (msg == IPC_SET_CALLBACK && wshape != kNoRecord) wparam = &callback;
    TellReturned(RunMessage(msg, wparam, lparam));
}

void CPlayer::PlayScript(CWireReader& frame) {
    CWireReader script = frame.Part(kMaxFrameBytes);
    if (!frame.Complete() || g_pScripts == nullptr) JudgeFault("a script that does not read");
    m_scripted = true;
    StartLog();
    if (!g_pScripts->Play(script, *this)) JudgeFault("a script that does not read");
    m_scripted = false;
    SendLog(true);
}

void CPlayer::OnScriptMessage(std::int32_t msg, void* wparam, void* lparam) {
    // The host's records, with the player's own callback and reply slot in
    // them, so that what the plug-in does reaches the log.
    std::int32_t* hostReply = nullptr;
    CreateArgs create{nullptr};
    SetCallbackArgs callback{nullptr};
    if (msg == IPC_CREATE && lparam != nullptr) {
        hostReply = static_cast<CreateArgs*>(lparam)->pReply;
        create.pReply = hostReply != nullptr ? &m_reply : nullptr;
        if (hostReply != nullptr) m_reply = *hostReply;
        lparam = &create;
    }
    if (msg == IPC_SET_CALLBACK && wparam != nullptr) {
        const IPCCallback given = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
        if (given != nullptr) {
            m_localCallback = given;
            callback.pfnCallback = &PlayerCallback;
        }
        wparam = &callback;
    }
    const CReturn end = RunMessage(msg, wparam, lparam);
    if (hostReply != nullptr) *hostReply = end.m_reply;
    TellReturned(end);
    // The script host tells it as it would tell the plug-in's own.
    if (end.m_thrown) throw CRelayedException{end.m_exception};
}

void CPlayer::AnswerHere(std::int32_t code, void* wparam, void* lparam) {
    if (m_localCallback == nullptr) return;
    // A plan text the script host lends gets the number the judge's host
    // gives the same text when it plays the log.
    const char** slot = nullptr;
    if (code == IPC_GET_ACTION_PLAN && lparam != nullptr) slot = static_cast<PlanTextArgs*>(lparam)->ppText;
    const char* before = slot != nullptr ? *slot : nullptr;
    m_localCallback(code, wparam, lparam);
    if (slot != nullptr && *slot != before && *slot != nullptr) m_texts->Adopt(*slot, ++m_lastToken);
}

void CPlayer::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    if (m_depth == 0 || std::this_thread::get_id() != m_messageThread) {
        const std::lock_guard<std::mutex> hold(m_foreignLock);
        if (m_foreign.size() < kMaxForeignCalls) m_foreign.push_back({code, m_depth == 0});
        return;
    }
    CPackedRequest packed;
    // A request past the bounds goes as far as it fits; the judge refuses
    // it as the broken channel it makes.
    if (m_scripted) {
        const std::size_t part = m_log.OpenPart();
        m_log.U8(kRequestFrame);
        PackRequest(code, wparam, lparam, *m_texts, m_log, packed);
        m_log.ClosePart(part);
        ++m_logFrames;
        AnswerHere(code, wparam, lparam);
        return;
    }
    CWireWriter out;
    out.U8(kRequestFrame);
    PackRequest(code, wparam, lparam, *m_texts, out, packed);
    Send(out.Frame());
    for (;;) {
        CWireReader frame = Next();
        const std::uint8_t kind = frame.U8();
        if (kind == kMessageFrame) {
            // Sent by the judge's host from inside its answer.
            PlayMessage(frame, &packed);
            continue;
        }
        if (kind != kAnswerFrame) JudgeFault("a frame out of turn");
        if (!WriteAnswer(packed, frame, *m_texts)) JudgeFault("an answer that does not read");
        return;
    }
}

}  // namespace

void SetScriptHost(CScriptHost* host) { g_pScripts = host; }

bool PlayerIsLoading() { return g_loading; }

void RefusePlayer(CChannelEnd& channel, const std::string& why) {
    CWireWriter refused;
    refused.U8(kLoadFailedFrame);
    refused.Text("cannot confine the plug-in's process: " + why);
    channel.Send(refused.Frame());
    _exit(0);
}

void RunPlayer(CChannelEnd& channel) {
    // Whatever goes wrong here ends the process: never may the player's
    // process return into the code of the judge it was forked from.
    try {
        CPlayer player(channel);
        g_pPlayer = &player;
        player.Run();
    } catch (...) {
    }
    std::fprintf(stderr, "planhost: the player process failed\n");
    std::fflush(stderr);
    _exit(kJudgeFault);
}
