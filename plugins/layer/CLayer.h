// CLayer: what sits between the host and the real plug-in. Every message goes
// to the plug-in and every request to the host as it came, with one change:
// the plug-in is given the layer's callback in place of the host's, so that
// the layer sees each request. On the way through the layer judges the
// plug-in by the host kit's conversation rules and the host by its host
// rules, counts each breach, tells the host's log
// of each kind once, and records the session.
//
// One layer per process, made at the first message (never at load) and kept
// until the layer's library is unloaded or the process ends, so that a host
// that unloads it leaves nothing behind; the real plug-in it loads is never
// unloaded. The lock is
// never held while either side runs, so that a request from another thread,
// or a message the host sends from inside its answer, finds the layer free.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CLAYER_H
#define SKILLPLANNER_PLUGINS_LAYER_CLAYER_H

#include <cstdint>
#include <string>
#include <vector>

#include "CBreachTally.h"
#include "CConversation.h"
#include "CHostWatch.h"
#include "CLayerLock.h"
#include "CSessionRecorder.h"
#include "LayerSettings.h"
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
    CLayer() = default;

    void OnRequest(std::int32_t code, void* wparam, void* lparam);
    // A well-formed player request in the host's order, which the rules
    // admitted in their few steps: no rule has more to say about it, on
    // either side, and it is not decoded. Checking only, it is passed to the
    // host with the lock as OnRequest took it by hand (CLayerLock::Lock
    // returned viaBias), and given back; recorded, the recorder has it too
    // (flag: its list flag, WellFormedPlayerFlag's).
    void PassNextPlayer(void* wparam, void* lparam, bool biased, bool viaBias);
    void RecordNextPlayer(std::uint8_t flag, void* wparam, void* lparam, CLayerHold& hold);
    // Any other request, by the full rules.
    void JudgeRequest(std::int32_t code, void* wparam, void* lparam, CLayerHold& hold);
    // A new session at a top-level IPC_CREATE: the real plug-in loaded the
    // first time, a new recording, fresh counts.
    void StartSession();
    // Without a real plug-in: IPC_CREATE is answered, nothing else is done.
    void StandIn(std::int32_t msg, void* lparam, CLayerHold& hold);
    void CountBreaches(const char* side, const char* request, const std::vector<std::string>& defects) {
        if (!defects.empty()) CountEach(side, request, defects);
    }
    void CountEach(const char* side, const char* request, const std::vector<std::string>& defects);
    // At the end of a top-level work message, the only place the protocol
    // lets a log text through: what the host has not yet been told.
    void TellHost(CLayerHold& hold);

    CLayerLock m_lock;
    bool m_started = false;
    CLayerSettings m_settings;
    IPCProcessMsgFn m_real = nullptr;
    // The layer's own texts for the host's log: a plug-in that could not be
    // loaded, a recording that could not be made.
    std::vector<std::string> m_notices;

    IPCCallback m_host = nullptr;
    // A host callback sent from inside an answer, taken on when the outermost
    // message returns, as the plug-in takes it.
    IPCCallback m_pendingHost = nullptr;
    bool m_hostPending = false;

    int m_depth = 0;
    CConversation m_rules;
    std::vector<CConversation> m_interrupted;
    CHostWatch m_hostWatch;
    CBreachTally m_tally;
    CSessionRecorder m_recorder;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CLAYER_H
