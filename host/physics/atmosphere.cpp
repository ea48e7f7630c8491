// atmosphere.cpp - exponential atmosphere, airspeed, dynamic pressure, drag.
#include "atmosphere.h"

#include <cmath>

#include "constants.h"

namespace vhost::phys {

double EarthDensity_kg_m3(double alt_m)
{
    if (alt_m > kEarthAtmosphereTop_m) return 0.0;
    if (alt_m < 0) return kEarthSeaLevelDensity_kg_m3;  // below the surface: the surface's air, never more
    return kEarthSeaLevelDensity_kg_m3 * std::exp(-alt_m / kEarthScaleHeight_m);
}

double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m, const Vec3& vel_global_m_s,
                              Vec3& airspeed_global_m_s)
{
    const double alt_m = Norm(pos_global_m - earth.pos_global_m) - kEarthMeanRadius_m;
    const double rho = EarthDensity_kg_m3(alt_m);
    if (rho <= 0) return 0.0;
    airspeed_global_m_s = Airspeed_global_m_s(earth, pos_global_m, vel_global_m_s);
    return DynamicPressure_pa(rho, Norm(airspeed_global_m_s));
}

double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m, const Vec3& vel_global_m_s)
{
    Vec3 airspeed_global_m_s;
    return EarthDynamicPressure_pa(earth, pos_global_m, vel_global_m_s, airspeed_global_m_s);
}

Vec3 DragForce_vessel_n(const Vec3& airspeed_vessel_m_s, double q_pa, const DragParameters& drag)
{
    const Vec3 u = Unit(airspeed_vessel_m_s);
    const double cw_z = u.z > 0 ? drag.cwZPos : drag.cwZNeg;
    const double cda_m2 = cw_z * u.z * u.z * drag.crossSections_m2.z + drag.cwX * u.x * u.x * drag.crossSections_m2.x +
                          drag.cwY * u.y * u.y * drag.crossSections_m2.y;
    return u * (-q_pa * cda_m2);
}

}  // namespace vhost::phys
