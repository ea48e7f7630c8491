// A free vessel's frame: against the reference integration of the same
// forces (orbits at every frame length, a vessel near the Sun-Earth L2
// point), J2's turning of an orbit's node, the sub-step rule, drag that
// only slows a vessel relative to the air, the ground's stop and the change
// of reference body.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/free_flight.h"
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
            const FrameFlown flown = FlyFrame(frame, forces, Ground{ground_m}, s);
            if (changesReference) {
                const std::size_t now = DominantBodyOf(end, ref_, s.pos_m);
                if (now != ref_) s = ChangeReference(end, ref_, now, s);
                ref_ = now;
            }
            if (!after(i, s, flown)) break;
            start = end;
        }
        return s;
    }

    RelativeState Fly(RelativeState s, double dt_s, long frames, const FlightForces& forces = {})
    {
        return Fly(s, dt_s, frames, forces, [](long, const RelativeState&, const FrameFlown&) { return true; });
    }

    // The ground's distance from the centre (0: none).
    double ground_m = 0;
    // Whether the vessel changes its reference body where another body's
    // sphere of influence takes it (as a host does at a frame's end).
    bool changesReference = false;
    // The reference body the last flight ended about.
    std::size_t Ref() const { return ref_; }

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

TEST(FreeFlightTest, ADayOfLowLunarOrbitKeepsToTheReference)
{
    // 100 km above the Moon, inclined to its equator: the Moon's J2, Earth's
    // tide (2.6e-5 m/s^2, held over each sub-step) and the Sun's, within 1 m
    // of the reference at 1 s, 60 s and 600 s frames.
    const double r_m = kMoonMeanRadius_m + 100000;
    const Vec3 n = Unit(Vec3{0.3, 1, 0.2});
    const Vec3 x = Unit(Cross(n, Vec3{1, 0, 0}));
    const RelativeState start{x * r_m, Unit(Cross(n, x)) * std::sqrt(kMoonGM_m3_s2 / r_m)};
    ReferenceFlight reference(ReferenceFlight::About::kMoon, kStartMjd, true);
    const ReferenceFlight::State want = reference.Fly({start.pos_m, start.vel_m_s}, kSecondsPerDay, 2);
    for (const double dt : {1.0, 60.0, 600.0}) {
        Flight flight(kMoon, kStartMjd);
        const RelativeState got = flight.Fly(start, dt, std::lround(kSecondsPerDay / dt));
        EXPECT_LT(Norm(got.pos_m - want.pos_m), 1.0) << "dt " << dt;
    }
    // Without the Moon's J2 (which moves it by kilometres in a day).
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    EXPECT_GT(Norm(Flight(kMoon, kStartMjd, pointMasses).Fly(start, 60, 1440).pos_m - want.pos_m), 1000.0);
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
        // 0.08 m at 60 s, 8 m at 600 s; the tide taken where the vessel
        // would be without the Sun's pull in the frame's middle, 260 m.
        EXPECT_LT(Norm(got.pos_m - want.pos_m), 50.0) << "dt " << dt;
    }
}

TEST(FreeFlightTest, AVesselEnteringTheMoonsSphereFliesOnAsIfAboutEarth)
{
    // From 100,000 km beyond the Moon's sphere toward a point 20,000 km from
    // its centre at 1 km/s relative to it, two days at 60 s frames: about
    // Earth, then about the Moon from the sphere's edge on (point masses, so
    // that the equations about either body are the same motion).
    // Taken about Earth at the end it is where the reference flown about
    // Earth throughout puts it, but for what the ephemerides' Moon departs
    // from the equations' (a few 1e-7 m/s^2, gravity_field.h: 1.2 km here,
    // within the 0.5 x 1e-6 m/s^2 x T^2 of the time T about the Moon).  Left
    // about Earth, the vessel is within 10 m of the reference.
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const Vec3 moon = sky[kMoon].pos_global_m - sky[kEarth].pos_global_m;
    const Vec3 moonVel = sky[kMoon].vel_global_m_s - sky[kEarth].vel_global_m_s;
    const Vec3 side = Unit(Cross(moon, Vec3{0, 1, 0}));
    const Vec3 from = side * (kMoonSoiRadius_m + 1e8), toward = Unit(side * 2e7 - from);
    const RelativeState start{moon + from, moonVel + toward * 1000};
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    constexpr long kFrames = 2 * 1440;
    ReferenceFlight reference(ReferenceFlight::About::kEarth, kStartMjd, false);
    const ReferenceFlight::State want = reference.Fly({start.pos_m, start.vel_m_s}, kFrames * 60.0, 2);

    Flight flight(kEarth, kStartMjd, pointMasses);
    flight.changesReference = true;
    double aboutMoon_s = 0;
    const auto visits = [&](long, const RelativeState&, const FrameFlown&) {
        if (flight.Ref() == kMoon) aboutMoon_s += 60;
        return true;
    };
    RelativeState got = flight.Fly(start, 60, kFrames, FlightForces{}, visits);
    if (flight.Ref() != kEarth)
        got =
            ChangeReference(testing::StatesAt(kStartMjd + kFrames * 60.0 / kSecondsPerDay), flight.Ref(), kEarth, got);
    EXPECT_GT(aboutMoon_s, 0.5 * kSecondsPerDay);
    EXPECT_LT(Norm(got.pos_m - want.pos_m), 0.5 * 1e-6 * aboutMoon_s * aboutMoon_s);

    const RelativeState aboutEarth = Flight(kEarth, kStartMjd, pointMasses).Fly(start, 60, kFrames);
    EXPECT_LT(Norm(aboutEarth.pos_m - want.pos_m), 10.0);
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

TEST(FreeFlightTest, WithOblatenessOffTheOrbitIsThePointMassesOne)
{
    // Point masses only: a day of 1 s frames follows the reference flown
    // without J2 (the orbit of the point masses, as before oblateness); J2
    // on moves it by some 1,000 km in that day.
    const RelativeState start = CircularOrbit(kLowOrbit_m, Vec3{0.2, 1, 0.1});
    ReferenceFlight reference(ReferenceFlight::About::kEarth, kStartMjd, false);
    const ReferenceFlight::State want = reference.Fly({start.pos_m, start.vel_m_s}, kSecondsPerDay, 2);
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    const long frames = std::lround(kSecondsPerDay);
    EXPECT_LT(Norm(Flight(kEarth, kStartMjd, pointMasses).Fly(start, 1, frames).pos_m - want.pos_m), 0.01);
    EXPECT_GT(Norm(Flight(kEarth, kStartMjd).Fly(start, 1, frames).pos_m - want.pos_m), 1e5);
}

// A frame about Earth from the start date (no bodies move in a frame of
// 0 s), with the bodies' states it keeps by address.
struct EarthFrame {
    explicit EarthFrame(double dt_s)
        : start(testing::StatesAt(kStartMjd)), end(testing::StatesAt(kStartMjd + dt_s / kSecondsPerDay))
    {
        SetFrameAbout(frame, GravityModel{}, kEarth, start, end, dt_s);
    }
    BodyStates start, end;
    FrameAbout frame;
};

TEST(FreeFlightTest, SubStepsAreAFractionOfTheOrbitsTimeScaleAndOfTheDragTimeConstant)
{
    // A 400 km orbit's circular period is 5,545 s: sub-steps of at most
    // 5.545 s; in air, a fifth of the drag time constant 1 / rate.
    const RelativeState leo = CircularOrbit(kLowOrbit_m, Vec3{0, 1, 0});
    const double nan = std::nan("");
    const struct {
        const char* what;
        double dt_s;
        RelativeState state;
        double dragRate_per_s;
        int subSteps;
    } cases[] = {
        {"low orbit, 1/60 s", 1.0 / 60, leo, 0, 1},
        {"low orbit, 1 s", 1, leo, 0, 1},
        {"low orbit, 5.5 s", 5.5, leo, 0, 1},
        {"low orbit, 10 s", 10, leo, 0, 2},
        {"low orbit, 60 s", 60, leo, 0, 11},
        {"low orbit, 600 s", 600, leo, 0, 109},
        {"in air, tau 0.1 s, 1/60 s", 1.0 / 60, leo, 10, 1},
        {"in air, tau 0.01 s, 1/60 s", 1.0 / 60, leo, 100, 9},
        {"in air, tau 0.01 s, 10 s", 10, leo, 100, 5000},
        {"in air too dense for the mass", 10, leo, 1e9, kMaxSubSteps},
        {"at Earth's centre", 1, RelativeState{}, 0, kMaxSubSteps},
        {"not a number", 10, RelativeState{Vec3{nan, 0, 0}, Vec3{}}, 0, 1},
        {"a frame of 0 s", 0, leo, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubStepCount(EarthFrame(c.dt_s).frame, c.state, c.dragRate_per_s), c.subSteps) << c.what;

    // Near another body a ten-thousandth of its period there counts too
    // (its tide is held over a sub-step): just outside the Moon's sphere,
    // 67,000 km from its centre (period 1.556e6 s), a 600 s frame about
    // Earth flies 4.
    const EarthFrame at(600);
    const FrameAbout& frame = at.frame;
    ASSERT_EQ(frame.middle.others[1].body, kMoon);
    const RelativeState nearMoon{frame.middle.others[1].offset_m + Vec3{6.7e7, 0, 0}, Vec3{}};
    EXPECT_EQ(SubStepCount(frame, nearMoon, 0), 4);
}

TEST(FreeFlightTest, TheFirstSubStepsChoiceIsTheRulesWhereverTheFrameStarts)
{
    // FlyFrame's first choice tests the frame's one-sub-step bounds before
    // the rule's distances; it gives the rule's count for every state:
    // low orbits at their bounds' edge, in thick air, near the Moon, at the
    // centre, not a number.
    const double nan = std::nan("");
    for (const double dt : {1.0 / 60, 1.0, 5.5, 5.6, 60.0, 600.0}) {
        const EarthFrame at(dt);
        const FrameAbout& frame = at.frame;
        const Vec3 moon = frame.middle.others[1].offset_m;
        const double edge_m = std::cbrt(dt * dt * kEarthGM_m3_s2 / std::pow(kOrbitFraction * kTwoPi, 2));
        const RelativeState states[] = {
            CircularOrbit(kLowOrbit_m, Vec3{0, 1, 0}),
            RelativeState{Vec3{edge_m * (1 - 1e-6), 0, 0}, Vec3{}},
            RelativeState{Vec3{edge_m * (1 + 1e-6), 0, 0}, Vec3{}},
            RelativeState{Vec3{edge_m * 1.002, 0, 0}, Vec3{}},
            RelativeState{moon * 0.5, Vec3{}},
            RelativeState{moon * 0.9, Vec3{}},
            RelativeState{moon + Vec3{7e7, 0, 0}, Vec3{}},
            RelativeState{},
            RelativeState{Vec3{nan, 0, 0}, Vec3{}},
        };
        for (const RelativeState& s : states) {
            for (const double rate : {0.0, 0.2 / dt * 0.998, 0.2 / dt * 1.001, 1e3}) {
                EXPECT_EQ(FirstSubSteps(frame, s, Norm(s.pos_m), rate), SubStepCount(frame, s, rate))
                    << "dt " << dt << ", r " << Norm(s.pos_m) << ", rate " << rate;
            }
        }
    }
}

TEST(FreeFlightTest, TheDragAreaBlendsTheCoefficientsAlongTheFlow)
{
    // CdA = cw_z u_z^2 A_z + cw_x u_x^2 A_x + cw_y u_y^2 A_y for the unit
    // airspeed u in vessel axes, cw_z the +z coefficient when u_z > 0.
    DragParameters drag;
    drag.cwZPos = 0.09;
    drag.cwZNeg = 0.5;
    drag.cwX = 2;
    drag.cwY = 1.4;
    drag.crossSections_m2 = Vec3{3, 4, 1.8};
    const struct {
        const char* what;
        Vec3 airspeed;
        double cda_m2;
    } cases[] = {
        {"nose first (+z)", {0, 0, 50}, 0.09 * 1.8},
        {"tail first (-z)", {0, 0, -50}, 0.5 * 1.8},
        {"sideways (+x)", {20, 0, 0}, 2 * 3},
        {"falling flat (-y)", {0, -20, 0}, 1.4 * 4},
        {"45 deg between +z and +x", {10, 0, 10}, 0.5 * 0.09 * 1.8 + 0.5 * 2 * 3},
        {"no airflow", {0, 0, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(DragArea_m2(c.airspeed, drag), c.cda_m2, 1e-12) << c.what;
}

TEST(FreeFlightTest, TheDragStepOnlyShortensTheAirspeed)
{
    // u / (1 + k |u| s): the direction kept, the length never grown, however
    // large k s; no drag, a negative factor or time, and no airspeed leave it.
    const Vec3 u{300, -40, 12};
    const struct {
        double k_per_m, s_s, factor;
    } cases[] = {
        {0, 1, 1}, {1e-3, 1, 1 / (1 + 1e-3 * Norm(u))}, {1e3, 1e3, 1 / (1 + 1e6 * Norm(u))}, {-1, 1, 1}, {1, -1, 1},
    };
    for (const auto& c : cases) {
        const Vec3 got = DecayedAirspeed_m_s(u, c.k_per_m, c.s_s);
        EXPECT_TRUE(VecNear(got, u * c.factor, 1e-12 * Norm(u))) << "k " << c.k_per_m << ", s " << c.s_s;
        EXPECT_LE(Norm(got), Norm(u));
        EXPECT_GT(Dot(got, u), 0);
    }
    EXPECT_TRUE(VecNear(DecayedAirspeed_m_s(Vec3{}, 1, 1), Vec3{}, 0));
    // Two half steps are one whole step.
    const Vec3 halves = DecayedAirspeed_m_s(DecayedAirspeed_m_s(u, 2e-3, 0.5), 2e-3, 0.5);
    EXPECT_TRUE(VecNear(halves, DecayedAirspeed_m_s(u, 2e-3, 1), 1e-12));
}

// The bay cover: 1 kg, its drag coefficients and cross sections.
DragParameters CoverDrag()
{
    DragParameters d;
    d.cwZPos = d.cwZNeg = 0.09;
    d.cwX = 2;
    d.cwY = 1.4;
    d.crossSections_m2 = Vec3{0.6, 0.6, 0.27};
    return d;
}

TEST(FreeFlightTest, ACoverLetGoAtRestAboveTheEquatorComesDownAndTheAirNeverSpeedsItUp)
{
    // 1 km above the equator at rest (the air moves past at 465 m/s; the
    // drag time constant is about 0.1 s): at every frame length the
    // airspeed falls to the terminal speed, never rising above the larger
    // of the last frame's and the terminal speed where it is now (the
    // air alone cannot speed it up; gravity can only bring it to that
    // speed), and the cover reaches the ground.  Drag held from the frame's
    // start overshoots and grows without bound at 0.1 s.
    const DragParameters drag = CoverDrag();
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const Vec3 pole = Unit(-sky[kEarth].angvel_global_rad_s);
    const Vec3 up = Unit(Cross(pole, Vec3{1, 0, 0.3}));
    const RelativeState start{up * (kEarthMeanRadius_m + 1000), Vec3{}};
    // The terminal speed of the smallest CdA (0.09 x 0.27 m^2) and the
    // full pull of gravity: no terminal speed is larger.
    const auto terminal = [](const RelativeState& s) {
        const double r = Norm(s.pos_m);
        const double k = StandardDensity1976_kg_m3(r - kEarthMeanRadius_m) * 0.09 * 0.27 / 2;
        return std::sqrt(kEarthGM_m3_s2 / (r * r) / k);
    };
    const auto airspeed = [&](const RelativeState& s) {
        return Norm(s.vel_m_s - Cross(sky[kEarth].angvel_global_rad_s, s.pos_m));
    };
    FlightForces forces;
    forces.mass_kg = 1;
    forces.drag = &drag;
    for (const double dt : {0.1, 1.0, 10.0}) {
        SolarSystem solar;
        BodyStates from = sky, to;
        BodyTurns turns;
        RelativeState s = start;
        double last = airspeed(s), t = 0;
        bool down = false;
        for (long i = 0; !down && t < 600; ++i) {
            ASSERT_TRUE(solar.MotionsAt(kStartMjd + static_cast<double>(i + 1) * dt / kSecondsPerDay, to, turns));
            const FrameFlown flown =
                FlyFrame(FrameAboutBody(GravityModel{}, kEarth, from, to, dt), forces, Ground{kEarthMeanRadius_m}, s);
            from = to;
            t += flown.flown_s;
            down = flown.reachedGround;
            const double now = airspeed(s);
            ASSERT_LE(now, std::fmax(last, terminal(s)) * (1 + 1e-9)) << "dt " << dt << ", t " << t << " s";
            EXPECT_NEAR(Norm(flown.airspeed_m_s), now, 1e-9 * now);
            last = now;
        }
        EXPECT_TRUE(down) << "dt " << dt;
        EXPECT_LT(last, terminal(s)) << "dt " << dt;
        // Falling at some 8 m/s through the last kilometre (about 2 min).
        EXPECT_GT(t, 60) << "dt " << dt;
        EXPECT_LT(t, 180) << "dt " << dt;
    }
}

TEST(FreeFlightTest, AFallingStageReachesTheGroundAtTheSameTimeAtEveryFrameLength)
{
    // The spent stage (92.5 kg, its drag) from 150 km at 6.5 km/s eastward
    // (short of an orbit's 7.8 km/s): falls back through the air, reaching
    // the ground after 843 s at 0.1 s frames, 841 s at 10 s and 60 s (their
    // sub-steps near the ground a fifth of the drag time constant, 0.3 s).
    DragParameters drag;
    drag.cwZPos = drag.cwZNeg = 0.09;
    drag.cwX = 2;
    drag.cwY = 1.4;
    drag.crossSections_m2 = Vec3{3, 3, 1.8};
    FlightForces forces;
    forces.mass_kg = 92.478;
    forces.drag = &drag;
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const Vec3 pole = Unit(-sky[kEarth].angvel_global_rad_s);
    const Vec3 up = Unit(Cross(pole, Vec3{1, 0, 0.3})), east = Unit(Cross(-pole, up));
    const RelativeState start{up * (kEarthMeanRadius_m + 150000), east * 6500};
    double ground_s[3] = {};
    const double dts[3] = {0.1, 10, 60};
    for (int j = 0; j < 3; ++j) {
        double t = 0;
        const auto untilGround = [&](long, const RelativeState&, const FrameFlown& f) {
            t += f.flown_s;
            return !f.reachedGround;
        };
        Flight flight(kEarth, kStartMjd);
        flight.ground_m = kEarthMeanRadius_m;
        flight.Fly(start, dts[j], std::lround(4000 / dts[j]), forces, untilGround);
        ground_s[j] = t;
    }
    EXPECT_GT(ground_s[0], 600);
    EXPECT_LT(ground_s[0], 3000);
    EXPECT_NEAR(ground_s[1], ground_s[0], 0.005 * ground_s[0]);
    EXPECT_NEAR(ground_s[2], ground_s[0], 0.005 * ground_s[0]);
}

TEST(FreeFlightTest, AFrameStopsAtTheGroundAfterTheSubStepThatReachesIt)
{
    // Dropped from 100 m without air: the ground in 4.5 s.  A 10 s frame
    // (two sub-steps of 5 s) stops after its first, below the ground;
    // without a ground it flies on.
    const EarthFrame at(10);
    const FrameAbout& frame = at.frame;
    const RelativeState above{Vec3{kEarthMeanRadius_m + 100, 0, 0}, Vec3{}};
    RelativeState s = above;
    const FrameFlown flown = FlyFrame(frame, FlightForces{}, Ground{kEarthMeanRadius_m}, s);
    EXPECT_TRUE(flown.reachedGround);
    EXPECT_EQ(flown.subSteps, 1);
    EXPECT_DOUBLE_EQ(flown.flown_s, 5);
    EXPECT_LT(Norm(s.pos_m), kEarthMeanRadius_m);
    RelativeState free = above;
    const FrameFlown on = FlyFrame(frame, FlightForces{}, Ground{}, free);
    EXPECT_FALSE(on.reachedGround);
    EXPECT_EQ(on.subSteps, 2);
    EXPECT_DOUBLE_EQ(on.flown_s, 10);
}

TEST(FreeFlightTest, ThrustAddsItsAccelerationOverTheFrame)
{
    // 500 N on 500 kg for a 10 s frame: 50 m and 10 m/s more than coasting;
    // no mass, no thrust.
    const EarthFrame at(10);
    const FrameAbout& frame = at.frame;
    const RelativeState start = CircularOrbit(kLowOrbit_m, Vec3{0, 1, 0});
    RelativeState coasting = start, pushed = start, massless = start;
    FlightForces none, push, noMass;
    none.mass_kg = push.mass_kg = 500;
    push.force_global_n = noMass.force_global_n = Vec3{0, 0, 500};
    FlyFrame(frame, none, Ground{}, coasting);
    FlyFrame(frame, push, Ground{}, pushed);
    FlyFrame(frame, noMass, Ground{}, massless);
    EXPECT_TRUE(VecNear(pushed.pos_m - coasting.pos_m, Vec3{0, 0, 50}, 0.01));
    EXPECT_TRUE(VecNear(pushed.vel_m_s - coasting.vel_m_s, Vec3{0, 0, 10}, 1e-3));
    EXPECT_TRUE(VecNear(massless.pos_m, coasting.pos_m, 0));
}

TEST(FreeFlightTest, AFrameGivenTheLastFramesAirFliesAsOneThatFindsItItself)
{
    // A falling stage's frames, each given the air the last one found at
    // its end (DensityAt's sample), against the same frames without it: the
    // same states to the bit.  A sample of another place is not taken.
    DragParameters drag = CoverDrag();
    FlightForces forces;
    forces.mass_kg = 50;
    forces.drag = &drag;
    const Vec3 up = Unit(Vec3{0.3, 0.1, 1});
    RelativeState given{up * (kEarthMeanRadius_m + 120000), Vec3{-7000 * up.z, 0, 7000 * up.x}};
    RelativeState found = given;
    AirSample last;
    for (int i = 0; i < 600; ++i) {
        const EarthFrame at(1);
        const FrameAbout& frame = at.frame;
        const FrameFlown a = FlyFrame(frame, forces, Ground{}, given, last);
        const FrameFlown b = FlyFrame(frame, forces, Ground{}, found);
        ASSERT_TRUE(a.endAir.known) << i;
        ASSERT_TRUE(SameBits(given.pos_m, found.pos_m) && SameBits(given.vel_m_s, found.vel_m_s)) << i;
        ASSERT_EQ(a.density_kg_m3, b.density_kg_m3) << i;
        last = a.endAir;
    }
    AirSample elsewhere = last;
    elsewhere.pos_m.x += 1000;
    elsewhere.density_kg_m3 = 1;
    EXPECT_EQ(DensityAt(given.pos_m, last), StandardDensity1976_kg_m3(Norm(given.pos_m) - kEarthMeanRadius_m));
    EXPECT_EQ(DensityAt(given.pos_m, elsewhere), last.density_kg_m3);
}

TEST(FreeFlightTest, ChangingTheReferenceBodyKeepsThePlaceInSpace)
{
    // A state about Earth taken about the Moon and back: the same global
    // place (to the rounding of the bodies' 1 au positions, 3e-5 m) and the
    // same state (to the rounding of the Moon's 3.8e8 m offset).
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const RelativeState aboutEarth{sky[kMoon].pos_global_m - sky[kEarth].pos_global_m + Vec3{3e7, 1e6, -2e6},
                                   sky[kMoon].vel_global_m_s - sky[kEarth].vel_global_m_s + Vec3{10, 700, 5}};
    const RelativeState aboutMoon = ChangeReference(sky, kEarth, kMoon, aboutEarth);
    EXPECT_TRUE(VecNear(aboutMoon.pos_m, Vec3{3e7, 1e6, -2e6}, 1e-4));
    EXPECT_TRUE(VecNear(aboutMoon.vel_m_s, Vec3{10, 700, 5}, 1e-9));
    EXPECT_TRUE(VecNear(sky[kMoon].pos_global_m + aboutMoon.pos_m, sky[kEarth].pos_global_m + aboutEarth.pos_m, 1e-4));
    const RelativeState back = ChangeReference(sky, kMoon, kEarth, aboutMoon);
    EXPECT_TRUE(VecNear(back.pos_m, aboutEarth.pos_m, 1e-7));
    EXPECT_TRUE(VecNear(back.vel_m_s, aboutEarth.vel_m_s, 1e-12));
    // The Sun stands at the origin: about it a state is the global one.
    const RelativeState aboutSun = ChangeReference(sky, kEarth, kSun, aboutEarth);
    EXPECT_TRUE(VecNear(aboutSun.pos_m, sky[kEarth].pos_global_m + aboutEarth.pos_m, 0));
}

TEST(FreeFlightTest, TheDominantBodyOfARelativePointIsTheOneOfItsGlobalPoint)
{
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const Vec3 side = Unit(Cross(sky[kMoon].pos_global_m - sky[kEarth].pos_global_m, Vec3{0, 1, 0}));
    const Vec3 points[] = {
        sky[kEarth].pos_global_m + side * 7e6,
        sky[kMoon].pos_global_m + side * (kMoonSoiRadius_m - 1e3),
        sky[kMoon].pos_global_m + side * (kMoonSoiRadius_m + 1e3),
        sky[kEarth].pos_global_m - side * (kEarthSoiRadius_m - 1e3),
        sky[kEarth].pos_global_m - side * (kEarthSoiRadius_m + 1e3),
        Vec3{1e10, 0, 0},
    };
    for (std::size_t ref = 0; ref < kBodyCount; ++ref) {
        for (const Vec3& p : points)
            EXPECT_EQ(DominantBodyOf(sky, ref, p - sky[ref].pos_global_m), FindDominantBody(sky, p)) << "about " << ref;
    }
}

}  // namespace
}  // namespace vhost::phys
