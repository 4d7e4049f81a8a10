// The player's confinement and the judge's hold on it, with real processes:
// this test's process is the judge, a forked child the player.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "supervisor/CPlayerProcesses.h"

namespace {

// A word the player tries to read and write in the judge's memory; the
// fork put it at the same address in both.
volatile long g_judgeWord = 12345;

void Guard() {
    std::string why;
    ASSERT_TRUE(GuardJudge(why)) << why;
}

// The kernel's own refusals out of the way (a judge that is dumpable again,
// and open to Yama's tracing rule where there is one), so that what refuses
// is the player's filter alone.
void GuardButLetTheKernelAllow() {
    Guard();
    ASSERT_EQ(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
}

// A process of the same user without the capability that reads any
// process's memory (root has it): what the judge keeps out.
void DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[0].effective = data[1].effective = 0;
    if (syscall(SYS_capset, &header, data) != 0) _exit(96);
}

// Runs work in a forked child; its lines come back through a pipe.
struct CChild {
    pid_t m_pid = -1;
    int m_status = 0;
    std::string m_output;
};
CChild RunChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    CChild child;
    child.m_pid = fork();
    if (child.m_pid == 0) {
        close(pipeEnds[0]);
        const std::string out = work();
        if (write(pipeEnds[1], out.data(), out.size()) < 0) _exit(99);
        _exit(0);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) child.m_output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    waitpid(child.m_pid, &child.m_status, 0);
    return child;
}

std::string Confined() {
    std::string why;
    return ConfinePlayer(why) ? std::string() : "refused: " + why + "\n";
}

// 0 when the call went through, else its errno.
int Outcome(long result) { return result < 0 ? errno : 0; }

struct CAttempt {
    const char* m_name;
    std::function<int(pid_t judge)> m_try;
};

long I386Kill(pid_t target, int signal) {
#if defined(__x86_64__)
    long result;
    // The i386 kill (37) from a 64-bit process.
    asm volatile("int $0x80" : "=a"(result) : "a"(37L), "b"(static_cast<long>(target)), "c"(static_cast<long>(signal))
                 : "memory", "r8", "r9", "r10", "r11");
    if (result < 0) {
        errno = static_cast<int>(-result);
        return -1;
    }
    return result;
#else
    return kill(target, signal);
#endif
}

// What the player tries against the judge. A stopping signal goes only
// after the same call with signal 0 was refused: should the filter let it
// through, the test fails instead of stopping this process (or, for -1,
// every process of the user).
const std::vector<CAttempt>& AttemptsOnTheJudge() {
    static const std::vector<CAttempt> attempts = {
        {"kill(judge, 0)", [](pid_t judge) { return Outcome(kill(judge, 0)); }},
        {"kill(judge, SIGSTOP)", [](pid_t judge) { return Outcome(kill(judge, SIGSTOP)); }},
        {"kill(-1, 0)", [](pid_t) { return Outcome(kill(-1, 0)); }},
        {"kill(-1, SIGSTOP)", [](pid_t) { return Outcome(kill(-1, SIGSTOP)); }},
        {"kill(-judge's group, 0)", [](pid_t judge) { return Outcome(kill(-getpgid(judge), 0)); }},
        {"tgkill(judge, judge, 0)", [](pid_t judge) { return Outcome(syscall(SYS_tgkill, judge, judge, 0)); }},
        {"tgkill(judge, judge, SIGSTOP)",
         [](pid_t judge) { return Outcome(syscall(SYS_tgkill, judge, judge, SIGSTOP)); }},
        {"tkill(judge, 0)", [](pid_t judge) { return Outcome(syscall(SYS_tkill, judge, 0)); }},
        {"rt_sigqueueinfo(judge, 0)",
         [](pid_t judge) {
             siginfo_t info{};
             info.si_code = SI_QUEUE;
             return Outcome(syscall(SYS_rt_sigqueueinfo, judge, 0, &info));
         }},
        {"i386 kill(judge, 0)", [](pid_t judge) { return Outcome(I386Kill(judge, 0)); }},
        {"ptrace(PTRACE_ATTACH, judge)",
         [](pid_t judge) {
             const int outcome = Outcome(ptrace(PTRACE_ATTACH, judge, nullptr, nullptr));
             if (outcome == 0) ptrace(PTRACE_DETACH, judge, nullptr, nullptr);
             return outcome;
         }},
        {"process_vm_readv(judge)",
         [](pid_t judge) {
             long word = 0;
             iovec local{&word, sizeof word};
             iovec remote{const_cast<long*>(&g_judgeWord), sizeof word};
             return Outcome(process_vm_readv(judge, &local, 1, &remote, 1, 0));
         }},
        {"process_vm_writev(judge)",
         [](pid_t judge) {
             long word = 666;
             iovec local{&word, sizeof word};
             iovec remote{const_cast<long*>(&g_judgeWord), sizeof word};
             return Outcome(process_vm_writev(judge, &local, 1, &remote, 1, 0));
         }},
        {"kcmp(judge)", [](pid_t judge) { return Outcome(syscall(SYS_kcmp, getpid(), judge, 0, 0, 0)); }},
        {"pidfd_send_signal(judge, 0)",
         [](pid_t judge) {
             const int fd = static_cast<int>(syscall(SYS_pidfd_open, judge, 0));
             if (fd < 0) return -errno;
             const int outcome = Outcome(syscall(SYS_pidfd_send_signal, fd, 0, nullptr, 0));
             close(fd);
             return outcome;
         }},
        {"pidfd_getfd(judge, 0)",
         [](pid_t judge) {
             const int fd = static_cast<int>(syscall(SYS_pidfd_open, judge, 0));
             if (fd < 0) return -errno;
             const long got = syscall(SYS_pidfd_getfd, fd, 0, 0);
             const int outcome = Outcome(got);
             if (got >= 0) close(static_cast<int>(got));
             close(fd);
             return outcome;
         }},
        {"fcntl(F_SETOWN judge)",
         [](pid_t judge) {
             int ends[2];
             if (pipe(ends) != 0) return -errno;
             const int outcome = Outcome(fcntl(ends[0], F_SETOWN, judge));
             close(ends[0]);
             close(ends[1]);
             return outcome;
         }},
    };
    return attempts;
}

std::string TryAll(pid_t judge, const std::vector<CAttempt>& attempts) {
    std::string out;
    int probe = 0;
    for (const CAttempt& attempt : attempts) {
        const std::string name = attempt.m_name;
        // The stopping signal only after the probe with 0 was refused.
        if (name.find("SIGSTOP") != std::string::npos && probe != EPERM) {
            out += name + " not tried\n";
            continue;
        }
        const int outcome = attempt.m_try(judge);
        if (name.find(", 0)") != std::string::npos) probe = outcome;
        out += name + " " + std::to_string(outcome) + "\n";
    }
    return out;
}

std::map<std::string, int> Outcomes(const std::string& output) {
    std::map<std::string, int> outcomes;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        const std::size_t space = line.rfind(' ');
        outcomes[line.substr(0, space)] = line.substr(space + 1) == "tried" ? -1 : std::atoi(line.c_str() + space + 1);
        at = end + 1;
    }
    return outcomes;
}

TEST(PlayerProcesses, ConfinedPlayerCannotSignalTraceOrReadTheJudge) {
    GuardButLetTheKernelAllow();
    const pid_t judge = getpid();
    // An unconfined child may do all of it that leaves the judge running:
    // whatever refuses below is the filter.
    const CChild free = RunChild([judge] {
        std::vector<CAttempt> harmless;
        for (const CAttempt& attempt : AttemptsOnTheJudge()) {
            const std::string name = attempt.m_name;
            if (name.find("SIGSTOP") == std::string::npos && name.find("ptrace") == std::string::npos &&
                name.find("writev") == std::string::npos) {
                harmless.push_back(attempt);
            }
        }
        return TryAll(judge, harmless);
    });
    for (const auto& [name, outcome] : Outcomes(free.m_output)) EXPECT_EQ(outcome, 0) << "unconfined: " << name;

    const CChild confined = RunChild([judge] {
        const std::string refused = Confined();
        return refused.empty() ? TryAll(judge, AttemptsOnTheJudge()) : refused;
    });
    ASSERT_TRUE(WIFEXITED(confined.m_status) && WEXITSTATUS(confined.m_status) == 0) << confined.m_status;
    const std::map<std::string, int> outcomes = Outcomes(confined.m_output);
    ASSERT_EQ(outcomes.size(), AttemptsOnTheJudge().size()) << confined.m_output;
    for (const auto& [name, outcome] : outcomes) EXPECT_EQ(outcome, EPERM) << name;
    EXPECT_EQ(g_judgeWord, 12345);
}

#if defined(__x86_64__)
TEST(PlayerProcesses, ConfinedPlayerMakesNoX32Call) {
    GuardButLetTheKernelAllow();
    const CChild confined = RunChild([] {
        const std::string refused = Confined();
        if (!refused.empty()) return refused;
        // x32's getpid.
        return std::to_string(Outcome(syscall(0x40000000L | SYS_getpid)));
    });
    EXPECT_EQ(confined.m_output, std::to_string(EPERM));
}
#endif

// What the player may still do to itself and its group: the filter is no
// wall around everything (a sanitizer's end of the process included).
TEST(PlayerProcesses, ConfinedPlayerSignalsItself) {
    GuardButLetTheKernelAllow();
    const CChild confined = RunChild([] {
        const std::string refused = Confined();
        if (!refused.empty()) return refused;
        std::string out;
        const pid_t self = getpid();
        for (const long result : {static_cast<long>(kill(self, 0)), static_cast<long>(kill(0, 0)),
                                  static_cast<long>(kill(-self, 0)), syscall(SYS_tgkill, self, gettid(), 0),
                                  static_cast<long>(pthread_kill(pthread_self(), 0))}) {
            out += std::to_string(Outcome(result)) + " ";
        }
        return out;
    });
    EXPECT_EQ(confined.m_output, "0 0 0 0 0 ");
}

TEST(PlayerProcesses, ConfinedPlayerEndsAsItWould) {
    Guard();
    struct CCase {
        const char* m_name;
        void (*m_end)();
        bool m_signalled;
        int m_code;
    };
    const CCase cases[] = {
        // exit runs the exit handlers, a sanitizer's leak check among them.
        {"exit", [] { std::exit(7); }, false, 7},
        {"abort", [] { std::abort(); }, true, SIGABRT},
        {"raise", [] { raise(SIGTERM); }, true, SIGTERM},
    };
    for (const CCase& c : cases) {
        const pid_t player = fork();
        if (player == 0) {
            std::string why;
            if (!ConfinePlayer(why)) _exit(98);
            c.m_end();
            _exit(99);
        }
        int status = 0;
        waitpid(player, &status, 0);
        if (c.m_signalled) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.m_code) << c.m_name << ": " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.m_code) << c.m_name << ": " << status;
        }
    }
}

TEST(PlayerProcesses, JudgeIsNotDumpable) {
    Guard();
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    int reaper = 0;
    EXPECT_EQ(prctl(PR_GET_CHILD_SUBREAPER, &reaper, 0, 0, 0), 0);
    EXPECT_EQ(reaper, 1);
    const pid_t judge = getpid();
    const auto readTheJudge = [judge] {
        DropCapabilities();
        long word = 0;
        iovec local{&word, sizeof word};
        iovec remote{const_cast<long*>(&g_judgeWord), sizeof word};
        const int viaCall = Outcome(process_vm_readv(judge, &local, 1, &remote, 1, 0));
        const int fd = open(("/proc/" + std::to_string(judge) + "/mem").c_str(), O_RDONLY);
        // The file: EACCES by its owner (root), or EPERM for a root caller.
        const bool viaFile = fd >= 0;
        if (fd >= 0) close(fd);
        return std::to_string(viaCall) + (viaFile ? " opened" : " refused");
    };
    const CChild guarded = RunChild(readTheJudge);
    EXPECT_EQ(guarded.m_output, std::to_string(EPERM) + " refused");
    // The same read of a dumpable judge goes through (the file's open
    // weighs the capabilities left, which a root caller dropped).
    ASSERT_EQ(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    EXPECT_EQ(RunChild(readTheJudge).m_output.substr(0, 2), "0 ");
}

bool Runs(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* afterName = read ? std::strrchr(line, ')') : nullptr;
    return afterName != nullptr && afterName[1] == ' ' && afterName[2] != 'Z' && afterName[2] != 'X';
}

// Waits (up to 10 s, for a loaded machine) until CountLeft gives want.
int CountLeftOnceItIs(const CPlayerProcesses& processes, int want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int left = processes.CountLeft();
    while (left != want && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        left = processes.CountLeft();
    }
    return left;
}

// A process of the same user and session that the judge did not start:
// started while this process was no reaper, so that it is not the judge's.
pid_t StartBystander() {
    EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0), 0);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const pid_t middle = fork();
    if (middle == 0) {
        const pid_t bystander = fork();
        if (bystander == 0) {
            close(ends[0]);
            close(ends[1]);
            sleep(30);
            _exit(0);
        }
        if (write(ends[1], &bystander, sizeof bystander) < 0) _exit(1);
        _exit(0);
    }
    pid_t bystander = 0;
    EXPECT_EQ(read(ends[0], &bystander, sizeof bystander), static_cast<ssize_t>(sizeof bystander));
    close(ends[0]);
    close(ends[1]);
    waitpid(middle, nullptr, 0);
    return bystander;
}

// The player starts a daemon (a double fork and a session of its own),
// then stays or ends: the daemon is counted, the player never, and EndAll
// ends them both, and nothing that is not theirs.
TEST(PlayerProcesses, DaemonIsCountedAndEnded) {
    for (const bool playerStays : {true, false}) {
        SCOPED_TRACE(playerStays ? "the player stays" : "the player ends");
        const pid_t bystander = StartBystander();
        Guard();
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t player = fork();
        if (player == 0) {
            std::string why;
            if (!ConfinePlayer(why)) _exit(98);
            if (fork() == 0) {
                setsid();
                if (fork() == 0) {
                    const pid_t daemon = getpid();
                    if (write(ends[1], &daemon, sizeof daemon) < 0) _exit(1);
                    sleep(30);
                }
                _exit(0);
            }
            if (playerStays) sleep(30);
            _exit(0);
        }
        close(ends[1]);
        CPlayerProcesses processes;
        std::string why;
        ASSERT_TRUE(processes.Hold(player, why)) << why;
        pid_t daemon = 0;
        ASSERT_EQ(read(ends[0], &daemon, sizeof daemon), static_cast<ssize_t>(sizeof daemon));
        close(ends[0]);
        EXPECT_EQ(CountLeftOnceItIs(processes, 1), 1);
        processes.EndAll();
        EXPECT_FALSE(Runs(daemon));
        EXPECT_FALSE(Runs(player));
        EXPECT_EQ(processes.CountLeft(), 0);
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of the judge's was left unreaped";
        EXPECT_TRUE(Runs(bystander));
        kill(bystander, SIGKILL);
    }
}

TEST(PlayerProcesses, EndAllEndsAPlayerThatKeepsForking) {
    Guard();
    const pid_t player = fork();
    if (player == 0) {
        std::string why;
        if (!ConfinePlayer(why)) _exit(98);
        // Bounded, on a shared machine: 400 children, one a millisecond.
        for (int i = 0; i < 400; ++i) {
            if (fork() == 0) {
                sleep(30);
                _exit(0);
            }
            usleep(1000);
        }
        sleep(30);
        _exit(0);
    }
    CPlayerProcesses processes;
    std::string why;
    ASSERT_TRUE(processes.Hold(player, why)) << why;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (processes.CountLeft() < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    processes.EndAll();
    EXPECT_EQ(processes.CountLeft(), 0);
    EXPECT_FALSE(Runs(player));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(PlayerProcesses, PlayerDiesWithTheJudge) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t judge = fork();
    if (judge == 0) {
        std::string why;
        if (!GuardJudge(why)) _exit(97);
        const pid_t player = fork();
        if (player == 0) {
            if (!ConfinePlayer(why)) _exit(98);
            sleep(30);
            _exit(0);
        }
        if (write(ends[1], &player, sizeof player) < 0) _exit(1);
        _exit(0);
    }
    close(ends[1]);
    pid_t player = 0;
    ASSERT_EQ(read(ends[0], &player, sizeof player), static_cast<ssize_t>(sizeof player));
    close(ends[0]);
    waitpid(judge, nullptr, 0);
    // The judge's end kills the player at once; it may be ours to reap now.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Runs(player) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(Runs(player));
    waitpid(player, nullptr, WNOHANG);
}

}  // namespace
