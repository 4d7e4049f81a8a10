#include "validator/CPluginProbe.h"

#include "hostkit/ProtocolNames.h"
#include "supervisor/CChildRecord.h"
#include "supervisor/OwnThreads.h"

namespace {

std::string g_aftermath;

// Outside a supervised child (a test's process) nothing is published.
void SetPhase(ESessionPhase phase) {
    if (CChildRecord* record = SupervisedRecord()) record->m_progress.SetPhase(phase);
}

}  // namespace

std::string TakeProbeAftermath() { return std::exchange(g_aftermath, std::string()); }

CPluginProbe::CPluginProbe(const std::string& pluginPath) : m_threadsBefore(CountOwnThreads()) {
    SetPhase(ESessionPhase::kLoading);
    m_library = CPluginLibrary::Open(pluginPath, m_loadError);
    SetPhase(ESessionPhase::kRunning);
    if (m_library) {
        m_session = std::make_unique<CHostSession>(m_library->Entry(), m_answers,
                                                   static_cast<CSessionObserver*>(this));
        CChildRecord* record = SupervisedRecord();
        m_session->SetProgress(record != nullptr ? &record->m_progress : nullptr);
    }
}

// The session goes before the library that holds the plug-in's code.
CPluginProbe::~CPluginProbe() {
    if (!m_session) return;
    const int left = WaitForOwnThreads(m_threadsBefore);
    if (left > 0) {
        g_aftermath = "the plug-in left " + std::to_string(left) + " thread" + (left == 1 ? "" : "s") +
                      " running after IPC_DESTROY";
        // Its code stays under the running thread; the process ends soon.
        m_session.release();
        m_library.release();
        return;
    }
    if (m_breaches.size() > m_judged) g_aftermath = m_breaches[m_judged];
    m_session.reset();
    SetPhase(ESessionPhase::kUnloading);
    m_library.reset();
    SetPhase(ESessionPhase::kRunning);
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
