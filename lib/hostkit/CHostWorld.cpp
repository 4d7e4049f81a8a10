#include "hostkit/CHostWorld.h"

#include <cstdint>

void CHostWorld::AddPlayer(int list, const CPlayerData& player) {
    m_index[list].emplace(player.m_id, m_players[list].size());
    m_players[list].push_back(player);
}

void CHostWorld::MovePlayer(int list, std::size_t index, double scalar, const CVectorData& vec1,
                            const CVectorData& vec2) {
    CPlayerData& player = m_players[list][index];
    player.m_scalar = scalar;
    player.m_vec1 = vec1;
    player.m_vec2 = vec2;
}

void CHostWorld::MoveFlag(std::size_t index, const CVectorData& vec1, const CVectorData& vec2) {
    m_flags[index].m_vec1 = vec1;
    m_flags[index].m_vec2 = vec2;
}

const CPlayerData* CHostWorld::FindPlayer(int list, std::int32_t id) const {
    const auto found = m_index[list].find(id);
    return found == m_index[list].end() ? nullptr : &m_players[list][found->second];
}

std::int32_t CountOf(std::size_t size) {
    return size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}

void WriteVector(IPCVector3D& target, const CVectorData& source) {
    target.x = source.m_x;
    target.y = source.m_y;
    target.z = source.m_z;
    target.tag = source.m_tag;
}
