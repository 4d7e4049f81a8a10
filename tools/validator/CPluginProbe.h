// CPluginProbe: one check's plug-in, loaded afresh in a player process of its
// own, driven through a host session with the validator's answers; it keeps
// every breach the session reports, labelled with what the check was doing
// at the time. A player that ends, hangs or breaks its channel throws
// CPluginLost out of the check; TakeLostPlayer tells how it ended.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_CPLUGINPROBE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_CPLUGINPROBE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/CHostSession.h"
#include "remote/CRemotePlugin.h"
#include "remote/MemoryFigures.h"
#include "supervisor/CPlayerProcess.h"
#include "validator/CValidatorAnswers.h"

class CPluginProbe : private CSessionObserver {
public:
    // Loads the library; Loaded() tells whether that worked, LoadError() why not.
    explicit CPluginProbe(const std::string& pluginPath);
    CPluginProbe(const CPluginProbe&) = delete;
    CPluginProbe& operator=(const CPluginProbe&) = delete;
    ~CPluginProbe() override;

    bool Loaded() const { return m_session != nullptr; }
    const std::string& LoadError() const { return m_loadError; }

    CValidatorAnswers& Answers() { return m_answers; }
    CHostSession& Session() { return *m_session; }

    // What the check is doing now; breaches found from here on carry it.
    void Doing(const std::string& label) { m_doing = label; }

    // The player's figures of its own memory (the plug-in's word); false,
    // with what is missing, where its platform gives none.
    bool ReadFigures(CMemoryFigures& figures, std::string& missing) { return m_player->Figures(figures, missing); }

    // IPC_CREATE and IPC_SET_CALLBACK.
    void Start();
    void Plan() { m_session->Send(IPC_PLAN_ACTION); }
    void World() { m_session->Send(IPC_UPDATE_WORLD); }
    void Destroy() { m_session->Send(IPC_DESTROY); }

    // The codes of the requests served since the last call.
    std::vector<std::int32_t> TakeRequests() { return std::exchange(m_requests, {}); }

    // "" when no breach was seen; otherwise the first, and how many more.
    std::string Verdict() const;

private:
    void OnRequest(const CDecodedRequest& request) override { m_requests.push_back(request.m_code); }
    void OnBreach(const CBreach& breach) override;

    std::unique_ptr<CPlayerProcess> m_player;
    std::unique_ptr<CRemotePlugin> m_remote;
    std::string m_loadError;
    CValidatorAnswers m_answers;
    std::unique_ptr<CHostSession> m_session;
    std::string m_doing;
    std::vector<std::string> m_breaches;
    std::vector<std::int32_t> m_requests;
    int m_threadsBefore = 0;
    mutable std::size_t m_judged = 0;  // the breaches Verdict() had seen
};

// What the last probe saw after its check's verdict was taken: a breach then
// (a plug-in thread calling after IPC_DESTROY) or a thread or process left
// running; "" for nothing. Taking it empties it.
std::string TakeProbeAftermath();

// The timeouts the probes of the running check keep.
void SetProbeSupervision(const CSupervision& supervision);
// How the last probe's player ended when it was lost; false when none was
// lost since the last call.
bool TakeLostPlayer(CChildOutcome& outcome);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_CPLUGINPROBE_H
