// attachment.cpp - attached children: placement by the points, following,
// release.
#include "attachment.h"

#include <cmath>

namespace vhost::phys {

Mat3 AttachPointFrame(const Vec3& dir, const Vec3& rot)
{
    const Vec3 u = Norm(dir) > 0 ? Unit(dir) : Vec3{0, 0, 1};
    // The rotation vector's part across the direction; when it has none
    // worth the name, the first of +y, +x that stands well across u.
    Vec3 across = rot - u * Dot(rot, u);
    if (!(Norm(across) > 1e-9 * Norm(rot))) across = Vec3{};
    if (Norm(across) == 0) {
        const Vec3 fallback = std::fabs(u.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        across = fallback - u * Dot(fallback, u);
    }
    const Vec3 w = Unit(across);
    return Mat3::FromColumns(u, w, Cross(u, w));
}

ChildPlacement PlaceByPoints(const AttachPointGeometry& parentPoint, const AttachPointGeometry& childPoint)
{
    const Mat3 parentFrame = AttachPointFrame(parentPoint.dir_local, parentPoint.rot_local);
    // The child point's frame about its reversed direction: its first axis
    // is then the one that lines up with the parent's direction.
    const Mat3 childFrame = AttachPointFrame(childPoint.dir_local, childPoint.rot_local);
    const Vec3 u = -childFrame.Column(0), w = childFrame.Column(1);
    const Mat3 childFacing = Mat3::FromColumns(u, w, Cross(u, w));
    const Mat3 childToParent = parentFrame * childFacing.Transposed();
    return ChildPlacement{parentPoint.pos_local_m - childToParent * childPoint.pos_local_m, childToParent};
}

VesselMotion FollowParent(const VesselMotion& parent, const ChildPlacement& placement)
{
    const Vec3 offset = parent.rot_vessel_to_global * placement.offset_parent_m;
    const Vec3 omega = parent.rot_vessel_to_global * parent.angvel_vessel_rad_s;
    VesselMotion child;
    child.pos_rel_m = parent.pos_rel_m + offset;
    child.vel_rel_m_s = parent.vel_rel_m_s + Cross(omega, offset);
    child.rot_vessel_to_global = parent.rot_vessel_to_global * placement.rot_child_to_parent;
    child.angvel_vessel_rad_s = child.rot_vessel_to_global.Transposed() * omega;
    return child;
}

void AddSeparationVelocity(const Mat3& rot_parent_to_global, const Vec3& dir_parent, double speed_m_s,
                           Vec3& vel_child_m_s)
{
    const double len = Norm(dir_parent);
    if (speed_m_s == 0 || len <= 0) return;
    vel_child_m_s += (rot_parent_to_global * (dir_parent / len)) * speed_m_s;
}

}  // namespace vhost::phys
