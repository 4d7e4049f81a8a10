// Placeholder until the containment branch lands: holds the pid and kills it.
#include "supervisor/CPlayerProcesses.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

struct CPlayerProcesses::CState {
    pid_t m_pid = 0;
};

bool GuardJudge(std::string& /*why*/) { return true; }
bool ConfinePlayer(std::string& /*why*/) { return true; }

CPlayerProcesses::CPlayerProcesses() : m_state(new CState) {}
CPlayerProcesses::~CPlayerProcesses() { EndAll(); }

bool CPlayerProcesses::Hold(std::intptr_t player, std::string& /*why*/) {
    m_state->m_pid = static_cast<pid_t>(player);
    return true;
}

int CPlayerProcesses::CountLeft() const { return 0; }

void CPlayerProcesses::EndAll() {
    if (m_state->m_pid <= 0) return;
    kill(m_state->m_pid, SIGKILL);
    int status = 0;
    waitpid(m_state->m_pid, &status, 0);
    m_state->m_pid = 0;
}
