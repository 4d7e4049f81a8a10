#ifndef SKILLPLANNER_WORLD_CFLAG_H
#define SKILLPLANNER_WORLD_CFLAG_H

#include <cstdint>

#include "world/Vector3D.h"

// One flag of the world model, stored as the host reported it.
class CFlag {
public:
    CFlag() = default;
    virtual ~CFlag() = default;

    std::int32_t m_id = 0;
    Vector3D m_vec1;
    Vector3D m_vec2;
};

#endif  // SKILLPLANNER_WORLD_CFLAG_H
