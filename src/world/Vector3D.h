// Vector3D: a three-dimensional vector with a tag, as the host supplies it.
//
// The host writes into Vector3D objects of the plug-in's by address, so the
// memory image is fixed on every target: 40 bytes, the object header in the
// first 8, m_x, m_y, m_z at offsets 8, 16, 24 and m_tag at 32 (IPCVector3D in
// the public header describes the same image).
#ifndef SKILLPLANNER_WORLD_VECTOR3D_H
#define SKILLPLANNER_WORLD_VECTOR3D_H

#include <cstdint>

#include "skillplanner/ipc.h"

class Vector3D {
public:
    Vector3D() = default;
    Vector3D(const Vector3D&) = default;
    Vector3D& operator=(const Vector3D&) = default;
    virtual ~Vector3D() = default;

    // alignas: 32-bit Linux aligns doubles to 4 bytes inside classes, which
    // would move m_x to offset 4.
    alignas(8) double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    std::int32_t m_tag = 0;
};

static_assert(sizeof(Vector3D) == 40, "the host relies on a 40-byte vector image");
static_assert(sizeof(Vector3D) == sizeof(IPCVector3D), "image and object must agree");

// The host's view of a vector of the plug-in's.
inline IPCVector3D* HostImage(Vector3D* vector) { return reinterpret_cast<IPCVector3D*>(vector); }

#endif  // SKILLPLANNER_WORLD_VECTOR3D_H
