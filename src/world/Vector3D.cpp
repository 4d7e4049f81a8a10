/*
 * Copies vectors one member at a time, so both assignment and StoreImage leave the target's own
 * object header alone; the doubles all go through one memcpy helper.
 */
#include "world/Vector3D.h"

#include <cstring>

Vector3D& Vector3D::operator=(const Vector3D& other) {
    StoreHostDouble(m_x, other.m_x);
    StoreHostDouble(m_y, other.m_y);
    StoreHostDouble(m_z, other.m_z);
    m_tag = other.m_tag;
    return *this;
}

void StoreImage(Vector3D& vector, const IPCVector3D& image) {
    StoreHostDouble(vector.m_x, image.x);
    StoreHostDouble(vector.m_y, image.y);
    StoreHostDouble(vector.m_z, image.z);
    vector.m_tag = image.tag;
}

void StoreHostDouble(double& target, const double& source) { std::memcpy(&target, &source, sizeof target); }
