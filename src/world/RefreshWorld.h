#ifndef SKILLPLANNER_WORLD_REFRESHWORLD_H
#define SKILLPLANNER_WORLD_REFRESHWORLD_H

// Handler of IPC_UPDATE_WORLD: rebuilds the current instance's world lists
// from the host's players and flags.
void RefreshWorld();

#endif  // SKILLPLANNER_WORLD_REFRESHWORLD_H
