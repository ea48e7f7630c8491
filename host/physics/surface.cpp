// surface.cpp - equatorial coordinates, altitude and landed vessel states.
#include "surface.h"

#include <algorithm>
#include <cmath>

namespace vhost::phys {

EquatorialCoords EquatorialFromGlobal(const Mat3& rot_frame_to_global, const Vec3& origin_global_m,
                                      const Vec3& point_global_m)
{
    const Vec3 d = rot_frame_to_global.Transposed() * (point_global_m - origin_global_m);
    const double rad = Norm(d);
    if (rad <= 0) return EquatorialCoords{};
    return EquatorialCoords{std::atan2(d.z, d.x), std::asin(std::clamp(d.y / rad, -1.0, 1.0)), rad};
}

Vec3 LocalFromEquatorial(const EquatorialCoords& equ)
{
    const double cl = std::cos(equ.lat_rad);
    return Vec3{cl * std::cos(equ.lng_rad), std::sin(equ.lat_rad), cl * std::sin(equ.lng_rad)} * equ.rad_m;
}

double AltitudeAboveMeanRadius_m(const Vec3& pos_global_m, const BodyState& body, double meanRadius_m)
{
    return Norm(pos_global_m - body.pos_global_m) - meanRadius_m;
}

LandedState GetLandedState(const BodyState& body, double meanRadius_m, double lng_rad, double lat_rad,
                           double heading_rad, double standHeight_m)
{
    const double cla = std::cos(lat_rad), sla = std::sin(lat_rad);
    const double cln = std::cos(lng_rad), sln = std::sin(lng_rad);
    const Vec3 up{cla * cln, sla, cla * sln};
    const Vec3 north{-sla * cln, cla, -sla * sln};
    const Vec3 east = Cross(north, up);
    const Vec3 forward = north * std::cos(heading_rad) + east * std::sin(heading_rad);
    const Mat3 rot_vessel_to_body = Mat3::FromColumns(Cross(up, forward), up, forward);

    LandedState s;
    const Vec3 r_rel = body.rot_body_to_global * (up * (meanRadius_m + standHeight_m));
    s.pos_global_m = body.pos_global_m + r_rel;
    s.vel_global_m_s = body.vel_global_m_s + Cross(body.angvel_global_rad_s, r_rel);
    s.rot_vessel_to_global = body.rot_body_to_global * rot_vessel_to_body;
    return s;
}

}  // namespace vhost::phys
