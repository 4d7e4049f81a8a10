#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "CChildOutput.h"
#include "ChildSide.h"
#include "ReadOutcome.h"
#include "Supervise.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the parent looks at the record while the child runs; the child's
// end wakes it at once.
constexpr int kPollMilliseconds = 10;

// The shared record, unmapped when the supervision is over.
class CSharedRecord {
public:
    CSharedRecord() {
        void* memory = mmap(nullptr, sizeof(CChildRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) m_record = new (memory) CChildRecord();
    }
    CSharedRecord(const CSharedRecord&) = delete;
    CSharedRecord& operator=(const CSharedRecord&) = delete;
    ~CSharedRecord() {
        if (m_record != nullptr) munmap(m_record, sizeof(CChildRecord));
    }
    CChildRecord* Get() const { return m_record; }

private:
    CChildRecord* m_record = nullptr;
};

// A message, the loading or the unloading running; the host's own work
// between messages is not timed.
bool Timed(const CSessionProgress& progress) {
    const ESessionPhase phase = progress.Phase();
    if (phase == ESessionPhase::kLoading || phase == ESessionPhase::kUnloading) return true;
    return phase == ESessionPhase::kRunning && progress.m_depth.load(std::memory_order_relaxed) > 0;
}

// Waits for the child; kills it when a timed step stands still too long.
// Returns false on a hang.
bool Watch(pid_t child, int endFd, const CSessionProgress& progress, std::chrono::milliseconds timeout,
           int& status) {
    std::uint32_t seen = progress.m_sequence.load(std::memory_order_acquire);
    Clock::time_point since = Clock::now();
    for (;;) {
        pollfd end{endFd, POLLIN, 0};
        const int ready = poll(&end, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) break;  // the child's end of the pipe closed: it ended
        const std::uint32_t now = progress.m_sequence.load(std::memory_order_acquire);
        if (now != seen || !Timed(progress)) {
            seen = now;
            since = Clock::now();
            continue;
        }
        if (Clock::now() - since >= timeout) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
    }
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

CChildOutcome Supervise(const CSupervisedWork& work, const CSupervision& supervision) {
    CChildOutcome outcome;
    const CSharedRecord shared;
    CChildRecord* record = shared.Get();
    if (record == nullptr) {
        outcome.m_error = std::string("cannot map shared memory: ") + std::strerror(errno);
        return outcome;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        outcome.m_error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    // Nothing buffered may be written twice, by the child as well.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        outcome.m_error = std::string("cannot start a process: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return outcome;
    }
    if (child == 0) {
        close(ends[0]);
        RunWorkInChild(*record, work);
    }
    close(ends[1]);
    int status = 0;
    const bool returned = Watch(child, ends[0], record->m_progress, supervision.m_timeout, status);
    close(ends[0]);
    WriteOutChildOutput(*record);

    ReadOutcome(*record, outcome);
    if (!returned) {
        outcome.m_end = EChildEnd::kHung;
    } else if (WIFSIGNALED(status)) {
        outcome.m_end = EChildEnd::kSignalled;
        outcome.m_status = WTERMSIG(status);
    } else {
        outcome.m_status = WEXITSTATUS(status);
        outcome.m_end = outcome.m_phase == ESessionPhase::kFinished ? EChildEnd::kFinished : EChildEnd::kExited;
    }
    return outcome;
}

bool TakeChildRole(int& /*argc*/, char** /*argv*/, std::string& /*task*/) { return false; }

void RunAsChild(const CSupervisedWork& /*work*/) {
    // A forked child runs its work in Supervise; nothing re-starts here.
    std::abort();
}
