/*
 * Rebuilds three lists of records from the host, deleting the previous ones first. Players and
 * flags are each asked for twice, once for the counts and once with arrays of that size. Players
 * are then fetched one by one, while the flags' vectors all arrive in the second flag call.
 */
#include "bench/WorldFloor.h"

#include <memory>

#include "containers/OwnedElements.h"
#include "world/Vector3D.h"

namespace {

// The floor writes straight into the records, as no real refresh may.
IPCVector3D* HostImage(Vector3D* vector) { return reinterpret_cast<IPCVector3D*>(vector); }

}  // namespace

void CWorldFloor::Clear() {
    DeleteElements(m_players1);
    DeleteElements(m_players2);
    DeleteElements(m_flags);
}

void CWorldFloor::Refresh(IPCCallback host) {
    Clear();

    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    PlayerIdsArgs idArgs = {&count1, &count2, nullptr, nullptr};
    host(IPC_GET_PLAYER_IDS, nullptr, &idArgs);
    // One block serves both lists: with counts 11 and 11, the second list's ids start at index 11.
    std::unique_ptr<std::int32_t[]> ids(new std::int32_t[count1 + count2]);
    idArgs.pIds1 = ids.get();
    idArgs.pIds2 = ids.get() + count1;
    host(IPC_GET_PLAYER_IDS, nullptr, &idArgs);

    FetchPlayers(host, m_players1, 1, idArgs.pIds1, count1);
    FetchPlayers(host, m_players2, 0, idArgs.pIds2, count2);
    FetchFlags(host);
}

void CWorldFloor::FetchPlayers(IPCCallback host, CStack<CPlayer*>& list, std::uint8_t firstList,
                               const std::int32_t* ids, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        CPlayer* player = new CPlayer();
        list.Add(player);
        // Set before the call, because the key passes the address of this very field.
        player->m_id = ids[i];
        PlayerKeyArgs key = {&firstList, &player->m_id};
        PlayerDataArgs data = {&player->m_scalar, HostImage(&player->m_vec1), HostImage(&player->m_vec2)};
        host(IPC_GET_PLAYER, &key, &data);
    }
}

void CWorldFloor::FetchFlags(IPCCallback host) {
    std::int32_t count = 0;
    FlagListArgs first = {&count, nullptr, nullptr, nullptr};
    host(IPC_GET_FLAGS, nullptr, &first);
    if (count == 0) return;

    std::unique_ptr<std::int32_t[]> ids(new std::int32_t[count]);
    // The first half points at each m_vec1, the second at each m_vec2. With two flags, slots 0 and
    // 1 are first vectors, 2 and 3 second ones.
    std::unique_ptr<IPCVector3D*[]> vectors(new IPCVector3D*[2 * count]);
    for (std::int32_t k = 0; k < count; ++k) {
        CFlag* flag = new CFlag();
        m_flags.Add(flag);
        vectors[k] = HostImage(&flag->m_vec1);
        vectors[count + k] = HostImage(&flag->m_vec2);
    }
    FlagListArgs second = {&count, ids.get(), vectors.get(), vectors.get() + count};
    host(IPC_GET_FLAGS, nullptr, &second);
    // Flag k was given slot k in every array, so its id is ids[k].
    for (std::int32_t k = 0; k < count; ++k) m_flags.GetAt(k)->m_id = ids[k];
}
