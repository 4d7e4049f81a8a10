/*
 * Runs one check in a forked child and judges it from two things: the report the child writes into
 * a pipe and the way the child ended. The parent reads until the pipe closes or the time is up,
 * kills a late child, reaps it, and only then decides. How the child ended outranks the report, so
 * a check that wrote a pass and then died by a signal still fails.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "CGuardedTexts.h"
#include "RunCheck.h"

namespace {

// The child's report through the pipe: 'P', or 'F' or 'S' and the text.
void Report(int fd, const CCheckOutcome& outcome) {
    const std::string message = (outcome.m_passed ? "P" : outcome.m_skipped ? "S" : "F") + outcome.m_what;
    const char* data = message.data();
    std::size_t left = message.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Reads until the child closes the pipe. False when the time ran out first.
bool ReadReport(int fd, std::string& report) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kCheckTimeoutSeconds);
    char buffer[4096];
    for (;;) {
        // Worked out anew on each pass, so neither interrupted calls nor a report arriving in
        // pieces push the deadline back. Less than a whole millisecond truncates to 0 and counts
        // as time run out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return ready < 0;  // an error reads as the end
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        report.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string SignalText(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return "killed by signal " + std::to_string(signal) +
           (abbreviation != nullptr ? std::string(" (SIG") + abbreviation + ")" : std::string());
}

}  // namespace

CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, FatalFn /*fatal*/) {
    // Nothing buffered may be written twice, by the child as well.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {false, std::string("cannot make a pipe: ") + std::strerror(errno)};
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return {false, std::string("cannot start a process: ") + std::strerror(errno)};
    }
    if (child == 0) {
        close(fds[0]);
        Report(fds[1], RunCheckHere(check, pluginPath));
        // No exit handlers: they belong to the parent, and the plug-in's
        // state may be broken.
        _exit(0);
    }
    // The parent's copy of the write end must go before reading: while it is open, read never
    // returns 0 and a finished child would look like one that hangs.
    close(fds[1]);
    std::string report;
    const bool finished = ReadReport(fds[0], report);
    close(fds[0]);
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked before the signal, because a late child was killed just above and would otherwise be
    // told as killed by SIGKILL.
    if (!finished) return {false, "did not finish within " + std::to_string(kCheckTimeoutSeconds) + " s"};
    if (WIFSIGNALED(status)) return {false, SignalText(WTERMSIG(status))};
    if (WIFEXITED(status) && GuardFaultText(WEXITSTATUS(status)) != nullptr) {
        return {false, GuardFaultText(WEXITSTATUS(status))};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return {false, "the process exited with status " + std::to_string(WEXITSTATUS(status))};
    }
    if (report.empty()) return {false, "the process ended without a result"};
    // Undoes Report's lead letter: "Sno data" becomes not passed, "no data", skipped.
    return {report[0] == 'P', report.substr(1), report[0] == 'S'};
}
