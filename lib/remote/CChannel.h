// The one thing the judge and the plug-in's process share: a region of memory
// with two one-way lanes, each holding one frame at a time, and the few words
// the player's fault handlers mark. The two sides take turns: each writes a
// frame only after it read the other's, so a lane is never written while it
// is read, by a player that keeps to the turns. The judge copies a frame out
// before it reads a byte of it and trusts nothing in it; a player that writes
// the region at any other moment can only damage its own frames.
//
// Waiting spins for a moment before it sleeps in the kernel: a planning step
// makes some 30 requests and --validate's memory check some 50,000, each a
// turn of each side, and a turn that wakes a sleeping process costs tens of
// microseconds where a spinning one costs well under one.
#ifndef SKILLPLANNER_LIB_REMOTE_CCHANNEL_H
#define SKILLPLANNER_LIB_REMOTE_CCHANNEL_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "remote/RequestWire.h"


struct CLane {
    std::atomic<std::uint32_t> m_sequence{0};  // bumped by the writer after each frame
    std::atomic<std::uint32_t> m_sleeping{0};  // the reader sleeps in the kernel
    std::atomic<std::uint32_t> m_length{0};
    std::uint32_t m_padding = 0;
};

// How a player ended that its exit status alone does not tell, marked by its
// own handlers just before it ends: the plug-in's word, which can only make
// its verdict's text more exact, never turn a fault into a pass.
enum class EPlayerFault : std::int32_t { kNone, kAbort, kException };

struct CChannelHead {
    CLane m_toPlayer;
    CLane m_toJudge;
    std::atomic<std::int32_t> m_fault{0};       // EPlayerFault
    std::atomic<std::uint32_t> m_faultCode{0};  // Windows: the exception's code
    std::atomic<std::int32_t> m_guardFault{0};  // the guarded texts' fault number
};

enum class EWait { kFrame, kTimedOut, kGone };

// One side's end of a mapped channel.
class CChannelEnd {
public:
    // The judge: makes a new channel. Valid() tells whether that worked.
    static CChannelEnd Make(std::string& error);
    // The player: the channel the judge made. Windows: the handles given on
    // the command line; POSIX: the judge's mapping, inherited through fork.
    static CChannelEnd Join(const std::string& handles, std::string& error);

    CChannelEnd() = default;
    CChannelEnd(CChannelEnd&& other) noexcept;
    CChannelEnd& operator=(CChannelEnd&& other) noexcept;
    CChannelEnd(const CChannelEnd&) = delete;
    CChannelEnd& operator=(const CChannelEnd&) = delete;
    ~CChannelEnd();

    bool Valid() const { return m_head != nullptr; }
    // The player's end of the same mapping, after a fork.
    void BecomePlayer() { m_judge = false; }
    // Windows: what Join needs, for the player's command line; the handles
    // are made inheritable.
    std::string Handles() const;

    // Writes a frame into the other side's lane and wakes it; false, with
    // nothing written, for a frame longer than the lane.
    bool Send(const std::string& frame);
    // Waits for the other side's next frame and copies it into frame.
    // gone() is asked every few milliseconds while it sleeps: true ends the
    // wait with kGone. A frame longer than the lane makes kGone too, with
    // damaged set.
    template <typename Gone>
    EWait Receive(std::string& frame, std::chrono::steady_clock::time_point deadline, Gone gone, bool& damaged);

    CChannelHead& Head() { return *m_head; }

private:
    CLane& Inbound() { return m_judge ? m_head->m_toJudge : m_head->m_toPlayer; }
    CLane& Outbound() { return m_judge ? m_head->m_toPlayer : m_head->m_toJudge; }
    char* InboundBytes() { return m_judge ? m_toJudgeBytes : m_toPlayerBytes; }
    char* OutboundBytes() { return m_judge ? m_toPlayerBytes : m_toJudgeBytes; }
    // Spins, then sleeps until the inbound sequence moves from seen, at most
    // slice long; true when it moved.
    bool WaitForMove(std::uint32_t seen, std::chrono::milliseconds slice);
    void Wake(CLane& lane);
    void Release();

    CChannelHead* m_head = nullptr;
    char* m_toPlayerBytes = nullptr;
    char* m_toJudgeBytes = nullptr;
    std::uint32_t m_seen = 0;  // the inbound sequence last read
    bool m_judge = true;
    void* m_mapping = nullptr;  // Windows: the mapping's handle
    void* m_events[2] = {nullptr, nullptr};  // Windows: to the player, to the judge
};

template <typename Gone>
EWait CChannelEnd::Receive(std::string& frame, std::chrono::steady_clock::time_point deadline, Gone gone,
                           bool& damaged) {
    damaged = false;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return EWait::kTimedOut;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (WaitForMove(m_seen, std::min(left + std::chrono::milliseconds(1), std::chrono::milliseconds(10)))) break;
        if (gone()) return EWait::kGone;
    }
    CLane& lane = Inbound();
    m_seen = lane.m_sequence.load(std::memory_order_acquire);
    const std::uint32_t length = lane.m_length.load(std::memory_order_relaxed);
    if (length > kMaxFrameBytes) {
        damaged = true;
        return EWait::kGone;
    }
    frame.assign(InboundBytes(), length);
    return EWait::kFrame;
}

#endif  // SKILLPLANNER_LIB_REMOTE_CCHANNEL_H
