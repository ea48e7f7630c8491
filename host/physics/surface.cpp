// surface.cpp - equatorial coordinates, altitude and landed vessel states.
#include "surface.h"

#include <cmath>

namespace vhost::phys {

// Turns longitude, latitude and heading into points and directions on a spherical body, and
// carries them into the global frame. SurfaceAxesAt gives the local axes that both headings and
// placement build on. A standing vessel is handled in two stages: PlaceOnSurface does the
// trigonometry and yields a place fixed in the body's axes, then LandedStateAt turns that place
// with the body's current rotation and spin. No state is kept between calls.
Vec3 LocalFromEquatorial(const EquatorialCoords& equ)
{
    const double cl = std::cos(equ.lat_rad);
    return Vec3{cl * std::cos(equ.lng_rad), std::sin(equ.lat_rad), cl * std::sin(equ.lng_rad)} * equ.rad_m;
}

double AltitudeAboveMeanRadius_m(const Vec3& pos_global_m, const BodyState& body, double meanRadius_m)
{
    return AltitudeAboveMeanRadius_m(pos_global_m - body.pos_global_m, meanRadius_m);
}

double AltitudeAboveMeanRadius_m(const Vec3& pos_rel_m, double meanRadius_m) { return Norm(pos_rel_m) - meanRadius_m; }

SurfaceAxes SurfaceAxesAt(double lng_rad, double lat_rad)
{
    const double cla = std::cos(lat_rad), sla = std::sin(lat_rad);
    const double cln = std::cos(lng_rad), sln = std::sin(lng_rad);
    SurfaceAxes a;
    a.up = Vec3{cla * cln, sla, cla * sln};
    // North and east are the directions in which up moves as latitude and longitude grow. East
    // omits the factor cos lat, so it stays a unit vector at the poles. At longitude 0, latitude
    // 0: up is +x, north +y, east +z.
    a.north = Vec3{-sla * cln, cla, -sla * sln};
    a.east = Vec3{-sln, 0, cln};
    return a;
}

double HeadingAt(const Vec3& dir_body, double lng_rad, double lat_rad)
{
    const SurfaceAxes axes = SurfaceAxesAt(lng_rad, lat_rad);
    // Only the ratio of the two parts counts, so dir_body need not be a unit vector and its upward
    // part drops out. West comes out as -pi/2, not 3 pi/2.
    return std::atan2(Dot(dir_body, axes.east), Dot(dir_body, axes.north));
}

double StandHeight_m(const Vec3* touchdownPoints_local_m, std::size_t count)
{
    // Avoids 0 / 0 below.
    if (count == 0) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += touchdownPoints_local_m[i].y;
    // Points below the reference point have negative y: -2, -2 and -3.5 give a height of 2.5.
    return -sum / static_cast<double>(count);
}

SurfacePlace PlaceOnSurface(double meanRadius_m, double lng_rad, double lat_rad, double heading_rad,
                            double standHeight_m)
{
    const SurfaceAxes axes = SurfaceAxesAt(lng_rad, lat_rad);
    const Vec3 forward = axes.north * std::cos(heading_rad) + axes.east * std::sin(heading_rad);
    // The column order makes the vessel's +y up and its +z forward.
    return SurfacePlace{axes.up * (meanRadius_m + standHeight_m),
                        Mat3::FromColumns(Cross(axes.up, forward), axes.up, forward)};
}

LandedMotion LandedMotionAt(const Mat3& rot_body_to_global, const Vec3& angvel_global_rad_s, const Vec3& pos_body_m,
                            const Mat3& rot_vessel_to_body)
{
    LandedMotion m;
    m.pos_rel_m = LandedPositionAt(rot_body_to_global, pos_body_m);
    m.vel_rel_m_s = Cross(angvel_global_rad_s, m.pos_rel_m);
    m.rot_vessel_to_global = rot_body_to_global * rot_vessel_to_body;
    // The transpose is the rotation's inverse, so it takes the global spin into vessel axes; the
    // line above must come first.
    m.angvel_vessel_rad_s = m.rot_vessel_to_global.Transposed() * angvel_global_rad_s;
    return m;
}

LandedState LandedStateAt(const BodyState& body, const SurfacePlace& place)
{
    const LandedMotion m =
        LandedMotionAt(body.rot_body_to_global, body.angvel_global_rad_s, place.pos_body_m, place.rot_vessel_to_body);
    LandedState s;
    s.pos_rel_m = m.pos_rel_m;
    s.vel_rel_m_s = m.vel_rel_m_s;
    s.pos_global_m = body.pos_global_m + s.pos_rel_m;
    s.vel_global_m_s = body.vel_global_m_s + s.vel_rel_m_s;
    s.rot_vessel_to_global = m.rot_vessel_to_global;
    s.angvel_vessel_rad_s = m.angvel_vessel_rad_s;
    return s;
}

LandedState GetLandedState(const BodyState& body, double meanRadius_m, double lng_rad, double lat_rad,
                           double heading_rad, double standHeight_m)
{
    return LandedStateAt(body, PlaceOnSurface(meanRadius_m, lng_rad, lat_rad, heading_rad, standHeight_m));
}

}  // namespace vhost::phys
