#include "supervisor/CPlayerProcesses.h"

#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <cstdio>

namespace {

std::string LastErrorText(const char* what) { return std::string(what) + ": error " + std::to_string(GetLastError()); }

std::string ToHex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

// The judge's process gets an access list of its own: a process of the same
// user may wait for it and ask its name, but not end, suspend, debug, read
// or write it: a player that ended planhost would choose its exit status,
// the verdict. The ACE for OWNER RIGHTS takes away what an owner gets
// without asking, the right to change that list (wine grants it all the
// same).
bool GuardJudge(std::string& why) {
    constexpr DWORD kOthersMay = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
    const std::string descriptor = "D:P(A;;0x" + ToHex(kOthersMay) + ";;;OW)";
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor.c_str(), SDDL_REVISION_1, &security,
                                                              nullptr)) {
        why = LastErrorText("cannot make the judge's access list");
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    DWORD error = ERROR_INVALID_SECURITY_DESCR;
    if (GetSecurityDescriptorDacl(security, &present, &list, &defaulted)) {
        error = SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                list, nullptr);
    }
    LocalFree(security);
    if (error != ERROR_SUCCESS) {
        why = "cannot close the judge's process to other processes: error " + std::to_string(error);
        return false;
    }
    return true;
}

// Nothing to do: a Windows process has no signals to send, and what could
// end or outlive the run is held by the job the judge put the player in
// before it ran its first instruction.
bool ConfinePlayer(std::string& /*why*/) { return true; }

struct CPlayerProcesses::CState {
    HANDLE m_job = nullptr;
    HANDLE m_player = nullptr;
};

CPlayerProcesses::CPlayerProcesses() : m_state(std::make_unique<CState>()) {}

CPlayerProcesses::~CPlayerProcesses() {
    EndAll();
    if (m_state->m_job != nullptr) CloseHandle(m_state->m_job);
    if (m_state->m_player != nullptr) CloseHandle(m_state->m_player);
}

bool CPlayerProcesses::Hold(std::intptr_t player, std::string& why) {
    HANDLE process = reinterpret_cast<HANDLE>(player);
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        why = LastErrorText("cannot keep the player's handle");
        return false;
    }
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr) {
        why = LastErrorText("cannot make a job for the player");
        CloseHandle(own);
        return false;
    }
    // Killed when the judge's handle closes, the judge's end included; no
    // breakaway allowed, so every process started inside stays inside.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job, own)) {
        why = LastErrorText("cannot put the player into its job");
        CloseHandle(job);
        CloseHandle(own);
        return false;
    }
    m_state->m_job = job;
    m_state->m_player = own;
    return true;
}

int CPlayerProcesses::CountLeft() const {
    if (m_state->m_job == nullptr) return 0;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(m_state->m_job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr)) {
        return -1;
    }
    int left = static_cast<int>(accounting.ActiveProcesses);
    if (WaitForSingleObject(m_state->m_player, 0) == WAIT_TIMEOUT) --left;
    return left < 0 ? 0 : left;
}

void CPlayerProcesses::EndAll() {
    if (m_state->m_job == nullptr) return;
    TerminateJobObject(m_state->m_job, 1);
    WaitForSingleObject(m_state->m_player, 1000);
    // The job tells when its last process is gone; the player's handle only
    // for the player.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!QueryInformationJobObject(m_state->m_job, JobObjectBasicAccountingInformation, &accounting,
                                       sizeof accounting, nullptr) ||
            accounting.ActiveProcesses == 0 || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        Sleep(1);
    }
}
