// atmosphere.cpp - the dynamic pressure in Earth's air.
#include "atmosphere.h"

namespace vhost::phys {

double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m, const Vec3& vel_global_m_s)
{
    const double rho = StandardDensity1976_kg_m3(Norm(pos_global_m - earth.pos_global_m) - kEarthMeanRadius_m);
    if (!(rho > 0)) return 0.0;
    return DynamicPressure_pa(rho, Norm(Airspeed_global_m_s(earth, pos_global_m, vel_global_m_s)));
}

}  // namespace vhost::phys
