#include <fcntl.h>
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

#include "supervisor/CChildOutput.h"
#include "supervisor/CStepWatch.h"
#include "supervisor/ChildSide.h"
#include "supervisor/ReadOutcome.h"
#include "supervisor/Supervise.h"

namespace {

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

// Whether the child has ended, reaped into status when it has.
bool Reaped(pid_t child, int& status) {
    for (;;) {
        const pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child) return true;
        if (got == 0 || errno != EINTR) return false;
    }
}

// Waits for the child; kills it when a timed step stands still too long.
// The pipe only wakes the wait early: a process the plug-in started may hold
// its end open long after the child ended, so the child's end is told by
// its exit alone.
EStepLook Watch(pid_t child, int endFd, const CSessionProgress& progress, const CSupervision& supervision,
                int& status) {
    CStepWatch watch(progress, supervision);
    bool pipeOpen = true;
    for (;;) {
        if (Reaped(child, status)) return EStepLook::kGoing;
        pollfd end{endFd, POLLIN, 0};
        const int ready = poll(&end, pipeOpen ? 1 : 0, kPollMilliseconds);
        // Closed: from now on only the time between looks wakes the wait.
        if (ready > 0) pipeOpen = false;
        const EStepLook look = watch.Look();
        if (look == EStepLook::kGoing) continue;
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return look;
    }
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
    // Close-on-exec: a program the plug-in starts does not inherit it.
    if (pipe2(ends, O_CLOEXEC) != 0) {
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
    const EStepLook end = Watch(child, ends[0], record->m_progress, supervision, status);
    close(ends[0]);
    WriteOutChildOutput(*record);

    ReadOutcome(*record, outcome);
    if (end == EStepLook::kHung) {
        outcome.m_end = EChildEnd::kHung;
    } else if (end == EStepLook::kHungAgain) {
        outcome.m_end = EChildEnd::kHungAgain;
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
