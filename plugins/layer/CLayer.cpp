#include "layer/CLayer.h"

#include <atomic>
#include <exception>
#include <utility>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/ExceptionText.h"
#include "hostkit/ProtocolNames.h"
#include "recording/TrafficRecord.h"

extern "C" void IPC_CDECL IPCProcessMsg(std::int32_t msg, void* wparam, void* lparam);

namespace {

const char kPlugin[] = "plug-in";
const char kHost[] = "host";

bool IsWork(std::int32_t msg) { return msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD; }

// What the host's record for msg held: 0 none, 1 a null member, 2 a full
// record; -1 for the messages whose records are ignored.
int RecordShape(std::int32_t msg, void* wparam, void* lparam) {
    if (msg == IPC_CREATE) {
        return lparam == nullptr ? 0 : static_cast<CreateArgs*>(lparam)->pReply == nullptr ? 1 : 2;
    }
    if (msg == IPC_SET_CALLBACK) {
        return wparam == nullptr ? 0 : static_cast<SetCallbackArgs*>(wparam)->pfnCallback == nullptr ? 1 : 2;
    }
    return -1;
}

// Both trivially destroyed, so they still read right while the library's
// other statics go.
std::atomic<bool> g_gone{false};
// The layer once made, until it goes: every request reaches it by one load,
// where the function-local static would cost its guard.
std::atomic<CLayer*> g_layer{nullptr};

}  // namespace

CLayer& CLayer::Instance() {
    if (CLayer* layer = g_layer.load(std::memory_order_acquire)) return *layer;
    static CLayer layer;
    g_layer.store(&layer, std::memory_order_release);
    return layer;
}

bool CLayer::Gone() { return g_gone.load(std::memory_order_acquire); }

// Runs before the members go: nothing may use them from here on.
CLayer::~CLayer() {
    g_layer.store(nullptr, std::memory_order_release);
    g_gone.store(true, std::memory_order_release);
}

void IPC_CDECL CLayer::Callback(std::int32_t code, void* wparam, void* lparam) {
    // The plug-in is given this callback by the layer's first message, so
    // no layer means one that went.
    CLayer* layer = g_layer.load(std::memory_order_acquire);
    if (layer == nullptr) return;
    // Nothing may unwind through the plug-in's frames.
    try {
        layer->OnRequest(code, wparam, lparam);
    } catch (...) {
    }
}

void CLayer::StartSession(std::thread::id caller) {
    // The recording's settings hold for one session, the plug-in for the
    // process.
    const CLayerSettings settings = ReadLayerSettings();
    m_settings.m_record = settings.m_record;
    m_settings.m_recordFolder = settings.m_recordFolder;
    if (!m_started) {
        m_started = true;
        m_settings.m_plugin = settings.m_plugin;
        std::string error;
        m_library = CPluginLibrary::Open(m_settings.m_plugin, error);
        if (m_library) {
            // The plug-in's threads may call the layer's callback as long
            // as the process lives.
            m_library->StayLoaded();
            m_real = m_library->Entry();
        }
        if (m_real == &IPCProcessMsg) {
            m_real = nullptr;
            error = "the plug-in " + PathText(m_settings.m_plugin) + " is the layer itself";
        }
        if (m_real == nullptr) m_notices.push_back("skillplanner-layer: " + error + "; this instance does nothing");
    }
    m_tally = CBreachTally();
    m_threads.assign(1, caller);
    m_recorder.Finish();
    if (m_real != nullptr && m_settings.m_record) StartRecording();
}

void CLayer::StartRecording() {
    std::string error;
    switch (m_recorder.Start(m_settings.m_recordFolder, PathText(m_settings.m_plugin), error)) {
        case ESessionFile::kOpen:
            m_unmadeFolder.clear();
            return;
        case ESessionFile::kNoFolder:
            // Told once, not at every session of a game that goes on.
            if (m_unmadeFolder == m_settings.m_recordFolder) return;
            m_unmadeFolder = m_settings.m_recordFolder;
            break;
        case ESessionFile::kNoFile:
            break;
    }
    m_notices.push_back("skillplanner-layer: " + error + "; checking only");
}

CTrafficThread CLayer::TrafficThread(std::thread::id caller) {
    if (m_depth > 0 && caller == m_owner) return kSessionThread;
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        if (m_threads[i] == caller) return i + 1;
    }
    m_threads.push_back(caller);
    return m_threads.size();
}

void CLayer::OnMessage(std::int32_t msg, void* wparam, void* lparam) {
    const std::thread::id caller = std::this_thread::get_id();
    CHold hold(m_mutex);
    const bool foreign = m_depth > 0 && caller != m_owner;
    const bool nested = m_depth > 0 && !foreign;
    if (msg == IPC_CREATE && m_depth == 0) StartSession(caller);
    std::vector<std::string> hostBreaches;
    m_hostWatch.OnMessage(msg, wparam, lparam, hostBreaches);
    const char* name = MessageName(msg);
    CountBreaches(kHost, name != nullptr ? name : "message", hostBreaches);

    const int shape = RecordShape(msg, wparam, lparam);
    SetCallbackArgs own{&CLayer::Callback};
    void* forwarded = wparam;
    if (msg == IPC_SET_CALLBACK && shape > 0) {
        const IPCCallback host = static_cast<SetCallbackArgs*>(wparam)->pfnCallback;
        if (host != nullptr) forwarded = &own;
        if (m_depth > 0) {
            m_pendingHost = host;
            m_hostPending = true;
        } else {
            m_host = host;
        }
    }
    if (m_real == nullptr) return StandIn(msg, lparam, m_depth == 0, hold);

    const CTrafficThread thread = foreign ? TrafficThread(caller) : kSessionThread;
    if (m_recorder.IsRecording()) m_recorder.BeginMessage(thread, msg, shape);
    // A message from another thread is no part of the running one's
    // conversation: its requests are judged as made from another thread.
    if (!foreign) {
        if (nested) m_interrupted.push_back(std::exchange(m_rules, CConversation()));
        m_rules.BeginMessage(msg);
        if (!nested) m_owner = caller;
        ++m_depth;
    }
    const IPCProcessMsgFn real = m_real;
    hold.unlock();
    std::vector<std::string> defects;
    try {
        real(msg, forwarded, lparam);
    } catch (...) {
        defects.push_back("an exception left IPCProcessMsg" + ExceptionText());
    }
    hold.lock();
    if (!foreign) {
        --m_depth;
        m_rules.EndMessage(defects);
    }
    const std::int32_t* reply = msg == IPC_CREATE && shape == 2 ? static_cast<CreateArgs*>(lparam)->pReply : nullptr;
    if (reply != nullptr && *reply != 3) defects.push_back("the reply is " + std::to_string(*reply) + ", not 3");
    CountBreaches(kPlugin, name != nullptr ? name : "message", defects);
    if (m_recorder.IsRecording()) m_recorder.EndMessage(thread, reply, defects);

    if (foreign) return;
    if (nested) {
        m_rules = std::move(m_interrupted.back());
        m_interrupted.pop_back();
        return;
    }
    if (m_hostPending) {
        m_host = m_pendingHost;
        m_hostPending = false;
    }
    if (IsWork(msg)) TellHost(hold);
    if (msg == IPC_DESTROY) m_recorder.Finish();
}

void CLayer::StandIn(std::int32_t msg, void* lparam, bool topLevel, CHold& hold) {
    // The host still hears that the library speaks the protocol; the log
    // says why nothing else happens.
    if (msg == IPC_CREATE && RecordShape(msg, nullptr, lparam) == 2) *static_cast<CreateArgs*>(lparam)->pReply = 3;
    if (IsWork(msg) && topLevel) TellHost(hold);
}

void CLayer::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    const std::thread::id caller = std::this_thread::get_id();
    CHold hold(m_mutex);
    const CTrafficThread thread = TrafficThread(caller);
    // Most requests are a refresh's players in the order the host gave
    // them: those are judged in a few steps, the rest by the full rules.
    const int flag = code == IPC_GET_PLAYER ? WellFormedPlayerFlag(wparam, lparam) : -1;
    if (flag >= 0 && m_rules.AdmitNextPlayer(static_cast<std::uint8_t>(flag),
                                             *static_cast<const PlayerKeyArgs*>(wparam)->pId, caller)) {
        return PassNextPlayer(static_cast<std::uint8_t>(flag), wparam, lparam, thread, hold);
    }
    JudgeRequest(code, wparam, lparam, thread, hold);
}

void CLayer::PassNextPlayer(std::uint8_t flag, void* wparam, void* lparam, CTrafficThread thread, CHold& hold) {
    const bool recording = m_recorder.IsRecording();
    if (recording) m_recorder.BeginPlayer(thread, flag, *static_cast<const PlayerKeyArgs*>(wparam)->pId);
    m_hostWatch.BeforeHostPlayer();
    const IPCCallback host = m_host;
    hold.unlock();
    if (host != nullptr) host(IPC_GET_PLAYER, wparam, lparam);
    hold.lock();
    m_hostWatch.AfterHostPlayer();
    if (recording) m_recorder.EndPlayer(thread, *static_cast<const PlayerDataArgs*>(lparam));
}

void CLayer::JudgeRequest(std::int32_t code, void* wparam, void* lparam, CTrafficThread thread, CHold& hold) {
    CDecodedRequest request;
    CRecordedPluginSide side;
    const bool admitted = JudgePluginSide(m_rules, code, wparam, lparam, request, side);
    const char* name = RequestName(code);
    const bool readable = side.m_readable;
    const CPresentedCounts presented{side.m_presented[0], side.m_presented[1]};
    const bool recording = m_recorder.IsRecording();
    if (recording) m_recorder.BeginRequest(thread, side);
    CountBreaches(kPlugin, name != nullptr ? name : "request", side.m_breaches);

    std::vector<std::string> hostBreaches;
    m_hostWatch.BeforeHost(request, readable, hostBreaches);
    CountBreaches(kPlugin, name != nullptr ? name : "request", m_hostWatch.PluginBreaches());
    const IPCCallback host = m_host;
    hold.unlock();
    if (host != nullptr) host(code, wparam, lparam);
    hold.lock();

    if (admitted && readable) m_rules.Answered(request);
    m_hostWatch.AfterHost(request, readable, presented, hostBreaches);
    CountBreaches(kHost, name != nullptr ? name : "request", hostBreaches);
    if (recording) m_recorder.EndRequest(thread, request);
}

void CLayer::CountEach(const char* side, const char* request, const std::vector<std::string>& defects) {
    for (const std::string& what : defects) {
        const long long count = m_tally.Count(side, request, what);
        if (m_recorder.IsRecording()) m_recorder.Tally(std::string(side) + ": " + request + ": " + what, count);
    }
}

void CLayer::TellHost(CHold& hold) {
    const IPCCallback host = m_host;
    // The usual work message has nothing to tell.
    if (host == nullptr || (m_notices.empty() && !m_tally.AnyFirstSeen())) return;
    std::vector<std::string> texts = std::move(m_notices);
    m_notices.clear();
    for (std::string& text : m_tally.TakeFirstSeen()) texts.push_back(std::move(text));
    if (texts.empty()) return;
    hold.unlock();
    const std::int32_t kind = IPC_LOG_KIND;
    for (const std::string& text : texts) {
        LogArgs args{&kind, text.c_str()};
        host(IPC_LOG, &args, nullptr);
    }
    hold.lock();
}
