// attachment.cpp - attached children: placement, following, release.
#include "attachment.h"

namespace vhost::phys {

ChildPlacement PlaceInParentFrame(const Mat3& rot_parent_to_global, const Vec3& pos_child_from_parent_m,
                                  const Mat3& rot_child_to_global)
{
    const Mat3 toParent = rot_parent_to_global.Transposed();
    return ChildPlacement{toParent * pos_child_from_parent_m, toParent * rot_child_to_global};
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
