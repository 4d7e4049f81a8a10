/*
 * Runs one plug-in in a player process and gathers the breaches its host session reports as text.
 * The constructor starts the player, then builds the remote plug-in and the session on top of it;
 * Start sends the opening messages, and Verdict sums up the breaches so far. What shows up only at
 * teardown has no caller to return to, so the destructor leaves it in file-level variables, which
 * the Take functions read and empty once the probe is gone.
 */
#include "validator/CPluginProbe.h"

#include <utility>

#include "hostkit/CPluginLost.h"
#include "hostkit/ProtocolNames.h"

namespace {

std::string g_aftermath;
CSupervision g_supervision;
bool g_lost = false;
CChildOutcome g_lostOutcome;

void NoteLost(const CPlayerProcess& player) {
    g_lost = true;
    g_lostOutcome = player.Outcome();
}

}  // namespace

std::string TakeProbeAftermath() { return std::exchange(g_aftermath, std::string()); }

// Takes effect for probes built afterwards, since the constructor hands the value to its player.
void SetProbeSupervision(const CSupervision& supervision) { g_supervision = supervision; }

// Leaves outcome untouched when it returns false.
bool TakeLostPlayer(CChildOutcome& outcome) {
    if (!g_lost) return false;
    g_lost = false;
    outcome = g_lostOutcome;
    return true;
}

CPluginProbe::CPluginProbe(const std::string& pluginPath)
    : m_player(std::make_unique<CPlayerProcess>(g_supervision, true)) {
    try {
        // A failed start leaves m_session null, which is what Loaded() tests and what makes the
        // destructor return early.
        if (!m_player->Start(pluginPath, m_loadError)) return;
    } catch (const CPluginLost&) {
        // The destructor does not run when a constructor throws, so the loss must be noted here.
        NoteLost(*m_player);
        throw;
    }
    m_threadsBefore = m_player->Threads();
    m_remote = std::make_unique<CRemotePlugin>(*m_player);
    m_session = std::make_unique<CHostSession>(&CRemotePlugin::Entry, m_answers, static_cast<CSessionObserver*>(this));
    m_session->SetProgress(&m_player->Progress());
    m_remote->OnForeignCall(
        [this](std::int32_t code, bool outside) { m_session->ReportForeignRequest(code, outside); });
    m_remote->OnLateReply([this](std::int32_t msg) { m_session->ReportLateReply(msg); });
}

// The session goes before the player that holds the plug-in.
CPluginProbe::~CPluginProbe() {
    if (!m_session) return;
    try {
        if (!m_player->Lost()) {
            const std::string left = m_player->WhatIsLeft(m_threadsBefore);
            // Needs the live session: the foreign-call handler reports through m_session, and may
            // add breaches past m_judged. With two breaches judged, a third is found at index 2.
            m_remote->CollectForeignCalls();
            if (!left.empty()) {
                g_aftermath = left;
            } else if (m_breaches.size() > m_judged) {
                g_aftermath = m_breaches[m_judged];
            }
            m_session.reset();
            // Its code stays under a thread left running: the player is
            // ended, never unloaded.
            if (left.empty()) m_player->Finish();
        }
    } catch (const CPluginLost&) {
    }
    // Covers a player lost earlier as well as one lost during the teardown above, whose exception
    // must not leave a destructor.
    if (m_player->Lost()) NoteLost(*m_player);
}

void CPluginProbe::Start() {
    m_session->Create();
    m_session->SetCallback();
}

std::string CPluginProbe::Verdict() const {
    m_judged = m_breaches.size();
    if (m_breaches.empty()) return std::string();
    std::string verdict = m_breaches.front();
    if (m_breaches.size() > 1) verdict += " (and " + std::to_string(m_breaches.size() - 1) + " more)";
    return verdict;
}

void CPluginProbe::OnBreach(const CBreach& breach) {
    std::string where = breach.m_request;
    const char* message = MessageName(breach.m_message);
    if (breach.m_code != breach.m_message) {
        where += breach.m_message == 0
                     ? std::string(" outside any message")
                     : std::string(" in ") +
                           (message != nullptr ? message : "message " + std::to_string(breach.m_message));
    }
    m_breaches.push_back((m_doing.empty() ? std::string() : m_doing + ": ") + where + ": " + breach.m_what);
}
