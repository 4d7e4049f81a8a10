// CLayer: what sits between the host and the real plug-in. Every message goes
// to the plug-in and every request to the host as it came, with one change:
// the plug-in is given the layer's callback in place of the host's, so that
// the layer sees each request. On the way through, two observers watch the
// traffic: the checks (the plug-in judged by the host kit's conversation
// rules, the host by its host rules, each breach counted and each kind told
// to the host's log once) and the recorder.
//
// One layer per process, made at the first message (never at load) and kept
// until the layer's library is unloaded or the process ends, so that a host
// that unloads it leaves nothing behind; the real plug-in it loads is never
// unloaded.
//
// The lock: one std::mutex over the layer's bookkeeping, never held while
// either side runs, so that a request from another thread, or a message the
// host sends from inside its answer, finds the layer free. The thread that
// sends a top-level message owns the session until it returns; traffic from
// any other thread meanwhile, and requests while no message runs, are
// foreign: judged by the same rules, recorded apart, in the order they end.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CLAYER_H
#define SKILLPLANNER_PLUGINS_LAYER_CLAYER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/CConversation.h"
#include "layer/CBreachTally.h"
#include "layer/CHostWatch.h"
#include "layer/CLayerRecorder.h"
#include "layer/LayerSettings.h"
#include "loader/CPluginLibrary.h"
#include "skillplanner/ipc.h"

class CLayer {
public:
    static CLayer& Instance();
    // True once the layer went with its library or the process: a late call
    // from a thread of the real plug-in then does nothing.
    static bool Gone();
    ~CLayer();

    void OnMessage(std::int32_t msg, void* wparam, void* lparam);
    // The callback the real plug-in is given.
    static void IPC_CDECL Callback(std::int32_t code, void* wparam, void* lparam);

private:
    using CHold = std::unique_lock<std::mutex>;

    CLayer() = default;

    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    // A well-formed player request in the host's order, which the rules
    // admitted in their few steps: no rule has more to say about it, on
    // either side, and it is not decoded (flag: its list flag,
    // WellFormedPlayerFlag's).
    void PassNextPlayer(std::uint8_t flag, void* wparam, void* lparam, CTrafficThread thread, CHold& hold);
    // Any other request, by the full rules.
    void JudgeRequest(std::int32_t code, void* wparam, void* lparam, CTrafficThread thread, CHold& hold);
    // A new session at a top-level IPC_CREATE: the real plug-in loaded the
    // first time, a new recording, fresh counts.
    void StartSession(std::thread::id caller);
    void StartRecording();
    // Without a real plug-in: IPC_CREATE is answered, nothing else is done.
    void StandIn(std::int32_t msg, void* lparam, bool topLevel, CHold& hold);
    // The session's own traffic, or the number of the foreign thread.
    CTrafficThread TrafficThread(std::thread::id caller);
    void CountBreaches(const char* side, const char* request, const std::vector<std::string>& defects) {
        if (!defects.empty()) CountEach(side, request, defects);
    }
    void CountEach(const char* side, const char* request, const std::vector<std::string>& defects);
    // At the end of a top-level work message, the only place the protocol
    // lets a log text through: what the host has not yet been told.
    void TellHost(CHold& hold);

    std::mutex m_mutex;
    bool m_started = false;
    CLayerSettings m_settings;
    std::unique_ptr<CPluginLibrary> m_library;
    IPCProcessMsgFn m_real = nullptr;
    // The layer's own texts for the host's log: a plug-in that could not be
    // loaded, a recording that could not be made.
    std::vector<std::string> m_notices;
    // The record folder last found impossible to make, told once.
    CNativePath m_unmadeFolder;

    IPCCallback m_host = nullptr;
    // A host callback sent from inside an answer, taken on when the outermost
    // message returns, as the plug-in takes it.
    IPCCallback m_pendingHost = nullptr;
    bool m_hostPending = false;

    // The session's messages running, and the thread that sent the
    // outermost one.
    int m_depth = 0;
    std::thread::id m_owner;
    // The threads seen in the session, numbered from 1 in order.
    std::vector<std::thread::id> m_threads;

    CConversation m_rules;
    std::vector<CConversation> m_interrupted;
    CHostWatch m_hostWatch;
    CBreachTally m_tally;
    CLayerRecorder m_recorder;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CLAYER_H
