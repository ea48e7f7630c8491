// attachment.h - a child vessel attached to its parent by their attachment
// points: where it stands in the parent's frame, how it moves with the
// parent, and the push it gets when released.
//
// An attachment point has a position p, a direction d and a rotation vector
// r, all in its own vessel's frame.  The parent's point is one for children,
// the child's one for a parent.
//
// Equations (R: a rotation, own axes as columns; _p parent, _c child)
//   a point's frame:       u = d / |d|,  w = unit(r - (r . u) u),
//                          F = [u  w  u x w]
//   the two points meet:   R_c (-u_c) = R_p u_p,  R_c w_c = R_p w_p
//                          (the directions face each other, the rotation
//                          vectors are aligned), so with the child point's
//                          frame taken about its reversed direction,
//                          G_c = [-u_c  w_c  (-u_c) x w_c]:
//                          R_c = R_p C,  C = F_p G_c^T
//                          and the points coincide:
//                          x_c + R_c p_c = x_p + R_p p_p, so
//                          x_c = x_p + R_p o,  o = p_p - C p_c
//   the child following:   omega = R_p w_parent     (w in the parent's axes)
//                          x_c = x_p + R_p o
//                          v_c = v_p + omega x (R_p o)
//                          R_c = R_p C,  w_child = R_c^T omega
//   release along the parent point's direction d_p at speed s:
//                          v_c += R_p (d_p / |d_p|) s
// x and v are positions and velocities relative to any one reference (the
// parent's reference body, global axes); the equations do not depend on it.
//
// Assumptions and limitations
//   - A rigid joint: the child turns with the parent and keeps its place in
//     the parent's frame; no forces pass between them, and the child's mass
//     does not change the parent's flight.
//   - Both point frames are completed by the same cross product, so C is a
//     proper rotation whichever handedness the vessels' frames have.
//   - A point's direction and rotation vector need not be unit vectors; the
//     rotation vector counts only with its part across the direction.  A
//     direction of zero length is taken as the point's +z; a rotation vector
//     along the direction (or zero) as the first of +y, +x that is not.  The
//     points still meet then, the child's turn about the joint's axis is
//     the host's choice.
//   - A "loose" point is joined like a rigid one.
//   - A release with no speed, or along a point without a direction, changes
//     nothing.
#ifndef VHOST_PHYS_ATTACHMENT_H
#define VHOST_PHYS_ATTACHMENT_H

#include "vector_math.h"

namespace vhost::phys {

// An attachment point in its own vessel's frame.
struct AttachPointGeometry {
    Vec3 pos_local_m;
    Vec3 dir_local;
    Vec3 rot_local;
};

// Where a child stands in its parent's frame.
struct ChildPlacement {
    Vec3 offset_parent_m;
    Mat3 rot_child_to_parent = Mat3::Identity();
};

// The motion of a vessel: position and velocity relative to its reference
// (global axes), rotation (own axes as columns) and angular velocity in its
// own axes.
struct VesselMotion {
    Vec3 pos_rel_m;
    Vec3 vel_rel_m_s;
    Mat3 rot_vessel_to_global = Mat3::Identity();
    Vec3 angvel_vessel_rad_s;
};

// The frame [u w u x w] of a point with direction dir and rotation vector
// rot (see above for directions and rotation vectors that give none).
Mat3 AttachPointFrame(const Vec3& dir, const Vec3& rot);

// The placement of a child joined by its point for a parent to the
// parent's point for children: the points coincide, the directions face
// each other and the rotation vectors are aligned.
ChildPlacement PlaceByPoints(const AttachPointGeometry& parentPoint, const AttachPointGeometry& childPoint);

// The motion of a child that moves with its parent.
VesselMotion FollowParent(const VesselMotion& parent, const ChildPlacement& placement);

// Adds the separation velocity of a child released along the parent
// point's direction (parent axes) at speed_m_s to the child's velocity.
void AddSeparationVelocity(const Mat3& rot_parent_to_global, const Vec3& dir_parent, double speed_m_s,
                           Vec3& vel_child_m_s);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_ATTACHMENT_H
