// The point-mass integrator: circular orbits about Earth, the Moon and the
// Sun hold their radius and follow the two-body (Kepler) solution over a day
// or a month of fixed steps; the external force adds its F / m.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/gravity_integrator.h"
#include "physics/solar_system.h"
#include "physics_expect.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::VecNear;

constexpr double kStartMjd = 55197.25;

class GravityIntegratorTest : public ::testing::Test {
protected:
    // A circular orbit of the given radius about a body at the start date,
    // with its plane inclined by incl_rad about the first radius vector.
    void SetUpCircularOrbit(std::size_t body, double radius_m, double gm_m3_s2, double incl_rad)
    {
        body_ = body;
        gm_ = gm_m3_s2;
        r0_rel_ = Vec3{radius_m, 0, 0};
        v0_rel_ = Vec3{0, std::cos(incl_rad), std::sin(incl_rad)} * std::sqrt(gm_m3_s2 / radius_m);
        const BodyState b = testing::BodyAt(body, kStartMjd);
        state_.pos_global_m = b.pos_global_m + r0_rel_;
        state_.vel_global_m_s = b.vel_global_m_s + v0_rel_;
    }

    // Where the two-body solution puts the point t_s after the start,
    // relative to the body.
    Vec3 KeplerPosition(double t_s) const
    {
        const double r = Norm(r0_rel_);
        const double n = std::sqrt(gm_ / (r * r * r));
        return r0_rel_ * std::cos(n * t_s) + v0_rel_ * (std::sin(n * t_s) / n);
    }

    // Runs `steps` steps of dt_s; returns the largest relative departure of
    // the distance from the body from its starting value.
    double Run(double dt_s, long steps)
    {
        const double r0 = Norm(r0_rel_);
        double worst = 0;
        // The date advances as the host's clock does it.
        mjd_ = kStartMjd;
        for (long k = 0; k < steps; ++k) {
            EXPECT_EQ(StepPointMass(testing::StepFrom(mjd_, dt_s), dt_s, Vec3{}, 1000, state_), body_) << "step " << k;
            mjd_ += dt_s / kSecondsPerDay;
            const double r = Norm(state_.pos_global_m - testing::BodyAt(body_, mjd_).pos_global_m);
            worst = std::fmax(worst, std::fabs(r / r0 - 1));
        }
        return worst;
    }

    // Position relative to the body at the date the last Run ended.
    Vec3 RelativePosition() const { return state_.pos_global_m - testing::BodyAt(body_, mjd_).pos_global_m; }

    std::size_t body_ = kEarth;
    double gm_ = 0;
    Vec3 r0_rel_, v0_rel_;
    PointMassState state_;
    double mjd_ = kStartMjd;
};

TEST_F(GravityIntegratorTest, LowEarthOrbitHoldsItsRadiusForADay)
{
    const struct {
        double dt_s;
        long steps;
    } cases[] = {{1, 86400}, {10, 8640}};
    for (const auto& c : cases) {
        SetUpCircularOrbit(kEarth, 6371010.0 + 400000.0, 3.986004418e14, 51.6 * kRadPerDeg);
        EXPECT_LT(Run(c.dt_s, c.steps), 1e-3) << "dt " << c.dt_s;
        // Fifteen and a half revolutions later the craft is where the
        // two-body solution puts it: the Sun's and Moon's tides move it by
        // tens of metres, a faulty step by far more.
        EXPECT_TRUE(VecNear(RelativePosition(), KeplerPosition(86400), 1000)) << "dt " << c.dt_s;
    }
}

TEST_F(GravityIntegratorTest, LowLunarOrbitHoldsItsRadiusForADay)
{
    // Earth pulls the craft and the Moon alike (2.7e-3 m/s^2); only the
    // difference, Earth's tide of 2.6e-5 m/s^2 (2e-5 of the Moon's own pull),
    // may act on the orbit.  Over twelve revolutions the tide moves the craft
    // about 2 km from the two-body position; Earth's whole pull would move it
    // hundreds.
    SetUpCircularOrbit(kMoon, 1737400.0 + 100000.0, 4.9028000661e12, 80 * kRadPerDeg);
    EXPECT_LT(Run(10, 8640), 1e-3);
    EXPECT_TRUE(VecNear(RelativePosition(), KeplerPosition(86400), 5000));
}

TEST_F(GravityIntegratorTest, HeliocentricOrbitFollowsTheSunForAMonth)
{
    // 1.5 au on the far side of the Sun from Earth, in the ecliptic.
    SetUpCircularOrbit(kSun, 1.5 * 149597870700.0, 1.32712440018e20, 0);
    const Vec3 earth = testing::BodyAt(kEarth, kStartMjd).pos_global_m;
    const Vec3 away = Unit(-earth) * Norm(r0_rel_);
    r0_rel_ = away;
    v0_rel_ = Unit(Cross(Vec3{0, 1, 0}, away)) * Norm(v0_rel_);
    state_ = PointMassState{r0_rel_, v0_rel_};
    EXPECT_LT(Run(600, 30 * 144), 1e-6);
    EXPECT_TRUE(VecNear(RelativePosition(), KeplerPosition(30 * 86400.0), 2e5));
}

TEST_F(GravityIntegratorTest, ExternalForceAddsItsAcceleration)
{
    SetUpCircularOrbit(kEarth, 6371010.0 + 400000.0, 3.986004418e14, 0.3);
    const PointMassState start = state_;
    PointMassState coasting = start, pushed = start, massless = start;
    const Vec3 force_n{0, 0, 500};  // 1 m/s^2 on 500 kg
    for (int k = 0; k < 10; ++k) {
        const double mjd = kStartMjd + k / kSecondsPerDay;
        StepPointMass(testing::StepFrom(mjd, 1), 1, Vec3{}, 500, coasting);
        StepPointMass(testing::StepFrom(mjd, 1), 1, force_n, 500, pushed);
        StepPointMass(testing::StepFrom(mjd, 1), 1, force_n, 0, massless);
    }
    // Over 10 s: 1/2 a t^2 = 50 m and a t = 10 m/s more than coasting.
    EXPECT_TRUE(VecNear(pushed.pos_global_m - coasting.pos_global_m, Vec3{0, 0, 50}, 0.01));
    EXPECT_TRUE(VecNear(pushed.vel_global_m_s - coasting.vel_global_m_s, Vec3{0, 0, 10}, 1e-3));
    // Without mass the force is not applied (and gives no infinity).
    EXPECT_TRUE(VecNear(massless.pos_global_m, coasting.pos_global_m, 0));
    EXPECT_TRUE(VecNear(massless.vel_global_m_s, coasting.vel_global_m_s, 0));
}

TEST_F(GravityIntegratorTest, GravityIsTheSumOfTheBodiesPulls)
{
    const BodyStates s = testing::StatesAt(kStartMjd);
    // At Earth's mean radius: g0 = GM / R^2 = 9.820 m/s^2 toward the centre,
    // plus the Sun's pull there (6.133e-3 m/s^2 a day after perihelion,
    // 0.98329 au) and the Moon's (3.3e-5).
    const double g0_m_s2 = 3.986004418e14 / (6371010.0 * 6371010.0);
    const Vec3 up = Unit(Cross(s[kEarth].pos_global_m, Vec3{0, 1, 0}));
    const Vec3 surface = s[kEarth].pos_global_m + up * 6371010.0;
    const Vec3 a = GravityAcceleration_global(s, surface);
    const Vec3 sun_pull = Unit(-surface) * (1.32712440018e20 / Dot(surface, surface));
    EXPECT_NEAR(g0_m_s2, 9.820, 1e-3);
    EXPECT_NEAR(Dot(a, -up), g0_m_s2, 1e-4);
    EXPECT_NEAR(Norm(sun_pull), 6.133e-3, 0.002e-3);
    EXPECT_TRUE(VecNear(a - (-up * g0_m_s2), sun_pull, 5e-5));
}

}  // namespace
}  // namespace vhost::phys
