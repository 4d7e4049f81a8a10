// The platform's part of CPlayerProcess: starting the player, looking at it,
// reading how it ended. POSIX forks; Windows starts the running executable
// again in the player's role (TakePlayerRole).
#ifndef SKILLPLANNER_LIB_SUPERVISOR_PLAYERSPAWN_H
#define SKILLPLANNER_LIB_SUPERVISOR_PLAYERSPAWN_H

#include <cstdint>
#include <string>

#include "remote/CChannel.h"
#include "supervisor/CPlayerProcesses.h"
#include "supervisor/ChildOutcome.h"

// Starts the player on channel, held by processes from its first
// instruction on: player is its pid or process handle, id its process id.
bool SpawnPlayer(CChannelEnd& channel, CPlayerProcesses& processes, std::intptr_t& player, long long& id,
                 std::string& error);
// Whether the player ended, with the system's status when it did.
bool PlayerHasEnded(std::intptr_t player, long long& rawStatus);
// Lets go of the player's handle (Windows), after it ended and was reaped.
void ReleasePlayer(std::intptr_t player);
// How a player that ended by itself ended: m_end and m_status.
void ReadEnd(long long rawStatus, const CChannelHead& head, CChildOutcome& outcome);
// The threads of the process id; -1 when the system does not tell.
int CountThreadsOf(long long id);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_PLAYERSPAWN_H
