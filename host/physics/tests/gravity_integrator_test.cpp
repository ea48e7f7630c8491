// The point-mass integrator: circular orbits about Earth, the Moon and the
// Sun hold their radius and follow the two-body (Kepler) solution over a day
// or a month of fixed steps; the external force adds its F / m.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/ephemeris.h"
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

// One step of the equations as the header writes them, each of the four
// stages with the bodies at its own instant and its own point: what the
// integrator's tides, held over the step, are measured against.
PointMassState EveryStagesPullsStep(double mjd, double h, std::size_t ref, const PointMassState& s)
{
    const BodyStates at[3] = {testing::StatesAt(mjd), testing::StatesAt(mjd + 0.5 * h / kSecondsPerDay),
                              testing::StatesAt(mjd + h / kSecondsPerDay)};
    const auto accel = [&](const BodyStates& b, const Vec3& rho) {
        const auto pull = [](const Vec3& r, double gm) { return r * (gm / (Dot(r, r) * Norm(r))); };
        Vec3 a = pull(-rho, GetBodyConstants(ref).gm_m3_s2);
        for (std::size_t k = 0; k < kBodyCount; ++k) {
            if (k == ref) continue;
            const Vec3 d = b[k].pos_global_m - b[ref].pos_global_m;
            a += pull(d - rho, GetBodyConstants(k).gm_m3_s2);
            if (ref != kSun) a -= pull(d, GetBodyConstants(k).gm_m3_s2);
        }
        return a;
    };
    const Vec3 rho0 = s.pos_global_m - at[0][ref].pos_global_m, w0 = s.vel_global_m_s - at[0][ref].vel_global_m_s;
    const Vec3 k1r = w0, k1v = accel(at[0], rho0);
    const Vec3 k2r = w0 + k1v * (h / 2), k2v = accel(at[1], rho0 + k1r * (h / 2));
    const Vec3 k3r = w0 + k2v * (h / 2), k3v = accel(at[1], rho0 + k2r * (h / 2));
    const Vec3 k4r = w0 + k3v * h, k4v = accel(at[2], rho0 + k3r * h);
    return PointMassState{at[2][ref].pos_global_m + rho0 + (k1r + k2r * 2 + k3r * 2 + k4r) * (h / 6),
                          at[2][ref].vel_global_m_s + w0 + (k1v + k2v * 2 + k3v * 2 + k4v) * (h / 6)};
}

TEST_F(GravityIntegratorTest, TidesHeldOverAStepKeepToThoseOfEveryStage)
{
    // The third bodies' tides, held at their values in the step's middle,
    // against the same steps with every stage's tides at its own instant and
    // point, over a day.  The tides turn with the orbit: on a low orbit the
    // Sun's and the Moon's (about 1e-6 m/s^2) change by about 1e-9 m/s^2 per
    // second, Earth's on a lunar orbit of 15,000 km (2e-4 m/s^2) by about
    // 2e-8; holding them moves the craft by about the square of the step
    // times that.  Up to a minute on a low orbit the difference is the
    // noise of global positions near 1 au (3e-5 m a step); a tide left out
    // moves the craft by tens of metres or more.
    const struct {
        std::size_t body;
        double radius_m, gm_m3_s2, dt_s, tol_m;
    } cases[] = {
        {kEarth, 6371010.0 + 400000.0, 3.986004418e14, 10, 0.1},
        {kEarth, 6371010.0 + 400000.0, 3.986004418e14, 60, 0.1},
        {kEarth, 6371010.0 + 400000.0, 3.986004418e14, 120, 1},   // 0.46 m
        {kMoon, 1737400.0 + 100000.0, 4.9028000661e12, 60, 0.5},  // 0.21 m
        {kMoon, 15e6, 4.9028000661e12, 600, 50},                  // 36 m
    };
    for (const auto& c : cases) {
        SetUpCircularOrbit(c.body, c.radius_m, c.gm_m3_s2, 0.5);
        PointMassState everyStage = state_;
        double mjd = kStartMjd;
        for (long k = 0; k < static_cast<long>(86400 / c.dt_s); ++k) {
            StepPointMass(testing::StepFrom(mjd, c.dt_s), c.dt_s, Vec3{}, 1000, state_);
            everyStage = EveryStagesPullsStep(mjd, c.dt_s, c.body, everyStage);
            mjd += c.dt_s / kSecondsPerDay;
        }
        EXPECT_TRUE(VecNear(state_.pos_global_m, everyStage.pos_global_m, c.tol_m))
            << "body " << c.body << ", radius " << c.radius_m << " m, dt " << c.dt_s << " s";
    }
}

TEST(StepBodiesTest, MidStepPositionsAreTheBodiesInTheStepsMiddle)
{
    // Against the ephemerides asked for the middle's date, over steps within
    // one sample interval and steps whose middle is a sample (kStartMjd is
    // one: the halves lie on different cubics).  A date near MJD 55000
    // resolves 3e-7 s, in which Earth moves 1 cm and the Moon 0.3 mm
    // about it: the ephemerides' own middle is only that close to the
    // step's.  Without the velocity term the middle would be off by
    // a dt^2 / 8: 3 m for Earth at 60 s, 120 m for the Moon about Earth at
    // 600 s.
    const struct {
        double startMjd, dt_s;
    } cases[] = {
        {kStartMjd + 0.01, 0.1},
        {kStartMjd + 0.01, 60},
        {kStartMjd + 0.001, 600},
        {kStartMjd - 0.05 / kSecondsPerDay, 0.1},
        {kStartMjd - 30 / kSecondsPerDay, 60},
        {kStartMjd - 300 / kSecondsPerDay, 600},
    };
    for (const auto& c : cases) {
        const double endMjd = c.startMjd + c.dt_s / kSecondsPerDay;
        const BodyPositions mid = MidStepPositions(testing::StatesAt(c.startMjd), testing::StatesAt(endMjd), c.dt_s);
        const BodyStates want = testing::StatesAt(c.startMjd + 0.5 * c.dt_s / kSecondsPerDay);
        // Made in place, as a step makes them: the same to the bit.
        StepBodies inPlace{testing::StatesAt(c.startMjd), {}, testing::StatesAt(endMjd)};
        SetMidStepPositions(inPlace, c.dt_s);
        for (std::size_t k = 0; k < kBodyCount; ++k) {
            EXPECT_EQ(inPlace.midPos_global_m[k].x, mid[k].x) << "body " << k;
            EXPECT_EQ(inPlace.midPos_global_m[k].y, mid[k].y) << "body " << k;
            EXPECT_EQ(inPlace.midPos_global_m[k].z, mid[k].z) << "body " << k;
            EXPECT_TRUE(VecNear(mid[k], want[k].pos_global_m, 0.02))
                << "start MJD " << c.startMjd << ", dt " << c.dt_s << " s, body " << k;
        }
        EXPECT_TRUE(VecNear(mid[kMoon] - mid[kEarth], want[kMoon].pos_global_m - want[kEarth].pos_global_m, 1e-3))
            << "start MJD " << c.startMjd << ", dt " << c.dt_s << " s";
    }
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

TEST(DominantBodyTest, IsFindDominantBodysAnswerSettledAwayFromTheSpheres)
{
    // Points at a distance from the Moon's and Earth's sphere surfaces, in
    // and out; the answer is FindDominantBody's, settled where every sphere
    // that decided it is more than kSettledReach_m (1 m) away.  Spheres of
    // influence: Moon 6.6e7 m, Earth 9.2e8 m.
    const BodyStates s = testing::StatesAt(kStartMjd);
    const Vec3 earth = s[kEarth].pos_global_m, moon = s[kMoon].pos_global_m;
    const Vec3 side = Unit(Cross(moon - earth, Vec3{0, 1, 0}));  // across the Earth-Moon line
    const double moonSphere_m = GetBodyConstants(kMoon).soiRadius_m;
    const double earthSphere_m = GetBodyConstants(kEarth).soiRadius_m;
    const struct {
        const char* where;
        Vec3 pos;
        std::size_t body;
        bool settled;
    } cases[] = {
        {"low Earth orbit", earth + side * 6.771e6, kEarth, true},
        {"low lunar orbit", moon + side * 1.8374e6, kMoon, true},
        {"2 m inside the Moon's sphere", moon + side * (moonSphere_m - 2), kMoon, true},
        {"0.5 m inside the Moon's sphere", moon + side * (moonSphere_m - 0.5), kMoon, false},
        {"0.5 m outside the Moon's sphere", moon + side * (moonSphere_m + 0.5), kEarth, false},
        {"2 m outside the Moon's sphere", moon + side * (moonSphere_m + 2), kEarth, true},
        {"2 m inside Earth's sphere", earth - side * (earthSphere_m - 2), kEarth, true},
        {"0.5 m inside Earth's sphere", earth - side * (earthSphere_m - 0.5), kEarth, false},
        {"0.5 m outside Earth's sphere", earth - side * (earthSphere_m + 0.5), kSun, false},
        {"2 m outside Earth's sphere", earth - side * (earthSphere_m + 2), kSun, true},
        {"near the Sun", Vec3{1e10, 0, 0}, kSun, true},
    };
    for (const auto& c : cases) {
        const DominantBody d = DominantBodyAt(s, c.pos);
        EXPECT_EQ(d.index, FindDominantBody(s, c.pos)) << c.where;
        EXPECT_EQ(d.index, c.body) << c.where;
        EXPECT_EQ(d.settled, c.settled) << c.where;
    }
}

TEST_F(GravityIntegratorTest, AStepAboutTheDominantBodyIsTheStepThatFindsIt)
{
    // StepPointMassAbout with FindDominantBody's body gives StepPointMass's
    // state to the bit; about another body, another state.
    SetUpCircularOrbit(kEarth, 6371010.0 + 145000.0, 3.986004418e14, 0.5);
    const StepBodies bodies = testing::StepFrom(kStartMjd, 1);
    const Vec3 force_n{3, -2, 1};
    PointMassState found = state_, about = state_, aboutMoon = state_;
    StepPulls pulls;
    StepPullsOf(bodies, pulls);
    EXPECT_EQ(StepPointMass(bodies, pulls, 1, force_n, 500, found), kEarth);
    StepPointMassAbout(kEarth, bodies, pulls, 1, force_n, 500, about, about);
    StepPointMassAbout(kMoon, bodies, pulls, 1, force_n, 500, state_, aboutMoon);
    EXPECT_TRUE(VecNear(about.pos_global_m, found.pos_global_m, 0));
    EXPECT_TRUE(VecNear(about.vel_global_m_s, found.vel_global_m_s, 0));
    EXPECT_FALSE(VecNear(aboutMoon.pos_global_m, found.pos_global_m, 0));
}

}  // namespace
}  // namespace vhost::phys
