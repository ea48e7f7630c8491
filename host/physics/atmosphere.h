// atmosphere.h - Earth's air density, a vessel's airspeed, dynamic pressure
// and drag.
//
// Equations
//   density      rho(h) = rho0 exp(-h / H) for 0 <= h <= h_top, 0 above,
//                rho0 below 0 (the surface's density, never more)
//                (rho0 = 1.225 kg/m^3, H = 8500 m, h_top = 200000 m; h the
//                altitude above the mean radius)
//   airspeed     v_air = v - (v_body + omega_body x (r - r_body))
//                (the air turns with the body as a solid; omega the
//                body's left-hand-rule angular velocity, solar_system.h)
//   dyn. press.  q = 1/2 rho |v_air|^2                              (Pa)
//   drag         u = unit(v_air) in vessel axes,
//                CdA = cw_z u_z^2 A_z + cw_x u_x^2 A_x + cw_y u_y^2 A_y,
//                cw_z = the +z coefficient when u_z > 0, else the -z one,
//                F_drag = -q CdA u                         (N, vessel axes)
//   A_x, A_y, A_z are the cross sections seen along the vessel's x, y and z
//   axes; the coefficients are those the vessel sets for flow along +z, -z,
//   x and y.
//
// Assumptions and limitations
//   - One exponential for the whole atmosphere: good near the ground, an
//     order of magnitude off at 100-200 km; no temperature, weather, winds or
//     solar activity; no air above 200 km.
//   - Drag is a blend of the three axial cases weighted by the squared
//     direction cosines of the airflow; there is no lift, no Mach or Reynolds
//     dependence, no moment (rotational drag is not modelled here).
//   - Only Earth has an atmosphere.
#ifndef VHOST_PHYS_ATMOSPHERE_H
#define VHOST_PHYS_ATMOSPHERE_H

#include <cmath>

#include "constants.h"
#include "solar_system.h"
#include "vector_math.h"

namespace vhost::phys {

struct DragParameters {
    double cwZPos = 0, cwZNeg = 0, cwX = 0, cwY = 0;  // coefficients along +z, -z, x, y
    Vec3 crossSections_m2;                            // areas seen along x, y, z
};

// Earth's air density at an altitude above its mean radius.
inline double EarthDensity_kg_m3(double alt_m)
{
    if (alt_m > kEarthAtmosphereTop_m) return 0.0;
    if (alt_m < 0) return kEarthSeaLevelDensity_kg_m3;  // below the surface: the surface's air, never more
    return kEarthSeaLevelDensity_kg_m3 * std::exp(-alt_m / kEarthScaleHeight_m);
}

// The velocity of a point relative to the air of a body turning as a solid,
// global frame.
inline Vec3 Airspeed_global_m_s(const BodyState& body, const Vec3& pos_global_m, const Vec3& vel_global_m_s)
{
    const Vec3 air_vel = body.vel_global_m_s + Cross(body.angvel_global_rad_s, pos_global_m - body.pos_global_m);
    return vel_global_m_s - air_vel;
}

// q = 1/2 rho v^2.
inline double DynamicPressure_pa(double density_kg_m3, double airspeed_m_s)
{
    return 0.5 * density_kg_m3 * airspeed_m_s * airspeed_m_s;
}

// The dynamic pressure on a vessel at a global point moving at a global
// velocity in Earth's air (Earth in the given state).
double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m, const Vec3& vel_global_m_s);
// The same, with the airspeed it comes from (global frame; left as it was
// where there is no air, the pressure 0), for a caller that needs both.
// Always inlined into the flight model's step: as a call, with its
// arguments in memory and the values saved around it, a free vessel's step
// costs 25 instructions more (730 against 755, the benchmark's host work per
// free vessel).
[[gnu::always_inline]] inline double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m,
                                                             const Vec3& vel_global_m_s, Vec3& airspeed_global_m_s)
{
    const double alt_m = Norm(pos_global_m - earth.pos_global_m) - kEarthMeanRadius_m;
    const double rho = EarthDensity_kg_m3(alt_m);
    if (rho <= 0) return 0.0;
    airspeed_global_m_s = Airspeed_global_m_s(earth, pos_global_m, vel_global_m_s);
    return DynamicPressure_pa(rho, Norm(airspeed_global_m_s));
}

// The drag force in vessel axes for the airspeed in vessel axes and the
// dynamic pressure.
inline Vec3 DragForce_vessel_n(const Vec3& airspeed_vessel_m_s, double q_pa, const DragParameters& drag)
{
    const Vec3 u = Unit(airspeed_vessel_m_s);
    const double cw_z = u.z > 0 ? drag.cwZPos : drag.cwZNeg;
    const double cda_m2 = cw_z * u.z * u.z * drag.crossSections_m2.z + drag.cwX * u.x * u.x * drag.crossSections_m2.x +
                          drag.cwY * u.y * u.y * drag.crossSections_m2.y;
    return u * (-q_pa * cda_m2);
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_ATMOSPHERE_H
