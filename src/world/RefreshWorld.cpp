#include "world/RefreshWorld.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "containers/OwnedElements.h"
#include "plugin/CPlugin.h"
#include "plugin/HostChannel.h"

namespace {

// A count as the host gave it: a negative one is 0.
std::int32_t NonNegative(std::int32_t count) { return std::max(count, std::int32_t{0}); }

// After the second call of an exchange a count may not exceed what was
// allocated from the first.
std::int32_t UsableCount(std::int32_t count, std::int32_t limit) {
    return std::min(NonNegative(count), limit);
}

// The player request's answer values, made once per refresh and not reset
// between players.
struct CPlayerAnswer {
    double m_scalar = -1.0;
    IPCVector3D m_vec1{};
    IPCVector3D m_vec2{};
};

void FetchPlayers(CStack<CPlayer*>& list, std::uint8_t firstList, const std::int32_t* ids,
                  std::int32_t count, CPlayerAnswer& answer) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = ids[i];
        // Records filled anew for each call: nothing the host wrote into the
        // last ones is passed on.
        PlayerKeyArgs key = {&firstList, &id};
        PlayerDataArgs data = {&answer.m_scalar, &answer.m_vec1, &answer.m_vec2};
        GetPlayer(key, data);
        CPlayer* player = AddOwned(list, std::make_unique<CPlayer>());
        player->m_id = id;
        StoreHostDouble(player->m_scalar, answer.m_scalar);
        StoreImage(player->m_vec1, answer.m_vec1);
        StoreImage(player->m_vec2, answer.m_vec2);
    }
}

// The vector images handed to the host in the flag exchange, one array of
// them per pointer array, all zero: the host sees only its pointers to
// separate vectors. The flags are read from the images themselves, not
// through the pointers the host was handed, and everything is freed when the
// exchange ends, however it ends.
class CFlagImages {
public:
    explicit CFlagImages(std::int32_t count)
        : m_images1(new IPCVector3D[count]()),
          m_images2(new IPCVector3D[count]()),
          m_pointers1(new IPCVector3D*[count]),
          m_pointers2(new IPCVector3D*[count]) {
        for (std::int32_t k = 0; k < count; ++k) {
            m_pointers1[k] = &m_images1[k];
            m_pointers2[k] = &m_images2[k];
        }
    }

    IPCVector3D** First() { return m_pointers1.get(); }
    IPCVector3D** Second() { return m_pointers2.get(); }
    const IPCVector3D& FirstAt(std::int32_t k) const { return m_images1[k]; }
    const IPCVector3D& SecondAt(std::int32_t k) const { return m_images2[k]; }

private:
    std::unique_ptr<IPCVector3D[]> m_images1;
    std::unique_ptr<IPCVector3D[]> m_images2;
    std::unique_ptr<IPCVector3D*[]> m_pointers1;
    std::unique_ptr<IPCVector3D*[]> m_pointers2;
};

void FetchFlags(CStack<CFlag*>& list) {
    std::int32_t count = 0;
    FlagListArgs first = {&count, nullptr, nullptr, nullptr};
    GetFlags(first);
    const std::int32_t allocated = NonNegative(count);
    if (allocated == 0) return;

    std::unique_ptr<std::int32_t[]> ids(new std::int32_t[allocated]);
    CFlagImages images(allocated);
    FlagListArgs second = {&count, ids.get(), images.First(), images.Second()};
    GetFlags(second);

    const std::int32_t usable = UsableCount(count, allocated);
    for (std::int32_t k = 0; k < usable; ++k) {
        CFlag* flag = AddOwned(list, std::make_unique<CFlag>());
        flag->m_id = ids[k];
        StoreImage(flag->m_vec1, images.FirstAt(k));
        StoreImage(flag->m_vec2, images.SecondAt(k));
    }
}

}  // namespace

void RefreshWorld() {
    // The instance lives until the outermost message returns, whatever the
    // host sends from inside its answers.
    CPlugin& plugin = *g_pPlugin;
    plugin.ClearWorld();

    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    PlayerIdsArgs idArgs = {&count1, &count2, nullptr, nullptr};
    GetPlayerIds(idArgs);

    const std::int32_t allocated1 = NonNegative(count1);
    const std::int32_t allocated2 = NonNegative(count2);
    // Arrays also for a count of 0: the host is promised pointers that are not null.
    std::unique_ptr<std::int32_t[]> ids1(new std::int32_t[allocated1]);
    std::unique_ptr<std::int32_t[]> ids2(new std::int32_t[allocated2]);
    // The same record, its members set again: the host may have written them.
    idArgs = {&count1, &count2, ids1.get(), ids2.get()};
    GetPlayerIds(idArgs);

    CPlayerAnswer answer;
    FetchPlayers(plugin.m_playerList1, 1, ids1.get(), UsableCount(count1, allocated1), answer);
    ids1.reset();
    FetchPlayers(plugin.m_playerList2, 0, ids2.get(), UsableCount(count2, allocated2), answer);
    ids2.reset();

    FetchFlags(plugin.m_flagList);
}
