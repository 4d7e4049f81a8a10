// CWorldFloor: the floor of the world refresh. The same host exchanges and
// one allocation per record, with the release of the previous refresh's
// records; the host writes straight into the records, and the id and pointer
// arrays take one block per exchange.
#ifndef SKILLPLANNER_BENCH_WORLDFLOOR_H
#define SKILLPLANNER_BENCH_WORLDFLOOR_H

#include <vector>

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
    void FetchPlayers(IPCCallback host, std::vector<CPlayer*>& list, std::uint8_t firstList,
                      const std::int32_t* ids, std::int32_t count);
    void FetchFlags(IPCCallback host);

    // Lists keep their capacity between refreshes: no list block per refresh.
    std::vector<CPlayer*> m_players1;
    std::vector<CPlayer*> m_players2;
    std::vector<CFlag*> m_flags;
};

#endif  // SKILLPLANNER_BENCH_WORLDFLOOR_H
