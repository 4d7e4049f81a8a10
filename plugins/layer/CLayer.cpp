#include "CLayer.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "CDecodedRequest.h"
#include "ExceptionText.h"
#include "ProtocolNames.h"
#include "RealPlugin.h"
#include "RequestRecord.h"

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

}  // namespace

namespace {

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

void CLayer::StartSession() {
    // The recording's settings hold for one session, the plug-in for the
    // process.
    const CLayerSettings settings = ReadLayerSettings();
    m_settings.m_record = settings.m_record;
    m_settings.m_recordPrefix = settings.m_recordPrefix;
    if (!m_started) {
        m_started = true;
        m_settings.m_plugin = settings.m_plugin;
        std::string error;
        m_real = LoadRealPlugin(m_settings.m_plugin, error);
        if (m_real == &IPCProcessMsg) {
            m_real = nullptr;
            error = "the plug-in " + PathText(m_settings.m_plugin) + " is the layer itself";
        }
        if (m_real == nullptr) m_notices.push_back("skillplanner-layer: " + error + "; this instance does nothing");
    }
    m_tally = CBreachTally();
    m_recorder.Finish();
    if (m_real == nullptr || !m_settings.m_record) return;
    std::string error;
    if (!m_recorder.Start(m_settings.m_recordPrefix, PathText(m_settings.m_plugin), error)) {
        m_notices.push_back("skillplanner-layer: " + error + "; checking only");
    }
}

void CLayer::OnMessage(std::int32_t msg, void* wparam, void* lparam) {
    CLayerHold hold(m_lock, std::this_thread::get_id());
    const bool nested = m_depth > 0;
    if (msg == IPC_CREATE && !nested) StartSession();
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
        if (nested) {
            m_pendingHost = host;
            m_hostPending = true;
        } else {
            m_host = host;
        }
    }
    if (m_real == nullptr) return StandIn(msg, lparam, hold);

    if (m_recorder.IsRecording()) m_recorder.BeginMessage(msg, shape);
    if (nested) m_interrupted.push_back(std::exchange(m_rules, CConversation()));
    m_rules.BeginMessage(msg);
    ++m_depth;
    const IPCProcessMsgFn real = m_real;
    hold.Unlock();
    std::vector<std::string> defects;
    try {
        real(msg, forwarded, lparam);
    } catch (...) {
        defects.push_back("an exception left IPCProcessMsg" + ExceptionText());
    }
    hold.Lock();
    --m_depth;

    m_rules.EndMessage(defects);
    const std::int32_t* reply = msg == IPC_CREATE && shape == 2 ? static_cast<CreateArgs*>(lparam)->pReply : nullptr;
    if (reply != nullptr && *reply != 3) defects.push_back("the reply is " + std::to_string(*reply) + ", not 3");
    CountBreaches(kPlugin, name != nullptr ? name : "message", defects);
    if (m_recorder.IsRecording()) m_recorder.EndMessage(reply, defects);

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

void CLayer::StandIn(std::int32_t msg, void* lparam, CLayerHold& hold) {
    // The host still hears that the library speaks the protocol; the log
    // says why nothing else happens.
    if (msg == IPC_CREATE && RecordShape(msg, nullptr, lparam) == 2) *static_cast<CreateArgs*>(lparam)->pReply = 3;
    if (IsWork(msg) && m_depth == 0) TellHost(hold);
}

// The lock is held as OnRequest took it by hand, so that its state stays in
// registers: nothing on this path throws while the lock is held.
inline void CLayer::PassNextPlayer(void* wparam, void* lparam, bool biased, bool viaBias) {
    m_hostWatch.BeforeHostPlayer();
    const IPCCallback host = m_host;
    m_lock.Unlock(viaBias);
    if (host != nullptr) host(IPC_GET_PLAYER, wparam, lparam);
    viaBias = m_lock.Lock(biased);
    m_hostWatch.AfterHostPlayer();
    m_lock.Unlock(viaBias);
}

inline void CLayer::OnRequest(std::int32_t code, void* wparam, void* lparam) {
    const std::thread::id caller = std::this_thread::get_id();
    const bool biased = m_lock.IsBiasedThread(caller);
    const bool viaBias = m_lock.Lock(biased);
    // Most requests are a refresh's players in the order the host gave
    // them: those are judged in a few steps, the rest by the full rules.
    const int flag = code == IPC_GET_PLAYER ? WellFormedPlayerFlag(wparam, lparam) : -1;
    if (flag >= 0 && m_rules.AdmitNextPlayer(static_cast<std::uint8_t>(flag),
                                             *static_cast<const PlayerKeyArgs*>(wparam)->pId, caller)) {
        if (!m_recorder.IsRecording()) return PassNextPlayer(wparam, lparam, biased, viaBias);
        CLayerHold hold(m_lock, biased, viaBias);
        return RecordNextPlayer(static_cast<std::uint8_t>(flag), wparam, lparam, hold);
    }
    CLayerHold hold(m_lock, biased, viaBias);
    JudgeRequest(code, wparam, lparam, hold);
}

void CLayer::JudgeRequest(std::int32_t code, void* wparam, void* lparam, CLayerHold& hold) {
    CDecodedRequest request;
    const CJudgedRequest judged = JudgePluginSide(m_rules, code, wparam, lparam, request);
    const std::vector<std::string>& defects = judged.m_defects;
    const char* name = judged.m_name;
    const bool admitted = judged.m_admitted;
    const bool readable = judged.m_readable;
    const CPresentedCounts& presented = judged.m_presented;
    const bool recording = m_recorder.IsRecording();
    if (recording) AppendPluginSide(m_recorder.BeginRequest(), request, readable, presented, defects);
    CountBreaches(kPlugin, name != nullptr ? name : "request", defects);

    std::vector<std::string> hostBreaches;
    m_hostWatch.BeforeHost(request, readable, hostBreaches);
    CountBreaches(kPlugin, name != nullptr ? name : "request", m_hostWatch.PluginBreaches());
    const IPCCallback host = m_host;
    hold.Unlock();
    if (host != nullptr) host(code, wparam, lparam);
    hold.Lock();

    if (admitted && readable) m_rules.Answered(request);
    m_hostWatch.AfterHost(request, readable, presented, hostBreaches);
    CountBreaches(kHost, name != nullptr ? name : "request", hostBreaches);
    if (recording) m_recorder.EndRequest(request, presented, readable);
}

void CLayer::RecordNextPlayer(std::uint8_t flag, void* wparam, void* lparam, CLayerHold& hold) {
    m_recorder.BeginPlayer(flag, *static_cast<const PlayerKeyArgs*>(wparam)->pId);
    m_hostWatch.BeforeHostPlayer();
    const IPCCallback host = m_host;
    hold.Unlock();
    if (host != nullptr) host(IPC_GET_PLAYER, wparam, lparam);
    hold.Lock();
    m_hostWatch.AfterHostPlayer();
    // A nested IPC_DESTROY may have ended the recording meanwhile.
    if (m_recorder.IsRecording()) m_recorder.EndPlayer(*static_cast<const PlayerDataArgs*>(lparam));
}

void CLayer::CountEach(const char* side, const char* request, const std::vector<std::string>& defects) {
    for (const std::string& what : defects) {
        const long long count = m_tally.Count(side, request, what);
        if (m_recorder.IsRecording()) m_recorder.Tally(std::string(side) + ": " + request + ": " + what, count);
    }
}

void CLayer::TellHost(CLayerHold& hold) {
    const IPCCallback host = m_host;
    // The usual work message has nothing to tell.
    if (host == nullptr || (m_notices.empty() && !m_tally.AnyFirstSeen())) return;
    std::vector<std::string> texts = std::move(m_notices);
    m_notices.clear();
    for (std::string& text : m_tally.TakeFirstSeen()) texts.push_back(std::move(text));
    if (texts.empty()) return;
    hold.Unlock();
    const std::int32_t kind = IPC_LOG_KIND;
    for (const std::string& text : texts) {
        LogArgs args{&kind, text.c_str()};
        host(IPC_LOG, &args, nullptr);
    }
    hold.Lock();
}
