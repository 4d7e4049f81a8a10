#include "world/RefreshWorld.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "plugin/CPlugin.h"

namespace {

// A count as the host gave it: a negative one is 0.
std::int32_t NonNegative(std::int32_t count) { return std::max(count, std::int32_t{0}); }

// After the second call of an exchange a count may not exceed what was
// allocated from the first.
std::int32_t UsableCount(std::int32_t count, std::int32_t limit) {
    return std::min(NonNegative(count), limit);
}

// Appends a new record, freeing it again if the append fails.
template <typename T>
T* AppendNew(CStack<T*>& list) {
    auto record = std::make_unique<T>();
    list.Add(record.get());
    return record.release();
}

void FetchPlayers(CPlugin& plugin, CStack<CPlayer*>& list, std::uint8_t firstList, const std::int32_t* ids,
                  std::int32_t count, Vector3D& vec1, Vector3D& vec2, double& scalar) {
    std::int32_t id = 0;
    PlayerKeyArgs key = {&firstList, &id};
    PlayerDataArgs data = {&scalar, HostImage(&vec1), HostImage(&vec2)};
    for (std::int32_t i = 0; i < count; ++i) {
        id = ids[i];
        plugin.m_callback(IPC_GET_PLAYER, &key, &data);
        CPlayer* player = AppendNew(list);
        player->m_id = id;
        player->m_scalar = scalar;
        player->m_vec1 = vec1;
        player->m_vec2 = vec2;
    }
}

// The vector objects handed to the host in the flag exchange, one array of
// them per pointer array: the host sees only its pointers to separate
// vectors. The flags are read from the objects themselves, not through the
// pointers the host was handed, and every object is freed when the exchange
// ends, however it ends.
class CFlagVectors {
public:
    explicit CFlagVectors(std::int32_t count)
        : m_objects1(new Vector3D[count]),
          m_objects2(new Vector3D[count]),
          m_images1(new IPCVector3D*[count]),
          m_images2(new IPCVector3D*[count]) {
        for (std::int32_t k = 0; k < count; ++k) {
            m_images1[k] = HostImage(&m_objects1[k]);
            m_images2[k] = HostImage(&m_objects2[k]);
        }
    }

    IPCVector3D** First() { return m_images1.get(); }
    IPCVector3D** Second() { return m_images2.get(); }
    const Vector3D& FirstAt(std::int32_t k) const { return m_objects1[k]; }
    const Vector3D& SecondAt(std::int32_t k) const { return m_objects2[k]; }

private:
    std::unique_ptr<Vector3D[]> m_objects1;
    std::unique_ptr<Vector3D[]> m_objects2;
    std::unique_ptr<IPCVector3D*[]> m_images1;
    std::unique_ptr<IPCVector3D*[]> m_images2;
};

void FetchFlags(CPlugin& plugin) {
    std::int32_t count = 0;
    FlagListArgs first = {&count, nullptr, nullptr, nullptr};
    plugin.m_callback(IPC_GET_FLAGS, nullptr, &first);
    const std::int32_t allocated = NonNegative(count);
    if (allocated == 0) return;

    std::unique_ptr<std::int32_t[]> ids(new std::int32_t[allocated]);
    CFlagVectors vectors(allocated);
    FlagListArgs second = {&count, ids.get(), vectors.First(), vectors.Second()};
    plugin.m_callback(IPC_GET_FLAGS, nullptr, &second);

    const std::int32_t usable = UsableCount(count, allocated);
    for (std::int32_t k = 0; k < usable; ++k) {
        CFlag* flag = AppendNew(plugin.m_flagList);
        flag->m_id = ids[k];
        flag->m_vec1 = vectors.FirstAt(k);
        flag->m_vec2 = vectors.SecondAt(k);
    }
}

}  // namespace

void RefreshWorld() {
    CPlugin& plugin = *g_pPlugin;
    plugin.ClearWorld();

    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    PlayerIdsArgs idArgs = {&count1, &count2, nullptr, nullptr};
    plugin.m_callback(IPC_GET_PLAYER_IDS, nullptr, &idArgs);

    const std::int32_t allocated1 = NonNegative(count1);
    const std::int32_t allocated2 = NonNegative(count2);
    // Arrays also for a count of 0: the host is promised pointers that are not null.
    std::unique_ptr<std::int32_t[]> ids1(new std::int32_t[allocated1]);
    std::unique_ptr<std::int32_t[]> ids2(new std::int32_t[allocated2]);
    idArgs.pIds1 = ids1.get();
    idArgs.pIds2 = ids2.get();
    plugin.m_callback(IPC_GET_PLAYER_IDS, nullptr, &idArgs);

    // Made once per refresh and not reset between players.
    Vector3D vec1;
    Vector3D vec2;
    double scalar = -1.0;
    FetchPlayers(plugin, plugin.m_playerList1, 1, ids1.get(), UsableCount(count1, allocated1), vec1, vec2,
                 scalar);
    ids1.reset();
    FetchPlayers(plugin, plugin.m_playerList2, 0, ids2.get(), UsableCount(count2, allocated2), vec1, vec2,
                 scalar);
    ids2.reset();

    FetchFlags(plugin);
}
