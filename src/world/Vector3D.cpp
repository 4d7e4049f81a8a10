#include "world/Vector3D.h"

Vector3D VectorFromImage(const IPCVector3D& image) {
    Vector3D vector;
    vector.m_x = image.x;
    vector.m_y = image.y;
    vector.m_z = image.z;
    vector.m_tag = image.tag;
    return vector;
}
