// surface.h - places on and above a body: equatorial coordinates, altitude,
// and the state of a vessel standing on a turning body.
//
// Equations (a frame with rotation R and origin p; d = R^T (r - p))
//   equatorial coordinates   lng = atan2(d_z, d_x), lat = asin(d_y / |d|),
//                            rad = |d|   (the host's convention); the
//                            latitude as atan2(d_y, sqrt(d_x^2 + d_z^2)),
//                            the same angle, without asin's loss of digits
//                            near the poles
//   and back                 d = rad (cos lat cos lng, sin lat, cos lat sin lng)
//   altitude                 h = |r - r_body| - R_body     (above the mean radius)
//   surface axes at (lng, lat), body axes:
//     up    = (cos lat cos lng, sin lat, cos lat sin lng)
//     north = (-sin lat cos lng, cos lat, -sin lat sin lng)     (toward +y pole)
//     east  = (-sin lng, 0, cos lng)   (toward growing longitude, the way the
//             surface moves: omega x r with the body's left-hand-rule omega)
//   compass heading of a direction f (body axes): atan2(f . east, f . north)
//   landed vessel at (lng, lat), standing height s above the mean radius:
//     forward = cos(heading) north + sin(heading) east
//     vessel axes: +y = up, +z = forward, +x = y x z (component formula:
//       facing north, +x points east, to the vessel's right)
//     in body axes (PlaceOnSurface, once per place):
//       p_body = (R_body + s) up,  A = [x y z] (columns)
//     then at any date (LandedStateAt, no trigonometry):
//       r - r_body = R p_body,  v - v_body = omega x (r - r_body),
//       R_vessel = R A,  its angular velocity, vessel axes: R_vessel^T omega
//   standing height: minus the mean y of the touchdown points (vessel axes),
//     which lie on the ground
//
// Assumptions and limitations
//   - Spherical bodies of their mean radius; the ground is at the mean radius.
//   - Body and vessel frames are left-handed, as the global frame
//     (solar_system.h): longitude grows eastward, the way the surface turns,
//     and a scenario's longitude is this longitude.  The heading is a
//     compass heading, 0 north, pi/2 east.
//   - A point at the frame's origin has no direction: its coordinates are all
//     0 (instead of the undefined latitude of 0 / 0).
//   - The longitude and latitude are ArcTan2's (arc_tangent.h, the fast
//     path of std::atan2): each within 2 units in the last place of the C
//     library's std::atan2 of the same arguments, not always the same to the
//     bit; the latitude within a few of asin(d_y / |d|) below 70 degrees
//     (beyond, asin's loss of digits dominates).
//   - The squares of the coordinates are not scaled: a point nearer than
//     about 1e-154 m loses digits of its radius (its squares fall below the
//     normal doubles), one nearer than about 1e-162 m counts as the origin,
//     and one farther than about 1e154 m has an infinite radius and the
//     latitude 0.
//   - The landed state is given relative to the body's centre as well as
//     globally: a host that keeps vessels relative to their body uses the
//     relative values, which carry no rounding of the body's distance from
//     the origin.
#ifndef VHOST_PHYS_SURFACE_H
#define VHOST_PHYS_SURFACE_H

#include <cmath>
#include <cstddef>

#include "arc_tangent.h"
#include "solar_system.h"
#include "vector_math.h"

namespace vhost::phys {

struct EquatorialCoords {
    double lng_rad = 0;
    double lat_rad = 0;
    double rad_m = 0;
};

struct LandedState {
    Vec3 pos_rel_m;    // relative to the body's centre, global axes
    Vec3 vel_rel_m_s;  // relative to the body's centre, global axes
    Vec3 pos_global_m;
    Vec3 vel_global_m_s;
    Mat3 rot_vessel_to_global = Mat3::Identity();
    Vec3 angvel_vessel_rad_s;  // the body's spin, in the vessel's axes
};

// The up, north and east directions at a place, in the body's own axes.
struct SurfaceAxes {
    Vec3 up, north, east;
};

// Equatorial coordinates of a global point in a frame (a body's or a
// vessel's) with the given rotation and origin, in two steps: the point in
// the frame's own axes, d = R^T (r - p), and the coordinates of d.
inline Vec3 LocalFromGlobal(const Mat3& rot_frame_to_global, const Vec3& origin_global_m, const Vec3& point_global_m)
{
    return rot_frame_to_global.Transposed() * (point_global_m - origin_global_m);
}
inline EquatorialCoords EquatorialFromLocal(const Vec3& d)
{
    const double rad = Norm(d);
    if (rad <= 0) return EquatorialCoords{};
    return EquatorialCoords{ArcTan2(d.z, d.x), ArcTan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), rad};
}
inline EquatorialCoords EquatorialFromGlobal(const Mat3& rot_frame_to_global, const Vec3& origin_global_m,
                                             const Vec3& point_global_m)
{
    return EquatorialFromLocal(LocalFromGlobal(rot_frame_to_global, origin_global_m, point_global_m));
}

// The point with these equatorial coordinates, in the frame's own axes.
Vec3 LocalFromEquatorial(const EquatorialCoords& equ);

// Height of a global point above a body's mean radius.
double AltitudeAboveMeanRadius_m(const Vec3& pos_global_m, const BodyState& body, double meanRadius_m);
// The same for a point given relative to the body's centre.
double AltitudeAboveMeanRadius_m(const Vec3& pos_rel_m, double meanRadius_m);

// The surface axes at longitude and latitude (radians).
SurfaceAxes SurfaceAxesAt(double lng_rad, double lat_rad);

// The compass heading (radians) of a direction given in the body's axes, at
// longitude and latitude (radians).
double HeadingAt(const Vec3& dir_body, double lng_rad, double lat_rad);

// The height a vessel's reference point stands above the ground: minus the
// mean y of its touchdown points (vessel axes); 0 without points.
double StandHeight_m(const Vec3* touchdownPoints_local_m, std::size_t count);

// A vessel's place on a body, in the body's axes.
struct SurfacePlace {
    Vec3 pos_body_m;
    Mat3 rot_vessel_to_body = Mat3::Identity();
};

// The place of a vessel standing at longitude and latitude (radians), with
// its +z axis along the compass heading (radians) and its reference point
// standHeight_m above the mean radius (the touchdown height).
SurfacePlace PlaceOnSurface(double meanRadius_m, double lng_rad, double lat_rad, double heading_rad,
                            double standHeight_m);

// The state of a vessel at that place on the body as it is now.
LandedState LandedStateAt(const BodyState& body, const SurfacePlace& place);

// Its part relative to the body's centre, from the body's rotation and spin
// alone (LandedStateAt's values to the bit).
struct LandedMotion {
    Vec3 pos_rel_m;
    Vec3 vel_rel_m_s;
    Mat3 rot_vessel_to_global = Mat3::Identity();
    Vec3 angvel_vessel_rad_s;
};
LandedMotion LandedMotionAt(const Mat3& rot_body_to_global, const Vec3& angvel_global_rad_s, const Vec3& pos_body_m,
                            const Mat3& rot_vessel_to_body);

// Its position alone (LandedMotionAt's, to the bit).
inline Vec3 LandedPositionAt(const Mat3& rot_body_to_global, const Vec3& pos_body_m)
{
    return rot_body_to_global * pos_body_m;
}

// Both in one: the state of a vessel standing so on the body.
LandedState GetLandedState(const BodyState& body, double meanRadius_m, double lng_rad, double lat_rad,
                           double heading_rad, double standHeight_m);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_SURFACE_H
