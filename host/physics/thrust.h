// thrust.h - force, torque and propellant flow of a vessel's thrusters.
//
// Equations (vessel frame, origin at the centre of mass)
//   thrust    T = level x T_max                         (N), level in [0, 1]
//   force     F = T dir                                 (N), dir a unit vector
//   torque    tau = pos x F                             (N m)
//   flow      mdot = T / Isp                            (kg/s), Isp in m/s
//   supply    f = min(1, M / (sum of mdot of the thrusters on the tank x dt))
//   A tank holding M kg that cannot feed its thrusters for the whole step
//   feeds them for the fraction f of it: their force, torque and flow are
//   scaled by f, and the tank ends the step at 0, never below.
//
// Assumptions and limitations
//   - Vacuum thrust and specific impulse: no dependence on ambient pressure
//     (a thruster's reference impulse and pressure are not used).
//   - Levels outside [0, 1] are taken as the nearest bound; a thruster with no
//     positive specific impulse, or whose tank is empty, gives nothing.
//   - Thrust is constant over a step; there is no start-up or shut-down lag.
//   - The thruster position is taken relative to the centre of mass.
#ifndef VHOST_PHYS_THRUST_H
#define VHOST_PHYS_THRUST_H

#include <algorithm>

#include "vector_math.h"

namespace vhost::phys {

struct ThrusterParameters {
    Vec3 pos_vessel_m;  // point of application
    Vec3 dir_vessel;    // unit direction of the force
    double maxThrust_n = 0;
    double isp_m_s = 0;  // vacuum specific impulse
};

struct ThrusterOutput {
    Vec3 force_vessel_n;
    Vec3 torque_vessel_nm;
    double flow_kg_s = 0;
};

// What the thruster gives at this level with its tank able to feed it.
inline ThrusterOutput ThrusterDemand(const ThrusterParameters& thruster, double level)
{
    ThrusterOutput out;
    if (thruster.isp_m_s <= 0) return out;
    const double thrust_n = std::clamp(level, 0.0, 1.0) * thruster.maxThrust_n;
    out.force_vessel_n = thruster.dir_vessel * thrust_n;
    out.torque_vessel_nm = Cross(thruster.pos_vessel_m, out.force_vessel_n);
    out.flow_kg_s = thrust_n / thruster.isp_m_s;
    return out;
}

// The fraction of a step of dt_s for which a tank of propellant_kg can feed
// a total flow of flow_kg_s: 1 when it holds enough, 0 when it is empty.
inline double SupplyFraction(double propellant_kg, double flow_kg_s, double dt_s)
{
    const double need_kg = flow_kg_s * dt_s;
    if (need_kg <= 0) return propellant_kg > 0 ? 1.0 : 0.0;
    if (propellant_kg <= 0) return 0.0;
    return std::min(1.0, propellant_kg / need_kg);
}

// The thruster output scaled by the tank's supply fraction.
inline ThrusterOutput ScaleBySupply(const ThrusterOutput& demand, double fraction)
{
    return ThrusterOutput{demand.force_vessel_n * fraction, demand.torque_vessel_nm * fraction,
                          demand.flow_kg_s * fraction};
}

// The tank's mass after feeding flow_kg_s for dt_s, never below 0.
inline double DrainTank(double propellant_kg, double flow_kg_s, double dt_s)
{
    return std::max(0.0, propellant_kg - flow_kg_s * dt_s);
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_THRUST_H
