// CWorldFloor: the floor of the world refresh. The same host exchanges, one
// allocation per record and the three lists' blocks, which the data model
// frees at every refresh and grows again 32 slots at a time, with the release
// of the previous refresh's records; the host writes straight into the
// records, and the id and pointer arrays take one block per exchange.
#ifndef SKILLPLANNER_BENCH_WORLDFLOOR_H
#define SKILLPLANNER_BENCH_WORLDFLOOR_H

#include "containers/CStack.h"
#include "skillplanner/ipc.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

class CWorldFloor {
public:
    CWorldFloor() = default;
    CWorldFloor(const CWorldFloor&) = delete;
    CWorldFloor& operator=(const CWorldFloor&) = delete;
    ~CWorldFloor() { Clear(); }

    void Refresh(IPCCallback host);

private:
    void Clear();
    void FetchPlayers(IPCCallback host, CStack<CPlayer*>& list, std::uint8_t firstList,
                      const std::int32_t* ids, std::int32_t count);
    void FetchFlags(IPCCallback host);

    CStack<CPlayer*> m_players1;
    CStack<CPlayer*> m_players2;
    CStack<CFlag*> m_flags;
};

#endif  // SKILLPLANNER_BENCH_WORLDFLOOR_H
