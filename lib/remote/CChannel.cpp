/*
 * Sets up a region of shared memory and passes frames through it between two processes. Make
 * creates the region; Join maps it in a Windows player, while a forked POSIX player already has
 * the mapping. Send writes the bytes and length first and then moves the lane's sequence, the word
 * the reader watches. WaitForMove spins on that word, then sleeps on an event or a futex. Only the
 * sequence tells whether a frame came, so a wake-up without one does no harm.
 */
#include "remote/CChannel.h"

#include <cstring>
#include <new>
#include <sstream>
#include <thread>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#endif

namespace {

// The head, then the two lanes' bytes.
constexpr std::size_t kHeadBytes = 4096;
// Both processes derive the lanes' places from these constants, so judge and player must be built
// with the same values.
constexpr std::size_t kRegionBytes = kHeadBytes + 2 * kMaxFrameBytes;
static_assert(sizeof(CChannelHead) <= kHeadBytes, "the head fits its page");

// About 5 microseconds of looking before sleeping: longer than a plug-in's
// or a host's answer to one request takes (--validate's memory check makes
// some 50,000), shorter than a replayed message's log, whose wait a longer
// spin only wastes. On one CPU the other side cannot run while this one spins:
// no spinning there.
int Spins() {
    // Worked out once, at the first call; a later change of the process's affinity is not noticed.
    static const int spins = [] {
#if defined(_WIN32)
        DWORD_PTR process = 0;
        DWORD_PTR system = 0;
        if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
        int cpus = 0;
        // Each step clears the lowest set bit, so a mask of binary 1011 takes three steps and
        // counts three CPUs.
        for (; process != 0; process &= process - 1) ++cpus;
#else
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
#endif
        return cpus > 1 ? 1000 : 0;
    }();
    return spins;
}

void Pause() {
#if defined(__i386__) || defined(__x86_64__)
    // Tells the processor that this is a spin loop, which eases the load on a sibling hardware
    // thread.
    __builtin_ia32_pause();
#endif
}

#if !defined(_WIN32)
// Callers pass the operations without FUTEX_PRIVATE_FLAG, because the waiter and the waker are
// different processes. With FUTEX_WAIT the kernel sleeps only if the word still equals value.
long Futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, timeout, nullptr, 0);
}
#endif

}  // namespace

CChannelEnd CChannelEnd::Make(std::string& error) {
    CChannelEnd end;
#if defined(_WIN32)
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const unsigned long long size = kRegionBytes;
    // The size goes in as two 32-bit halves, the high one first.
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                        static_cast<DWORD>(size), nullptr);
    if (mapping == nullptr) {
        error = "cannot make a file mapping: error " + std::to_string(GetLastError());
        return end;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRegionBytes);
    if (view == nullptr) {
        error = "cannot map the file mapping: error " + std::to_string(GetLastError());
        CloseHandle(mapping);
        return end;
    }
    end.m_mapping = mapping;
    // Auto-reset and unsignalled at first: a signal set while nobody waits stays until the next
    // wait takes it, so a wake just before the sleep is not lost.
    for (void*& event : end.m_events) event = CreateEventA(&inherit, FALSE, FALSE, nullptr);
    if (end.m_events[0] == nullptr || end.m_events[1] == nullptr) {
        error = "cannot make an event: error " + std::to_string(GetLastError());
        UnmapViewOfFile(view);
        end.m_head = nullptr;
        return end;
    }
#else
    void* view = mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (view == MAP_FAILED) {
        error = std::string("cannot map shared memory: ") + std::strerror(errno);
        return end;
    }
#endif
    // Constructs the head in the shared region with its sequences at 0, which matches the m_seen
    // of a fresh end. This belongs to the maker alone; doing it again in Join would wipe a frame
    // already sent.
    end.m_head = new (view) CChannelHead();
    end.m_toPlayerBytes = static_cast<char*>(view) + kHeadBytes;
    end.m_toJudgeBytes = end.m_toPlayerBytes + kMaxFrameBytes;
    return end;
}

CChannelEnd CChannelEnd::Join(const std::string& handles, std::string& error) {
    CChannelEnd end;
    end.m_judge = false;
#if defined(_WIN32)
    std::istringstream in(handles);
    // The order is the one Handles writes: the mapping, the event to the player, the event to the
    // judge.
    unsigned long long values[3] = {0, 0, 0};
    in >> values[0] >> values[1] >> values[2];
    // Fewer than three numbers leave the stream failed.
    if (!in) {
        error = "no channel on the command line";
        return end;
    }
    HANDLE mapping = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(values[0]));
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRegionBytes);
    if (view == nullptr) {
        error = "cannot map the channel: error " + std::to_string(GetLastError());
        return end;
    }
    end.m_mapping = mapping;
    end.m_events[0] = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(values[1]));
    end.m_events[1] = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(values[2]));
    // Mapped and known: a program the plug-in starts need not inherit them.
    for (HANDLE handle : {mapping, static_cast<HANDLE>(end.m_events[0]), static_cast<HANDLE>(end.m_events[1])}) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    end.m_head = static_cast<CChannelHead*>(view);
    end.m_toPlayerBytes = static_cast<char*>(view) + kHeadBytes;
    end.m_toJudgeBytes = end.m_toPlayerBytes + kMaxFrameBytes;
#else
    (void)handles;
    error = "a POSIX player inherits its channel through fork";
#endif
    return end;
}

// The members start from their defaults, so the Release inside the assignment finds no mapping and
// does nothing.
CChannelEnd::CChannelEnd(CChannelEnd&& other) noexcept { *this = std::move(other); }

CChannelEnd& CChannelEnd::operator=(CChannelEnd&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_head = std::exchange(other.m_head, nullptr);
    m_toPlayerBytes = std::exchange(other.m_toPlayerBytes, nullptr);
    m_toJudgeBytes = std::exchange(other.m_toJudgeBytes, nullptr);
    // Moves along with the mapping; starting again from 0 would make a frame already read look
    // new.
    m_seen = other.m_seen;
    m_judge = other.m_judge;
    m_mapping = std::exchange(other.m_mapping, nullptr);
    m_events[0] = std::exchange(other.m_events[0], nullptr);
    m_events[1] = std::exchange(other.m_events[1], nullptr);
    return *this;
}

CChannelEnd::~CChannelEnd() { Release(); }

void CChannelEnd::Release() {
    // m_head marks ownership: a moved-from or never mapped end has none, and a second call does
    // nothing.
    if (m_head == nullptr) return;
#if defined(_WIN32)
    UnmapViewOfFile(m_head);
    for (void* handle : {m_mapping, m_events[0], m_events[1]}) {
        if (handle != nullptr) CloseHandle(handle);
    }
#else
    munmap(m_head, kRegionBytes);
#endif
    m_head = nullptr;
}

std::string CChannelEnd::Handles() const {
    std::ostringstream out;
    out << reinterpret_cast<std::uintptr_t>(m_mapping) << ' ' << reinterpret_cast<std::uintptr_t>(m_events[0]) << ' '
        << reinterpret_cast<std::uintptr_t>(m_events[1]);
    return out.str();
}

bool CChannelEnd::Send(const std::string& frame) {
    // Checked before the copy, which would otherwise run past the lane's bytes.
    if (frame.size() > kMaxFrameBytes) return false;
    CLane& lane = Outbound();
    std::memcpy(OutboundBytes(), frame.data(), frame.size());
    // Relaxed is enough, as the sequence's increment below publishes both the length and the bytes
    // to a reader that sees it.
    lane.m_length.store(static_cast<std::uint32_t>(frame.size()), std::memory_order_relaxed);
    // Sequentially consistent with the reader's m_sleeping: either it sees
    // the new sequence before it sleeps, or this sees that it sleeps.
    lane.m_sequence.fetch_add(1, std::memory_order_seq_cst);
    if (lane.m_sleeping.load(std::memory_order_seq_cst) != 0) Wake(lane);
    return true;
}

void CChannelEnd::Wake(CLane& lane) {
#if defined(_WIN32)
    // The lane picks the event, so the waker here and the sleeper in WaitForMove must use the same
    // choice.
    SetEvent(static_cast<HANDLE>(&lane == &m_head->m_toPlayer ? m_events[0] : m_events[1]));
#else
    Futex(&lane.m_sequence, FUTEX_WAKE, INT_MAX, nullptr);
#endif
}

bool CChannelEnd::WaitForMove(std::uint32_t seen, std::chrono::milliseconds slice) {
    CLane& lane = Inbound();
    const int spins = Spins();
    for (int i = 0; i < spins; ++i) {
        // Compared for inequality only, so the counter may wrap around.
        if (lane.m_sequence.load(std::memory_order_acquire) != seen) return true;
        Pause();
    }
    // Announced before the sequence is checked again. In the other order a frame sent between the
    // two steps would wake nobody, and the reader would sleep out its slice.
    lane.m_sleeping.store(1, std::memory_order_seq_cst);
    if (lane.m_sequence.load(std::memory_order_seq_cst) == seen) {
#if defined(_WIN32)
        WaitForSingleObject(static_cast<HANDLE>(&lane == &m_head->m_toPlayer ? m_events[0] : m_events[1]),
                            static_cast<DWORD>(slice.count()));
#else
        // A slice of 10 ms becomes 0 seconds and 10,000,000 nanoseconds; the remainder keeps the
        // nanoseconds below one second.
        timespec timeout{static_cast<time_t>(slice.count() / 1000), static_cast<long>(slice.count() % 1000) * 1000000};
        Futex(&lane.m_sequence, FUTEX_WAIT, seen, &timeout);
#endif
    }
    lane.m_sleeping.store(0, std::memory_order_relaxed);
    // The wait's own result is ignored: a timeout, a signal or a leftover event may end it, and
    // only a moved sequence counts.
    return lane.m_sequence.load(std::memory_order_acquire) != seen;
}
