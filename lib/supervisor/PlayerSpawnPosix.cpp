/*
 * Starts the player by fork and follows it through waitpid, so the child carries on in a copy of
 * the judge's memory and needs no arguments. SpawnPlayer gives out the pid, PlayerHasEnded polls
 * it and reaps it once, and ReadEnd decodes the raw status that the reaping returned.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "remote/CPlayer.h"
#include "supervisor/CPlayerProcess.h"
#include "supervisor/PlayerSpawn.h"

bool SpawnPlayer(CChannelEnd& channel, CPlayerProcesses& processes, std::intptr_t& player, long long& id,
                 std::string& error) {
    // Nothing buffered may be written twice, by the player as well.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        return false;
    }
    // The child confines itself before it runs the player, and refuses through the channel when
    // that fails.
    if (child == 0) {
        channel.BecomePlayer();
        std::string why;
        if (!ConfinePlayer(why)) RefusePlayer(channel, why);
        RunPlayer(channel);
    }
    player = child;
    id = child;
    return processes.Hold(child, error);
}

bool PlayerHasEnded(std::intptr_t player, long long& rawStatus) {
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(static_cast<pid_t>(player), &status, WNOHANG);
        if (got == static_cast<pid_t>(player)) {
            rawStatus = status;
            return true;
        }
        // 0 means still running; only an interrupted call is tried again.
        if (got == 0 || errno != EINTR) return false;
    }
}

void ReleasePlayer(std::intptr_t /*player*/) {}

void ReadEnd(long long rawStatus, const CChannelHead& /*head*/, CChildOutcome& outcome) {
    const int status = static_cast<int>(rawStatus);
    // A player killed by SIGKILL gives kSignalled with 9; one that called exit(3) gives kExited
    // with 3.
    if (WIFSIGNALED(status)) {
        outcome.m_end = EChildEnd::kSignalled;
        outcome.m_status = WTERMSIG(status);
    } else {
        outcome.m_end = EChildEnd::kExited;
        outcome.m_status = WEXITSTATUS(status);
    }
}

int CountThreadsOf(long long id) {
    const std::string path = "/proc/" + std::to_string(id) + "/task";
    DIR* tasks = opendir(path.c_str());
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
    return count;
}

// A forked player is already inside SpawnPlayer, so main has no role to take.
void TakePlayerRole(int /*argc*/, char** /*argv*/) {}
