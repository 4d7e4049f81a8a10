// The host's world for one cycle: two lists of players and the flags, each
// player found by its id in constant time.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHOSTWORLD_H
#define SKILLPLANNER_LIB_HOSTKIT_CHOSTWORLD_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "skillplanner/ipc.h"

struct CVectorData {
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    std::int32_t m_tag = 0;
};

struct CPlayerData {
    std::int32_t m_id = 0;
    double m_scalar = 0.0;
    CVectorData m_vec1;
    CVectorData m_vec2;
};

struct CFlagData {
    std::int32_t m_id = 0;
    CVectorData m_vec1;
    CVectorData m_vec2;
};

class CHostWorld {
public:
    // list 0 is the first list, 1 the second.
    void AddPlayer(int list, const CPlayerData& player);
    void AddFlag(const CFlagData& flag) { m_flags.push_back(flag); }

    const std::vector<CPlayerData>& Players(int list) const { return m_players[list]; }
    const std::vector<CFlagData>& Flags() const { return m_flags; }
    // The first player of that list with that id, or null.
    const CPlayerData* FindPlayer(int list, std::int32_t id) const;

private:
    std::vector<CPlayerData> m_players[2];
    std::unordered_map<std::int32_t, std::size_t> m_index[2];
    std::vector<CFlagData> m_flags;
};

// A count as the 32-bit integer the records carry; a list too long for it is
// told as the largest count rather than wrapping to a negative one.
std::int32_t CountOf(std::size_t size);

// Writes x, y, z and tag only: the first 8 bytes are the plug-in's own.
// Inline: a refresh writes two per player.
inline void WriteVector(IPCVector3D& target, const CVectorData& source) {
    target.x = source.m_x;
    target.y = source.m_y;
    target.z = source.m_z;
    target.tag = source.m_tag;
}

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHOSTWORLD_H
