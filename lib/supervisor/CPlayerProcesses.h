// Keeping the plug-in's process, and every process it starts, inside the run:
// none of them may stop, signal or read the judge, and none outlives the run,
// also one that left the player's process group or session (setsid, a double
// fork). Linux: the player leads a session of its own under a system-call
// filter, and the judge is the reaper of every orphan it leaves; Windows: the
// player and its children run in a job object that the judge ends.
//
// Linux: while a player runs, every child of the judge's process is the
// player's or one of its orphans: the judge starts no other process then,
// since EndAll kills and reaps its children and CountLeft counts them.
//
// Windows: the job is the whole hold, and wine (8.0) keeps it as Windows
// does: a job that kills its processes when its last handle closes, no
// breakaway (CREATE_BREAKAWAY_FROM_JOB refused), its count of active
// processes, TerminateJobObject. GuardJudge gives the judge's process an
// access list that keeps a process of the same user from suspending,
// debugging, reading or writing it; wine keeps it too, but lets the owner
// change the list (Windows does not, given the OWNER RIGHTS entry), so under
// wine a player that rewrites the list first still gets through.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESSES_H
#define SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESSES_H

#include <cstdint>
#include <memory>
#include <string>

// In the judge's process, before its first player starts. Linux: the judge
// becomes the reaper of every orphan its players leave, and no process of
// the same user may read or write its memory (not dumpable; a process with
// CAP_SYS_PTRACE, root's, still may). Windows: other processes of the user
// may only wait for the judge, ask its name and end it (see above). False
// and why when the system refused.
bool GuardJudge(std::string& why);

// In the player's process, first thing (Linux: right after the fork, before
// the plug-in is loaded). Linux: a session and process group of its own, it
// dies with the judge (with the judge's thread that forked it, so fork from
// the thread that waits for it), and from here on it and every process it
// starts may signal no process but the player and its group and may not
// trace, read or write another process's memory (pidfd_getfd and kcmp
// included, and an fcntl owner that would get SIGIO); the calls refused fail
// with EPERM. Under a sanitizer the player may be traced by its own
// processes (the leak checker's tracer). Needs GuardJudge in the judge
// first. False and why when the system refused: the run then gives no
// verdict. Windows: nothing: a process has no signals to send, and the job
// holds it from its first instruction on.
bool ConfinePlayer(std::string& why);

// The judge's hold on one player process and what it starts.
class CPlayerProcesses {
public:
    CPlayerProcesses();
    CPlayerProcesses(const CPlayerProcesses&) = delete;
    CPlayerProcesses& operator=(const CPlayerProcesses&) = delete;
    // Ends every process still held (EndAll).
    ~CPlayerProcesses();

    // Takes the player. Linux: its process id, as fork returned it. Windows:
    // its process handle (HANDLE, created suspended, not yet resumed), put
    // into a job of its own that no process may leave. False and why when
    // that failed.
    bool Hold(std::intptr_t player, std::string& why);

    // How many processes the player started still run, those that left its
    // group or session included; the player itself is not counted. -1 when
    // the system does not tell.
    int CountLeft() const;

    // Kills the player and every process it started, and reaps them, the
    // player too (Linux: wait for its status before, or it is lost; a player
    // reaped already is not signalled again, its id may be another's now).
    // Returns when none is left (or, should processes keep appearing, after
    // a second).
    void EndAll();

private:
    struct CState;
    std::unique_ptr<CState> m_state;
};

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CPLAYERPROCESSES_H
