// The threads of the running process, to tell whether a plug-in left one of
// its own behind after IPC_DESTROY.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_OWNTHREADS_H
#define SKILLPLANNER_LIB_SUPERVISOR_OWNTHREADS_H

#include <chrono>

// How long the threads a plug-in started get to end after IPC_DESTROY.
constexpr std::chrono::milliseconds kThreadGraceTime{200};

// The number of threads of this process; -1 when the platform does not tell.
int CountOwnThreads();

// Waits until no more than before threads run, at most kThreadGraceTime;
// returns how many more are left then (0 when the count is unknown).
int WaitForOwnThreads(int before);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_OWNTHREADS_H
