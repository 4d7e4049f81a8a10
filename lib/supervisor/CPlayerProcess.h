// CPlayerProcess: the judge's hold on the process the plug-in runs in. It
// starts the player (lib/remote's CPlayer) in a process of its own, kept in
// by CPlayerProcesses, has it load the library, and carries the frames of
// the stand-in entry (CRemotePlugin) to and from it. Every wait is bounded:
// a message by the timeout from the last message's start or return (the
// session's progress, the judge's own), the loading and the unloading by the
// timeout, anything else by the timeout from the wait's start. When the
// player ends, hangs or breaks the channel, the judge kills it with all it
// started, notes how it ended (Outcome) and throws CPluginLost.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESS_H
#define SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESS_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "hostkit/CSessionProgress.h"
#include "remote/CChannel.h"
#include "remote/CPlayerLink.h"
#include "remote/MemoryFigures.h"
#include "supervisor/CPlayerProcesses.h"
#include "supervisor/CStepWatch.h"
#include "supervisor/ChildOutcome.h"

// How long the threads and processes a plug-in started get to end after
// IPC_DESTROY.
constexpr std::chrono::milliseconds kLeftGraceTime{200};

class CPlayerProcess : public CPlayerLink {
public:
    // guardedTexts: the player hands plan texts over in guarded pages.
    CPlayerProcess(const CSupervision& supervision, bool guardedTexts);
    CPlayerProcess(const CPlayerProcess&) = delete;
    CPlayerProcess& operator=(const CPlayerProcess&) = delete;
    ~CPlayerProcess() override;

    // Starts the player and has it load the library at pluginPath. False,
    // with error, for a run that can give no verdict: no process, no
    // confinement, a library that does not load. A player that ends or hangs
    // while the library loads throws CPluginLost.
    bool Start(const std::string& pluginPath, std::string& error);

    // The session publishes into it (CHostSession::SetProgress).
    CSessionProgress& Progress() { return m_progress; }

    void Send(const std::string& frame) override;
    const std::string& Receive() override;
    [[noreturn]] void Damaged(const std::string& what) override;

    // The player's memory: the heap in use as the player counts it (the
    // plug-in's word), the committed and resident memory read from outside
    // (but the committed under AddressSanitizer, CommittedFigureIsOwn).
    // False, with what is missing, where the platform gives none.
    bool Figures(CMemoryFigures& figures, std::string& missing);
    // Seen from outside: the player's threads, and the processes it
    // started that still run; -1 when the system does not tell.
    int Threads() const;
    int ProcessesLeft() const { return m_processes.CountLeft(); }
    // After IPC_DESTROY: waits up to kLeftGraceTime for the player's threads
    // to come down to before and the processes it started to end; says
    // what is still left then, "" for nothing.
    std::string WhatIsLeft(int threadsBefore);

    // Unloads the library and ends the player and all it started.
    void Finish();

    bool Lost() const { return m_lost; }
    // After CPluginLost, how the player ended; kFinished after Finish.
    const CChildOutcome& Outcome() const { return m_outcome; }

private:
    // Whether the player ended; its status noted when it did.
    bool PlayerEnded();
    [[noreturn]] void Lose(EChildEnd end, const std::string& error = std::string());
    void NoteEnd();

    CSupervision m_supervision;
    bool m_guarded;
    CSessionProgress m_progress;
    CStepWatch m_watch;
    CChannelEnd m_channel;
    CPlayerProcesses m_processes;
    std::intptr_t m_player = 0;  // POSIX: the pid; Windows: the process handle
    long long m_playerId = 0;
    bool m_started = false;
    bool m_ended = false;
    long long m_rawStatus = 0;  // as the system gave it
    bool m_lost = false;
    std::string m_frame;
    CChildOutcome m_outcome;
};

// Windows: a re-started planhost in the player's role, called first thing in
// main: joins the channel named on the command line and plays, never
// returning. Elsewhere, and without the role's argument, it does nothing.
void TakePlayerRole(int argc, char** argv);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESS_H
