// Earth's atmosphere: density with altitude, the dynamic pressure of a
// vessel moving through air that turns with Earth, and drag along the
// vessel's axes.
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

TEST_F(AtmosphereTest, DensityFallsByEPerScaleHeight)
{
    const struct {
        double alt_m;
        double density_kg_m3;
    } cases[] = {
        {0, 1.225},
        {8500, 1.225 / std::exp(1.0)},
        {17000, 1.225 / std::exp(2.0)},
        {200000, 1.225 * std::exp(-200000.0 / 8500.0)},  // the last air
        {200001, 0},
        {400000, 0},
        // Below the mean radius the surface's density, never more.
        {-1, 1.225},
        {-5e6, 1.225},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EarthDensity_kg_m3(c.alt_m), c.density_kg_m3, 1e-12 * c.density_kg_m3 + 1e-300) << c.alt_m;
}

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
        {"300 m/s at 10 km", 10000, 300, 0.5 * 1.225 * std::exp(-10000.0 / 8500.0) * 300 * 300},
        {"7800 m/s above the atmosphere", 250000, 7800, 0},
    };
    for (const auto& c : cases) {
        PlaceAboveEquator(c.alt_m);
        // Moving east relative to the air (the air itself turns with Earth at
        // 465 m/s here).
        const double q = EarthDynamicPressure_pa(earth_, pos_, air_vel_ + east_ * c.airspeed_m_s);
        EXPECT_NEAR(q, c.q_pa, 1e-9 * c.q_pa + 1e-9) << c.what;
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

TEST_F(AtmosphereTest, DragFollowsTheCoefficientsAlongTheFlow)
{
    DragParameters drag;
    drag.cwZPos = 0.09;
    drag.cwZNeg = 0.5;
    drag.cwX = 2;
    drag.cwY = 1.4;
    drag.crossSections_m2 = Vec3{3, 4, 1.8};
    const double q_pa = 100;
    const double s = std::sqrt(0.5);
    const struct {
        const char* what;
        Vec3 airspeed;
        Vec3 force_n;
    } cases[] = {
        {"nose first (+z)", {0, 0, 50}, {0, 0, -100 * 0.09 * 1.8}},
        {"tail first (-z)", {0, 0, -50}, {0, 0, 100 * 0.5 * 1.8}},
        {"sideways (+x)", {20, 0, 0}, {-100 * 2 * 3, 0, 0}},
        {"falling flat (-y)", {0, -20, 0}, {0, 100 * 1.4 * 4, 0}},
        // Squared direction cosines weight the two axes half and half.
        {"45 deg between +z and +x", {10, 0, 10}, Vec3{-s, 0, -s} * (100 * (0.5 * 0.09 * 1.8 + 0.5 * 2 * 3))},
        {"no airflow", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(VecNear(DragForce_vessel_n(c.airspeed, q_pa, drag), c.force_n, 1e-9)) << c.what;
}

}  // namespace
}  // namespace vhost::phys
