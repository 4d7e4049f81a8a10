#include "supervisor/CPlayerProcesses.h"

#include <dirent.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The judge's process id, taken by GuardJudge before any player is forked:
// the player compares its parent with it once it dies with its parent.
pid_t g_judge = 0;

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// ---- The player's system-call filter ------------------------------------

// The numbers of the calls the filter judges, in each architecture a player
// can call the kernel in: a 64-bit process may make i386 calls too (int
// 0x80), so both tables are in every build. Kernel ABI, never renumbered;
// the build's own table is held to the system's header below.
struct CCallNumbers {
    std::uint32_t m_arch;
    std::uint32_t m_kill, m_rtSigqueueinfo, m_tkill, m_tgkill, m_rtTgsigqueueinfo;
    std::uint32_t m_ptrace, m_processVmReadv, m_processVmWritev, m_kcmp;
    std::uint32_t m_pidfdSendSignal, m_pidfdGetfd;
    std::uint32_t m_fcntl, m_fcntl64;  // m_fcntl64: i386 only, else m_fcntl again
};
constexpr CCallNumbers kX86_64{AUDIT_ARCH_X86_64, 62, 129, 200, 234, 297, 101, 310, 311, 312, 424, 438, 72, 72};
constexpr CCallNumbers kI386{AUDIT_ARCH_I386, 37, 178, 238, 270, 335, 26, 347, 348, 349, 424, 438, 55, 221};
#if defined(__x86_64__) && !defined(__ILP32__)
constexpr const CCallNumbers& kNative = kX86_64;
#elif defined(__i386__)
constexpr const CCallNumbers& kNative = kI386;
static_assert(__NR_fcntl64 == kI386.m_fcntl64, "the i386 table is the kernel's");
#else
#error "the player's filter knows x86_64 and i386 only"
#endif
static_assert(__NR_kill == kNative.m_kill && __NR_rt_sigqueueinfo == kNative.m_rtSigqueueinfo &&
                  __NR_tkill == kNative.m_tkill && __NR_tgkill == kNative.m_tgkill &&
                  __NR_rt_tgsigqueueinfo == kNative.m_rtTgsigqueueinfo && __NR_ptrace == kNative.m_ptrace &&
                  __NR_process_vm_readv == kNative.m_processVmReadv &&
                  __NR_process_vm_writev == kNative.m_processVmWritev && __NR_kcmp == kNative.m_kcmp &&
                  __NR_pidfd_send_signal == kNative.m_pidfdSendSignal && __NR_pidfd_getfd == kNative.m_pidfdGetfd &&
                  __NR_fcntl == kNative.m_fcntl,
              "the build's table is the kernel's");

// x32 calls come in under the x86_64 word with this bit set.
constexpr std::uint32_t kX32Bit = 0x40000000;
constexpr std::uint32_t kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
// fcntl's commands that make the kernel signal an owner of the caller's
// choice (SIGIO, or any signal with F_SETSIG) when a descriptor is ready.
constexpr std::uint32_t kSetOwn = 8;     // F_SETOWN
constexpr std::uint32_t kSetOwnEx = 15;  // F_SETOWN_EX

// Under a sanitizer the leak checker's tracer, a child of the player,
// attaches to the player's threads at the process's end; the player's main
// thread (its own process id) may then be traced, by nothing but its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kTraceSelf = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kTraceSelf = true;
#else
constexpr bool kTraceSelf = false;
#endif
#else
constexpr bool kTraceSelf = false;
#endif

// A filter program written front to back; jumps are resolved by label.
class CFilterProgram {
public:
    void Load(std::uint32_t offset) { Add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
    void Return(std::uint32_t action) { Add(BPF_STMT(BPF_RET | BPF_K, action)); }
    // Jumps to label when the accumulator equals value, else goes on.
    void JumpIfEqual(std::uint32_t value, int label) { Jump(BPF_JEQ, value, label); }
    // Jumps to label when the accumulator is value or more, else goes on.
    void JumpIfAtLeast(std::uint32_t value, int label) { Jump(BPF_JGE, value, label); }
    int NewLabel() {
        m_labels.push_back(-1);
        return static_cast<int>(m_labels.size()) - 1;
    }
    void Place(int label) { m_labels[static_cast<std::size_t>(label)] = static_cast<int>(m_code.size()); }
    // The program with every jump set; empty when one jumps too far.
    std::vector<sock_filter> Finished() const {
        std::vector<sock_filter> code = m_code;
        for (const CPending& jump : m_jumps) {
            const int distance = m_labels[static_cast<std::size_t>(jump.m_label)] - jump.m_at - 1;
            if (distance < 0 || distance > 255) return {};
            code[static_cast<std::size_t>(jump.m_at)].jt = static_cast<std::uint8_t>(distance);
        }
        return code;
    }

private:
    struct CPending {
        int m_at;
        int m_label;
    };
    void Add(sock_filter instruction) { m_code.push_back(instruction); }
    void Jump(std::uint16_t kind, std::uint32_t value, int label) {
        m_jumps.push_back({static_cast<int>(m_code.size()), label});
        Add(BPF_JUMP(BPF_JMP | kind | BPF_K, value, 0, 0));
    }
    std::vector<sock_filter> m_code;
    std::vector<int> m_labels;
    std::vector<CPending> m_jumps;
};

// The low 32 bits of argument n: the kernel reads a pid_t or an int from
// them, whatever the register's upper half holds.
constexpr std::uint32_t Argument(int n) {
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(n));
}
constexpr std::uint32_t kNumber = offsetof(seccomp_data, nr);
constexpr std::uint32_t kArch = offsetof(seccomp_data, arch);

// One architecture's calls: allow, unless a signal, a trace or a look into
// memory is aimed at another process than the player. kill and
// rt_sigqueueinfo may name the player, its own group (0, or minus its id:
// it leads the group after setsid), tgkill and rt_tgsigqueueinfo the
// player's thread group. The id is the player's: a process it starts runs
// under the same filter and may signal only the player and its group, not
// itself (its abort() then ends it with SIGSEGV instead of SIGABRT), which
// costs a plug-in nothing it may do.
void AddCalls(CFilterProgram& program, const CCallNumbers& calls, std::uint32_t self, int allow, int refuse) {
    const std::uint32_t group = static_cast<std::uint32_t>(-static_cast<std::int64_t>(self));
    const int targetIsProcess = program.NewLabel();
    const int targetIsGroup = program.NewLabel();
    const int fcntl = program.NewLabel();
    const int ptrace = program.NewLabel();
    program.Load(kNumber);
    for (const std::uint32_t call : {calls.m_kill, calls.m_rtSigqueueinfo}) program.JumpIfEqual(call, targetIsGroup);
    for (const std::uint32_t call : {calls.m_tgkill, calls.m_rtTgsigqueueinfo}) {
        program.JumpIfEqual(call, targetIsProcess);
    }
    program.JumpIfEqual(calls.m_ptrace, ptrace);
    for (const std::uint32_t call : {calls.m_tkill, calls.m_processVmReadv, calls.m_processVmWritev, calls.m_kcmp,
                                     calls.m_pidfdSendSignal, calls.m_pidfdGetfd}) {
        program.JumpIfEqual(call, refuse);
    }
    for (const std::uint32_t call : {calls.m_fcntl, calls.m_fcntl64}) program.JumpIfEqual(call, fcntl);
    program.Return(SECCOMP_RET_ALLOW);

    program.Place(targetIsGroup);
    program.Load(Argument(0));
    program.JumpIfEqual(0, allow);
    program.JumpIfEqual(group, allow);
    program.Place(targetIsProcess);
    program.Load(Argument(0));
    program.JumpIfEqual(self, allow);
    program.Return(kRefuse);

    program.Place(ptrace);
    if (kTraceSelf) {
        program.Load(Argument(1));
        program.JumpIfEqual(self, allow);
    }
    program.Return(kRefuse);

    program.Place(fcntl);
    program.Load(Argument(1));
    program.JumpIfEqual(kSetOwn, refuse);
    program.JumpIfEqual(kSetOwnEx, refuse);
    program.Return(SECCOMP_RET_ALLOW);
}

std::vector<sock_filter> PlayerFilter(pid_t player) {
    const auto self = static_cast<std::uint32_t>(player);
    CFilterProgram program;
    const int allow = program.NewLabel();
    const int refuse = program.NewLabel();
    const int i386 = program.NewLabel();
    const int x86_64 = program.NewLabel();
    program.Load(kArch);
    program.JumpIfEqual(AUDIT_ARCH_I386, i386);
    program.JumpIfEqual(AUDIT_ARCH_X86_64, x86_64);
    // Any other architecture numbers its calls differently: no call at all.
    program.Return(SECCOMP_RET_KILL_PROCESS);
    program.Place(x86_64);
    program.Load(kNumber);
    program.JumpIfAtLeast(kX32Bit, refuse);
    AddCalls(program, kX86_64, self, allow, refuse);
    program.Place(i386);
    AddCalls(program, kI386, self, allow, refuse);
    program.Place(allow);
    program.Return(SECCOMP_RET_ALLOW);
    program.Place(refuse);
    program.Return(kRefuse);
    return program.Finished();
}

// ---- The processes below the judge --------------------------------------

// Every process of the system with its parent, zombies left out (they run
// no more); false when /proc cannot be read.
bool ReadParents(std::unordered_map<pid_t, pid_t>& parents) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return false;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        std::FILE* file = std::fopen(path.c_str(), "re");
        if (file == nullptr) continue;  // ended meanwhile
        char line[1024];
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        // "pid (name) state ppid ...": the name may hold anything, ')' too.
        const char* afterName = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0;
        if (afterName == nullptr || std::sscanf(afterName + 1, " %c %ld", &state, &parent) != 2) continue;
        if (state == 'Z' || state == 'X') continue;
        parents[static_cast<pid_t>(pid)] = static_cast<pid_t>(parent);
    }
    closedir(proc);
    return true;
}

bool DescendsFrom(pid_t pid, pid_t ancestor, const std::unordered_map<pid_t, pid_t>& parents) {
    for (std::size_t steps = 0; steps <= parents.size(); ++steps) {
        const auto found = parents.find(pid);
        if (found == parents.end()) return false;
        if (found->second == ancestor) return true;
        pid = found->second;
    }
    return false;
}

// The judge's own children: processes only the judge may reap, so their
// ids cannot pass to another process before it does, and killing them by id
// is safe. A killed process's children come back to the judge, the reaper.
std::vector<pid_t> JudgeChildren(const std::unordered_map<pid_t, pid_t>& parents) {
    std::vector<pid_t> children;
    const pid_t judge = getpid();
    for (const auto& [pid, parent] : parents) {
        if (parent == judge) children.push_back(pid);
    }
    return children;
}

// Whether the player is still the judge's, ended or not: then its id and
// its group's are still its own.
bool Unreaped(pid_t player) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(player), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Whether the judge has a child at all, ended or not: the kernel's word. A
// scan of /proc may miss a process that is being made or reparented while
// it reads; no descendant is left once the judge has no child, since every
// orphan comes back to it.
bool HasChildren() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

void ReapEnded() {
    for (;;) {
        siginfo_t info{};
        // Only the judge's children: every one of them is the player's.
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG) != 0 || info.si_pid == 0) return;
    }
}

}  // namespace

bool GuardJudge(std::string& why) {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) {
        why = SystemError("cannot become the reaper of the players' orphans");
        return false;
    }
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        why = SystemError("cannot close the judge's memory to other processes");
        return false;
    }
    g_judge = getpid();
    return true;
}

bool ConfinePlayer(std::string& why) {
    if (g_judge == 0) {
        why = "the judge was not guarded before the player started";
        return false;
    }
    if (setsid() < 0) {
        why = SystemError("cannot start a session of the player's own");
        return false;
    }
    // The signal comes when the thread that forked the player ends: the
    // judge forks from the thread that waits for it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0) {
        why = SystemError("cannot tie the player's life to the judge's");
        return false;
    }
    if (getppid() != g_judge) {
        why = "the judge ended before the player started";
        return false;
    }
    // The fork took the judge's closed memory along; the player's own is
    // the plug-in's, and its sanitizers trace it.
    if (prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        why = SystemError("cannot restrict the player's privileges");
        return false;
    }
    std::vector<sock_filter> code = PlayerFilter(getpid());
    if (code.empty()) {
        why = "the player's system-call filter does not fit";
        return false;
    }
    sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    // On every thread: a sanitizer may have one of its own already.
    if (syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) != 0) {
        why = SystemError("cannot filter the player's system calls");
        return false;
    }
    return true;
}

struct CPlayerProcesses::CState {
    pid_t m_player = 0;
};

CPlayerProcesses::CPlayerProcesses() : m_state(std::make_unique<CState>()) {}

CPlayerProcesses::~CPlayerProcesses() { EndAll(); }

bool CPlayerProcesses::Hold(std::intptr_t player, std::string& why) {
    if (player <= 0) {
        why = "no player process";
        return false;
    }
    m_state->m_player = static_cast<pid_t>(player);
    return true;
}

int CPlayerProcesses::CountLeft() const {
    std::unordered_map<pid_t, pid_t> parents;
    if (!ReadParents(parents)) return -1;
    const pid_t judge = getpid();
    int left = 0;
    for (const auto& entry : parents) {
        if (entry.first != m_state->m_player && DescendsFrom(entry.first, judge, parents)) ++left;
    }
    return left;
}

void CPlayerProcesses::EndAll() {
    const pid_t player = m_state->m_player;
    if (player == 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        // The group first: the kernel ends a whole group at once, forks under
        // way included; after the player is reaped its ids may be another's.
        if (Unreaped(player)) {
            kill(-player, SIGKILL);
            kill(player, SIGKILL);
        }
        std::unordered_map<pid_t, pid_t> parents;
        if (!ReadParents(parents)) break;
        const std::vector<pid_t> children = JudgeChildren(parents);
        for (const pid_t child : children) kill(child, SIGKILL);
        ReapEnded();
        bool left = !children.empty() || HasChildren();
        for (const auto& entry : parents) left = left || DescendsFrom(entry.first, getpid(), parents);
        if (!left || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReapEnded();
    m_state->m_player = 0;
}
