// atmosphere.h - a vessel's drag parameters, its airspeed and the dynamic
// pressure in Earth's air.
//
// Equations
//   density      rho(h): the U.S. Standard Atmosphere, 1976
//                (standard_atmosphere.h), h the altitude above the mean
//                radius; 0 above 1000 km, the ground's below 0
//   airspeed     v_air = v - (v_body + omega_body x (r - r_body))
//                (the air turns with the body as a solid; omega the
//                body's left-hand-rule angular velocity, solar_system.h)
//   dyn. press.  q = 1/2 rho |v_air|^2                              (Pa)
//   drag area    u = unit(v_air) in vessel axes,
//                CdA = cw_z u_z^2 A_z + cw_x u_x^2 A_x + cw_y u_y^2 A_y,
//                cw_z = the +z coefficient when u_z > 0, else the -z one
//                (the drag itself: free_flight.h)
//   A_x, A_y, A_z are the cross sections seen along the vessel's x, y and z
//   axes; the coefficients are those the vessel sets for flow along +z, -z,
//   x and y.
//
// Assumptions and limitations
//   - Drag is a blend of the three axial cases weighted by the squared
//     direction cosines of the airflow; there is no lift, no Mach or Reynolds
//     dependence, no moment (rotational drag is not modelled here).
//   - Only Earth has an atmosphere.
#ifndef VHOST_PHYS_ATMOSPHERE_H
#define VHOST_PHYS_ATMOSPHERE_H

#include <cmath>

#include "constants.h"
#include "solar_system.h"
#include "standard_atmosphere.h"
#include "vector_math.h"

namespace vhost::phys {

struct DragParameters {
    double cwZPos = 0, cwZNeg = 0, cwX = 0, cwY = 0;  // coefficients along +z, -z, x, y
    Vec3 crossSections_m2;                            // areas seen along x, y, z
};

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

}  // namespace vhost::phys

#endif  // VHOST_PHYS_ATMOSPHERE_H
