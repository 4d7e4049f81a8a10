#include "supervisor/CPlayerProcess.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "hostkit/CPluginLost.h"
#include "remote/CGuardedTexts.h"
#include "remote/CPlayerTexts.h"
#include "remote/RemoteFrames.h"
#include "remote/Wire.h"
#include "supervisor/PlayerSpawn.h"

namespace {

// How often a wait looks at the player's process and the clock.
constexpr std::chrono::milliseconds kLookEvery{10};

}  // namespace

CPlayerProcess::CPlayerProcess(const CSupervision& supervision, bool guardedTexts)
    : m_supervision(supervision), m_guarded(guardedTexts), m_watch(m_progress, m_supervision) {}

CPlayerProcess::~CPlayerProcess() {
    m_processes.EndAll();
    if (m_started) ReleasePlayer(m_player);
}

bool CPlayerProcess::Start(const std::string& pluginPath, std::string& error) {
    std::string why;
    if (!GuardJudge(why)) {
        error = "cannot guard planhost against the plug-in's process: " + why;
        return false;
    }
    m_channel = CChannelEnd::Make(error);
    if (!m_channel.Valid()) return false;
    if (!SpawnPlayer(m_channel, m_processes, m_player, m_playerId, error)) return false;
    m_started = true;
    m_progress.SetPhase(ESessionPhase::kLoading);
    CWireWriter setup;
    setup.U8(kSetupFrame);
    setup.Bool(m_guarded);
    setup.Text(pluginPath);
    Send(setup.Frame());
    CWireReader answer(Receive());
    const std::uint8_t kind = answer.U8();
    if (kind == kLoadFailedFrame) {
        // No verdict either way: at most the library's constructors ran, and
        // a refusal they forged ends the run as bad input, never as a pass.
        error = answer.Text(kMaxFrameBytes);
        m_progress.SetPhase(ESessionPhase::kStarting);
        m_processes.EndAll();
        if (!answer.Complete()) error = "the plug-in's process could not load the library";
        return false;
    }
    if (kind != kLoadedFrame || !answer.Complete()) Damaged("a frame out of turn while the library loaded");
    m_progress.SetPhase(ESessionPhase::kRunning);
    return true;
}

void CPlayerProcess::Send(const std::string& frame) {
    if (m_lost) throw CPluginLost();
    // The judge's own frames fit, but for a world too large for the
    // channel: that run cannot be judged, and says so.
    if (!m_channel.Send(frame)) Lose(EChildEnd::kNotStarted, "a message or answer larger than the channel's lane");
}

const std::string& CPlayerProcess::Receive() {
    if (m_lost) throw CPluginLost();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        bool damaged = false;
        const EWait got = m_channel.Receive(m_frame, std::chrono::steady_clock::now() + kLookEvery,
                                            [this] { return PlayerEnded(); }, damaged);
        if (got == EWait::kFrame) return m_frame;
        if (damaged) Lose(EChildEnd::kDamaged, "a frame longer than the channel");
        if (PlayerEnded()) Lose(EChildEnd::kExited);
        const EStepLook look = m_watch.Look();
        if (look == EStepLook::kHung) Lose(EChildEnd::kHung);
        if (look == EStepLook::kHungAgain) Lose(EChildEnd::kHungAgain);
        // The waits no message times (a question between messages): the
        // player answers those at once, unless it stopped.
        const bool timed = m_progress.Phase() != ESessionPhase::kRunning || m_progress.m_depth.load() > 0;
        if (!timed && std::chrono::steady_clock::now() - start >= m_supervision.m_timeout) Lose(EChildEnd::kHung);
    }
}

void CPlayerProcess::Damaged(const std::string& what) { Lose(EChildEnd::kDamaged, what); }

bool CPlayerProcess::PlayerEnded() {
    if (!m_ended && m_started) m_ended = PlayerHasEnded(m_player, m_rawStatus);
    return m_ended;
}

void CPlayerProcess::NoteEnd() {
    const CSessionProgress& progress = m_progress;
    m_outcome.m_phase = progress.Phase();
    m_outcome.m_inMessage = progress.m_depth.load() > 0;
    m_outcome.m_message = progress.m_message.load();
    m_outcome.m_lastMessage = progress.m_lastMessage.load();
    m_outcome.m_cycle = progress.m_cycle.load();
    m_outcome.m_planningSteps = progress.m_planningSteps.load();
    m_outcome.m_breaches = progress.m_breaches.load();
}

void CPlayerProcess::Lose(EChildEnd end, const std::string& error) {
    m_lost = true;
    // Its end first, then everything it started: the player's status is
    // read before anything else may reap it.
    const bool ended = PlayerEnded();
    m_processes.EndAll();
    NoteEnd();
    m_outcome.m_error = error;
    m_outcome.m_end = end;
    if (end == EChildEnd::kExited && ended) {
        ReadEnd(m_rawStatus, m_channel.Head(), m_outcome);
        // Told as the guard's fault only when the process ended as the
        // guard ends it and the mark agrees: neither alone says it.
        const std::int32_t fault = m_channel.Head().m_guardFault.load();
        if (m_outcome.m_end == EChildEnd::kExited && fault != 0 && m_outcome.m_status == kGuardFaultStatus + fault &&
            GuardFaultText(fault) != nullptr) {
            m_outcome.m_guardFault = fault;
        }
    }
    throw CPluginLost();
}

bool CPlayerProcess::Figures(CMemoryFigures& figures, std::string& missing) {
    CWireWriter question;
    question.U8(kFiguresFrame);
    Send(question.Frame());
    CWireReader answer(Receive());
    if (answer.U8() != kFigureFrame) Damaged("a frame out of turn for the figures");
    figures.m_heap = answer.U64();
    figures.m_committed = answer.U64();
    figures.m_resident = answer.U64();
    missing = answer.Text(256);
    if (!answer.Complete()) Damaged("figures that do not read");
    if (!missing.empty()) return false;
    // The process's totals seen from outside: the heap alone is the
    // plug-in's word.
    CMemoryFigures outside;
    if (!ReadProcessTotals(m_playerId, outside.m_committed, outside.m_resident)) {
        missing = "the player process's memory";
        return false;
    }
    if (!CommittedFigureIsOwn()) figures.m_committed = outside.m_committed;
    figures.m_resident = outside.m_resident;
    return true;
}

std::string CPlayerProcess::WhatIsLeft(int threadsBefore) {
    const auto deadline = std::chrono::steady_clock::now() + kLeftGraceTime;
    for (;;) {
        const int threads = threadsBefore < 0 ? 0 : std::max(Threads() - threadsBefore, 0);
        const int processes = std::max(ProcessesLeft(), 0);
        if ((threads == 0 && processes == 0) || std::chrono::steady_clock::now() >= deadline) {
            std::string left;
            if (threads > 0) left = std::to_string(threads) + (threads == 1 ? " thread" : " threads");
            if (processes > 0) {
                left += (left.empty() ? "" : " and ") + std::to_string(processes) +
                        (processes == 1 ? " process" : " processes");
            }
            return left.empty() ? left : "the plug-in left " + left + " running after IPC_DESTROY";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int CPlayerProcess::Threads() const { return m_started ? CountThreadsOf(m_playerId) : -1; }

void CPlayerProcess::Finish() {
    m_progress.SetPhase(ESessionPhase::kUnloading);
    CWireWriter quit;
    quit.U8(kQuitFrame);
    Send(quit.Frame());
    CWireReader answer(Receive());
    if (answer.U8() != kUnloadedFrame || !answer.Complete()) Damaged("a frame out of turn at unload");
    m_progress.SetPhase(ESessionPhase::kFinished);
    m_processes.EndAll();
    NoteEnd();
    m_outcome.m_end = EChildEnd::kFinished;
}
