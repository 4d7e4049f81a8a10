/*
 * Runs the check in the current process, so a crash, an abort, a guard fault or a timeout cannot
 * come back as an outcome: each goes through EndRun, which hands the text to g_fatal and
 * terminates the process. g_fatal is therefore set before the handlers and the watchdog.
 */
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "CGuardedTexts.h"
#include "RunCheck.h"

namespace {

FatalFn g_fatal = nullptr;

[[noreturn]] void EndRun(const std::string& what) {
    g_fatal(what);
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    // TerminateProcess may return before the process is gone; the loop keeps the noreturn promise.
    for (;;) {
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    EndRun(std::string("crashed with exception ") + code);
}

void OnAbort(int) { EndRun("aborted"); }

// Ends the run when the check is not back in time.
class CWatchdog {
public:
    CWatchdog() : m_thread([this] { Watch(); }) {}
    ~CWatchdog() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_wake.wait_for(hold, std::chrono::seconds(kCheckTimeoutSeconds), [this] { return m_done; }))
            return;
        EndRun("did not finish within " + std::to_string(kCheckTimeoutSeconds) + " s");
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    // Declared last: members are built in order, and Watch uses the other three as soon as the
    // thread starts.
    std::thread m_thread;
};

}  // namespace

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, FatalFn fatal) {
    g_fatal = fatal;
    SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    OnGuardFault([](const char* what) { EndRun(what); });
    const CWatchdog watchdog;
    return RunCheckHere(check, pluginPath);
}
