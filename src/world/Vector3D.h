// Vector3D: a three-dimensional vector with a tag, as the host supplies it.
//
// The doubles are only ever copied as bytes: a double loaded into an x87
// register, as 32-bit code does with a plain assignment, comes out of it with
// a signalling NaN quieted, and the host's bits are to be kept as they are.
//
// The host never sees these objects: it writes into plain IPCVector3D images
// (the public header's 40-byte record, x at offset 8, tag at 32), and the
// plug-in copies the four members out of them. Whatever the host writes, all
// 40 bytes included, cannot reach an object header of the plug-in's.
#ifndef SKILLPLANNER_WORLD_VECTOR3D_H
#define SKILLPLANNER_WORLD_VECTOR3D_H

#include <cstdint>

#include "skillplanner/ipc.h"

class Vector3D {
public:
    Vector3D() = default;
    Vector3D(const Vector3D& other) { *this = other; }
    Vector3D& operator=(const Vector3D& other);
    virtual ~Vector3D() = default;

    // alignas: 32-bit Linux aligns doubles to 4 bytes inside classes, which
    // would move m_x to offset 4. The object keeps the image's layout so that
    // a vector reads the same in memory on every target.
    alignas(8) double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    std::int32_t m_tag = 0;
};

static_assert(sizeof(Vector3D) == 40, "a vector is as large as the host's image of it");

// Stores in vector what the host wrote into image: x, y, z and tag, bit for
// bit; the image's other bytes are never read.
void StoreImage(Vector3D& vector, const IPCVector3D& image);

// Copies a double from where the host wrote it, bit for bit.
void StoreHostDouble(double& target, const double& source);

#endif  // SKILLPLANNER_WORLD_VECTOR3D_H
