// A free vessel's frame: against the reference integration of the same
// forces (orbits at every frame length, a vessel near the Sun-Earth L2
// point), J2's turning of an orbit's node, the sub-step rule, drag that
// only slows a vessel relative to the air, the ground's stop and the change
// of reference body.
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/free_flight.h"
#include "physics/gravity_integrator.h"
#include "physics/solar_system.h"
#include "physics/standard_atmosphere.h"
#include "physics_expect.h"
#include "reference_flight.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::ReferenceFlight;
using testing::VecNear;

constexpr double kStartMjd = 55197.25;
constexpr double kLowOrbit_m = kEarthMeanRadius_m + 400000.0;

// Flies frames of dt_s from a date as a host does: the bodies at each
// frame's start and end, the end kept as the next start; after each frame
// calls after(frame index, state, what the frame flew).
class Flight {
public:
    Flight(std::size_t ref, double mjd0, GravityModel model = {}) : ref_(ref), mjd0_(mjd0), model_(model) {}

    template <typename After>
    RelativeState Fly(RelativeState s, double dt_s, long frames, const FlightForces& forces, After after)
    {
        BodyStates start, end;
        BodyTurns turns;
        EXPECT_TRUE(sky_.MotionsAt(mjd0_, start, turns));
        for (long i = 0; i < frames; ++i) {
            EXPECT_TRUE(sky_.MotionsAt(mjd0_ + static_cast<double>(i + 1) * dt_s / kSecondsPerDay, end, turns));
            const FrameAbout frame = FrameAboutBody(model_, ref_, start, end, dt_s);
            const FrameFlown flown = FlyFrame(frame, forces, 0, s);
            if (!after(i, s, flown)) break;
            start = end;
        }
        return s;
    }

    RelativeState Fly(RelativeState s, double dt_s, long frames, const FlightForces& forces = {})
    {
        return Fly(s, dt_s, frames, forces, [](long, const RelativeState&, const FrameFlown&) { return true; });
    }

private:
    std::size_t ref_;
    double mjd0_;
    GravityModel model_;
    SolarSystem sky_;
};

// A circular orbit of radius r about Earth whose plane has the normal n.
RelativeState CircularOrbit(double r_m, const Vec3& normal)
{
    const Vec3 n = Unit(normal);
    const Vec3 x = Unit(Cross(n, Vec3{1, 0, 0.3}));
    const Vec3 v = Unit(Cross(n, x)) * std::sqrt(kEarthGM_m3_s2 / r_m);
    return RelativeState{x * r_m, v};
}

Vec3 EarthPoleAt(double mjd) { return Unit(-testing::BodyAt(kEarth, mjd).angvel_global_rad_s); }

TEST(FreeFlightTest, ADayOfLowOrbitKeepsToTheReferenceAtEveryFrameLength)
{
    // 400 km orbits in the ecliptic and in Earth's equator, a day at each
    // frame length, J2 on: within 1 m of the reference (the fifth-order
    // formulas at 2 s steps, whose own error is below a millimetre).  A
    // state rounded through heliocentric numbers (3e-5 m a frame) would be
    // metres off at 1/60 s; plain Runge-Kutta at 60 s without sub-steps
    // kilometres; a missing J2 or tide kilometres at every length.
    const struct {
        const char* plane;
        Vec3 normal;
    } planes[] = {{"ecliptic", Vec3{0, 1, 0}}, {"equator", EarthPoleAt(kStartMjd)}};
    const double dts[] = {1.0 / 60, 0.1, 1, 10, 60, 600};
    for (const auto& p : planes) {
        const RelativeState start = CircularOrbit(kLowOrbit_m, p.normal);
        ReferenceFlight reference(ReferenceFlight::About::kEarth, kStartMjd, true);
        const ReferenceFlight::State want = reference.Fly({start.pos_m, start.vel_m_s}, kSecondsPerDay, 2);
        // The reference's own error: twice its step moves it by 32 times that.
        const ReferenceFlight::State coarse = reference.Fly({start.pos_m, start.vel_m_s}, kSecondsPerDay, 4);
        ASSERT_LT(Norm(coarse.pos_m - want.pos_m), 1e-3) << p.plane;
        for (const double dt : dts) {
            Flight flight(kEarth, kStartMjd);
            const RelativeState got = flight.Fly(start, dt, std::lround(kSecondsPerDay / dt));
            const double err_m = Norm(got.pos_m - want.pos_m);
            EXPECT_LT(err_m, 1.0) << p.plane << ", dt " << dt;
            // The error no longer grows as the frame shortens (0.1 mm here).
            if (dt <= 1) {
                EXPECT_LT(err_m, 0.01) << p.plane << ", dt " << dt;
            }
        }
    }
}

TEST(FreeFlightTest, AVesselNearTheSunEarthL2PointKeepsToTheReferenceForThirtyDays)
{
    // 1.5 million km beyond Earth from the Sun, turning with Earth about
    // the Sun: outside Earth's sphere of influence (0.92 million km), so
    // flown about the Sun, where Earth's pull (1.8e-4 m/s^2) and the Sun's
    // own acceleration by Earth and the Moon (1.8e-8 m/s^2: 70 km in 30
    // days, were it left out) are both in the equations.
    const BodyState earth = testing::BodyAt(kEarth, kStartMjd);
    const double scale = 1 + 1.5e9 / Norm(earth.pos_global_m);
    const RelativeState start{earth.pos_global_m * scale, earth.vel_global_m_s * scale};
    constexpr double kDays = 30;
    ReferenceFlight reference(ReferenceFlight::About::kSun, kStartMjd, false);
    const ReferenceFlight::State want = reference.Fly({start.pos_m, start.vel_m_s}, kDays * kSecondsPerDay, 300);
    for (const double dt : {60.0, 600.0}) {
        Flight flight(kSun, kStartMjd);
        double nearest_m = HUGE_VAL;
        const auto outsideEarthsSphere = [&](long i, const RelativeState& s, const FrameFlown&) {
            const double mjd = kStartMjd + static_cast<double>(i + 1) * dt / kSecondsPerDay;
            nearest_m = std::fmin(nearest_m, Norm(s.pos_m - testing::BodyAt(kEarth, mjd).pos_global_m));
            return true;
        };
        const RelativeState got =
            flight.Fly(start, dt, std::lround(kDays * kSecondsPerDay / dt), FlightForces{}, outsideEarthsSphere);
        EXPECT_GT(nearest_m, kEarthSoiRadius_m) << "dt " << dt;
        EXPECT_LT(Norm(got.pos_m - want.pos_m), 1000.0) << "dt " << dt;
    }
}

TEST(FreeFlightTest, OblatenessTurnsTheNodeOfAnInclinedOrbitAtTheAnalyticRate)
{
    // A 400 km orbit inclined 51.6 deg to the equator, three days at 10 s:
    // the ascending node, where the orbit crosses the equator northward,
    // moves at -(3/2) n J2 (R/p)^2 cos i (about -5 deg a day; the Sun's and
    // the Moon's share is below 0.1 % of that).
    const double incl = 51.6 * kRadPerDeg;
    const Vec3 pole = EarthPoleAt(kStartMjd);
    const Vec3 x = Unit(Cross(pole, Vec3{1, 0, 0.3}));
    const Vec3 east = Unit(Cross(-pole, x));  // the way Earth turns at x (solar_system.h)
    const RelativeState start{
        x * kLowOrbit_m, (east * std::cos(incl) + pole * std::sin(incl)) * std::sqrt(kEarthGM_m3_s2 / kLowOrbit_m)};
    // The node's angle from x toward east, at each crossing (interpolated
    // between the frames' ends).
    std::vector<double> t_s, node_rad;
    RelativeState last = start;
    constexpr double dt = 10;
    const auto crossings = [&](long i, const RelativeState& s, const FrameFlown&) {
        const double z0 = Dot(last.pos_m, pole), z1 = Dot(s.pos_m, pole);
        if (z0 < 0 && z1 >= 0) {
            const double f = z0 / (z0 - z1);
            const Vec3 at = last.pos_m + (s.pos_m - last.pos_m) * f;
            double angle = std::atan2(Dot(at, east), Dot(at, x));
            if (!node_rad.empty()) angle += kTwoPi * std::round((node_rad.back() - angle) / kTwoPi);
            t_s.push_back((static_cast<double>(i) + f) * dt);
            node_rad.push_back(angle);
        }
        last = s;
        return true;
    };
    Flight(kEarth, kStartMjd).Fly(start, dt, std::lround(3 * kSecondsPerDay / dt), FlightForces{}, crossings);
    ASSERT_GE(t_s.size(), 40u);
    // The least-squares slope of the node's angle in time.
    double mt = 0, ma = 0;
    for (std::size_t j = 0; j < t_s.size(); ++j) mt += t_s[j], ma += node_rad[j];
    mt /= static_cast<double>(t_s.size());
    ma /= static_cast<double>(t_s.size());
    double stt = 0, sta = 0;
    for (std::size_t j = 0; j < t_s.size(); ++j)
        stt += (t_s[j] - mt) * (t_s[j] - mt), sta += (t_s[j] - mt) * (node_rad[j] - ma);
    const double rate = sta / stt;
    const double n = std::sqrt(kEarthGM_m3_s2 / (kLowOrbit_m * kLowOrbit_m * kLowOrbit_m));
    const double ratio = kEarthJ2Radius_m / kLowOrbit_m;
    const double analytic = -1.5 * n * kEarthJ2 * ratio * ratio * std::cos(incl);
    EXPECT_NEAR(rate / analytic, 1.0, 0.01) << "node rate " << rate / kRadPerDeg * kSecondsPerDay << " deg/day";

    // With oblateness off the node stays (within the tides' 0.01 deg a day).
    t_s.clear();
    node_rad.clear();
    last = start;
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    Flight(kEarth, kStartMjd, pointMasses).Fly(start, dt, std::lround(kSecondsPerDay / dt), FlightForces{}, crossings);
    ASSERT_GE(t_s.size(), 10u);
    EXPECT_LT(std::fabs(node_rad.back() - node_rad.front()), 0.01 * kRadPerDeg);
}

TEST(FreeFlightTest, WithOblatenessOffTheOrbitIsTheOneOfTheGlobalIntegrator)
{
    // Point masses only: the frames of 1 s (one sub-step each) follow the
    // orbit that StepPointMass gives from global states, to the rounding of
    // global positions; J2 on moves it by kilometres in two hours.
    const RelativeState start = CircularOrbit(kLowOrbit_m, Vec3{0.2, 1, 0.1});
    const BodyState earth0 = testing::BodyAt(kEarth, kStartMjd);
    PointMassState global{earth0.pos_global_m + start.pos_m, earth0.vel_global_m_s + start.vel_m_s};
    constexpr long kFrames = 7200;
    const auto mjdOf = [](long i) { return kStartMjd + static_cast<double>(i) / kSecondsPerDay; };
    for (long i = 0; i < kFrames; ++i) {
        // Each step from where the last one ended, to the bit: the global
        // state is taken apart by Earth at the same date.
        const BodyStates from = testing::StatesAt(mjdOf(i)), to = testing::StatesAt(mjdOf(i + 1));
        StepPointMass(StepBodies{from, MidStepPositions(from, to, 1), to}, 1, Vec3{}, 1000, global);
    }
    const Vec3 old_m = global.pos_global_m - testing::BodyAt(kEarth, mjdOf(kFrames)).pos_global_m;
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    EXPECT_TRUE(VecNear(Flight(kEarth, kStartMjd, pointMasses).Fly(start, 1, kFrames).pos_m, old_m, 0.01));
    EXPECT_GT(Norm(Flight(kEarth, kStartMjd).Fly(start, 1, kFrames).pos_m - old_m), 1000.0);
}

}  // namespace
}  // namespace vhost::phys
