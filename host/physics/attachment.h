// attachment.h - a child vessel attached to its parent: where it sits in the
// parent's frame, how it moves with the parent, and the push it gets when
// released.
//
// Equations (parent rotation Rp, own axes as columns; positions and
// velocities relative to the same reference body, global axes)
//   placement when attached:  o = Rp^T (r_child - r_parent),
//                             Rc_in_p = Rp^T Rc        (attaching moves nothing)
//   the child following:      omega = Rp w_parent       (w in the parent's axes)
//                             r_child = r_parent + Rp o
//                             v_child = v_parent + omega x (Rp o)
//                             Rc = Rp Rc_in_p,  w_child = Rc^T omega
//   release along the point's direction d (parent axes) at speed s:
//                             v_child += Rp (d / |d|) s
//
// Assumptions and limitations
//   - A rigid joint: the child turns with the parent and keeps its place in
//     the parent's frame; no forces pass between them.
//   - A release with no speed, or along a point without a direction, changes
//     nothing.
#ifndef VHOST_PHYS_ATTACHMENT_H
#define VHOST_PHYS_ATTACHMENT_H

#include "vector_math.h"

namespace vhost::phys {

// Where a child sits in its parent's frame.
struct ChildPlacement {
    Vec3 offset_parent_m;
    Mat3 rot_child_to_parent = Mat3::Identity();
};

// The motion of a vessel: position and velocity relative to its reference
// body (global axes), rotation (own axes as columns) and angular velocity in
// its own axes.
struct VesselMotion {
    Vec3 pos_rel_m;
    Vec3 vel_rel_m_s;
    Mat3 rot_vessel_to_global = Mat3::Identity();
    Vec3 angvel_vessel_rad_s;
};

// The placement of a child that is attached where it is: from the parent's
// rotation, the child's position relative to the parent (global axes) and
// the child's rotation.
ChildPlacement PlaceInParentFrame(const Mat3& rot_parent_to_global, const Vec3& pos_child_from_parent_m,
                                  const Mat3& rot_child_to_global);

// The motion of a child that moves with its parent.
VesselMotion FollowParent(const VesselMotion& parent, const ChildPlacement& placement);

// Adds the separation velocity of a child released along the point's
// direction (parent axes) at speed_m_s to the child's velocity.
void AddSeparationVelocity(const Mat3& rot_parent_to_global, const Vec3& dir_parent, double speed_m_s,
                           Vec3& vel_child_m_s);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_ATTACHMENT_H
