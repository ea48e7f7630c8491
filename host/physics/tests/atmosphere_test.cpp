// Earth's atmosphere: the dynamic pressure of a vessel moving through air
// that turns with Earth (the density: standard_atmosphere_test, the drag:
// free_flight_test).
#include <cmath>

#include <gtest/gtest.h>

#include "physics/atmosphere.h"
#include "physics/constants.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "physics_expect.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::VecNear;

class AtmosphereTest : public ::testing::Test {
protected:
    void SetUp() override { earth_ = testing::BodyAt(kEarth, 55197.3); }

    // A point above the equator at longitude 0 and the velocity of the air
    // there, with the local east direction.
    void PlaceAboveEquator(double alt_m)
    {
        const LandedState s = GetLandedState(earth_, 6371010.0, 0, 0, kPi / 2, alt_m);
        pos_ = s.pos_global_m;
        air_vel_ = s.vel_global_m_s;
        east_ = s.rot_vessel_to_global.Column(2);
    }

    BodyState earth_;
    Vec3 pos_, air_vel_, east_;
};

TEST_F(AtmosphereTest, DynamicPressureIsHalfRhoVSquared)
{
    EXPECT_DOUBLE_EQ(DynamicPressure_pa(1.225, 100), 6125.0);
    const struct {
        const char* what;
        double alt_m;
        double airspeed_m_s;
        double q_pa;
    } cases[] = {
        {"still air at the ground", 0, 0, 0},
        {"100 m/s at sea level", 0, 100, 6125.0},
        {"300 m/s at 10 km", 10000, 300, 0.5 * 0.41351 * 300 * 300},  // the standard's 4.1351e-1 kg/m^3
        {"7800 m/s at 400 km", 400000, 7800, 0.5 * 2.803e-12 * 7800 * 7800},
        {"7800 m/s above the atmosphere", 1001000, 7800, 0},
    };
    for (const auto& c : cases) {
        PlaceAboveEquator(c.alt_m);
        // Moving east relative to the air (the air itself turns with Earth at
        // 465 m/s here).
        const double q = EarthDynamicPressure_pa(earth_, pos_, air_vel_ + east_ * c.airspeed_m_s);
        EXPECT_NEAR(q, c.q_pa, 1e-4 * c.q_pa + 1e-12) << c.what;
    }
}

TEST_F(AtmosphereTest, TwelveKilopascalsAtSeaLevelNear140MetresPerSecond)
{
    // v = sqrt(2 q / rho) = sqrt(2 x 12000 / 1.225) = 139.97 m/s.
    PlaceAboveEquator(0);
    EXPECT_GT(EarthDynamicPressure_pa(earth_, pos_, air_vel_ + east_ * 140.0), 12000.0);
    EXPECT_LT(EarthDynamicPressure_pa(earth_, pos_, air_vel_ + east_ * 139.9), 12000.0);
}

TEST_F(AtmosphereTest, AirspeedIsRelativeToTheTurningAir)
{
    PlaceAboveEquator(1000);
    // Standing still in the global frame means meeting the air head-on at
    // omega R = 2 pi x 6372010 m / 86164.0905 s = 464.65 m/s.
    const Vec3 still = earth_.vel_global_m_s;
    EXPECT_NEAR(Norm(Airspeed_global_m_s(earth_, pos_, still)), 464.65, 0.01);
    EXPECT_TRUE(VecNear(Airspeed_global_m_s(earth_, pos_, air_vel_), Vec3{}, 1e-9));
}

}  // namespace
}  // namespace vhost::phys
