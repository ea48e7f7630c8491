// vector_adapter.h - the host's one vector and one matrix type, those of its
// physics library, and the one adapter between them and the interface's
// VECTOR3.
//
// The World keeps every vector as a phys::Vec3 and every rotation as a
// phys::Mat3; a VECTOR3 exists only where a call of the host interface
// passes one in or out.
#ifndef VHOST_VECTOR_ADAPTER_H
#define VHOST_VECTOR_ADAPTER_H

#include "physics/vector_math.h"
#include "vessel_api.h"

namespace vhost {

using phys::Mat3;
using phys::Vec3;

inline Vec3 ToVec3(const VECTOR3& v) { return Vec3{v.x, v.y, v.z}; }
inline VECTOR3 ToVECTOR3(const Vec3& v) { return VECTOR3{v.x, v.y, v.z}; }

}  // namespace vhost

#endif  // VHOST_VECTOR_ADAPTER_H
