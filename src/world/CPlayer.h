#ifndef SKILLPLANNER_WORLD_CPLAYER_H
#define SKILLPLANNER_WORLD_CPLAYER_H

#include <cstdint>

#include "world/Vector3D.h"

// One player of the world model, stored as the host reported it.
class CPlayer {
public:
    CPlayer() = default;
    virtual ~CPlayer() = default;

    std::int32_t m_id = 0;
    double m_scalar = -1.0;
    Vector3D m_vec1;
    Vector3D m_vec2;
};

#endif  // SKILLPLANNER_WORLD_CPLAYER_H
