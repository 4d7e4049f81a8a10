/*
 * Fills the player lists together with their id index, and looks players up through it.
 */
#include "hostkit/CHostWorld.h"

#include <cstdint>

void CHostWorld::AddPlayer(int list, const CPlayerData& player) {
    // emplace ignores a repeated id, so the first player keeps it; the size before push_back is
    // the new player's position.
    m_index[list].emplace(player.m_id, m_players[list].size());
    m_players[list].push_back(player);
}

const CPlayerData* CHostWorld::FindPlayer(int list, std::int32_t id) const {
    const auto found = m_index[list].find(id);
    return found == m_index[list].end() ? nullptr : &m_players[list][found->second];
}

std::int32_t CountOf(std::size_t size) {
    return size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}
