// atmosphere.cpp - the dynamic pressure where the airspeed is not wanted.
#include "atmosphere.h"

namespace vhost::phys {

double EarthDynamicPressure_pa(const BodyState& earth, const Vec3& pos_global_m, const Vec3& vel_global_m_s)
{
    Vec3 airspeed_global_m_s;
    return EarthDynamicPressure_pa(earth, pos_global_m, vel_global_m_s, airspeed_global_m_s);
}

}  // namespace vhost::phys
