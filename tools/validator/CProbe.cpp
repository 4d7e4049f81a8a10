/*
 * Drives a plug-in library through a host session and turns the breaches reported to it into
 * labelled lines. Callers must see that the library opened before Start, which uses the session
 * unchecked.
 */
#include "CProbe.h"

#include "ProtocolNames.h"

CProbe::CProbe(const std::string& pluginPath) {
    // When the open fails, m_session stays null and m_loadError is left for the reason.
    m_library = CPluginLibrary::Open(pluginPath, m_loadError);
    if (m_library)
        m_session = std::make_unique<CHostSession>(m_library->Entry(), m_answers,
                                                   static_cast<CSessionObserver*>(this));
}

// The session goes before the library that holds the plug-in's code.
CProbe::~CProbe() { m_session.reset(); }

void CProbe::Start() {
    m_session->Create();
    m_session->SetCallback();
}

std::string CProbe::Verdict() const {
    if (m_breaches.empty()) return std::string();
    std::string verdict = m_breaches.front();
    // Three breaches give the first one's text followed by " (and 2 more)".
    if (m_breaches.size() > 1) verdict += " (and " + std::to_string(m_breaches.size() - 1) + " more)";
    return verdict;
}

void CProbe::OnBreach(const CBreach& breach) {
    std::string where = breach.m_request;
    const char* message = MessageName(breach.m_message);
    // A code equal to its message needs no place named; message 0 means the breach came between
    // messages.
    if (breach.m_code != breach.m_message) {
        where += breach.m_message == 0
                     ? std::string(" outside any message")
                     : std::string(" in ") +
                           (message != nullptr ? message : "message " + std::to_string(breach.m_message));
    }
    m_breaches.push_back((m_doing.empty() ? std::string() : m_doing + ": ") + where + ": " + breach.m_what);
}
