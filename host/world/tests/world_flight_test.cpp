// world_flight_test.cpp - the World flying vessels in its solar system, in
// the left-handed J2000 ecliptic frame: low orbits in the ecliptic and in
// Earth's equator, a vessel standing on the turning Earth, a vessel dropped
// from 1 km touching down (on its centre, on long legs), a burn, a child
// grappled by a turning parent and released again, and the dynamic pressure
// in Earth's air.
//
// The expected values come from the physics written out here (published
// constants, the rocket equation, rigid rotation, the documented air model),
// never from the host's own helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "host_fixture.h"
#include "physics/tests/reference_flight.h"
#include "world/status_record.h"

namespace host_tests {
namespace {

using Lines = std::vector<std::string>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
// Earth: gravitational parameter (IERS Conventions 2010), the mean radius the
// modules' horizon test uses, the rate of the Earth rotation angle (IERS
// Conventions 2010: 1.00273781191135448 turns per day) and the mean
// obliquity at J2000 (84381.406 arcseconds).
constexpr double kEarthGM_m3_s2 = 3.986004418e14;
constexpr double kEarthRadius_m = 6371010;
constexpr double kSiderealDay_s = 86400 / 1.00273781191135448;
constexpr double kObliquity_rad = 84381.406 / 3600 * kDeg;
// The documented air model: the U.S. Standard Atmosphere, 1976, above the
// mean radius; its Table I densities at the heights the tests fly at, none
// above 1000 km.
struct TabulatedAir {
    double alt_m, density_kg_m3;
};
constexpr TabulatedAir kStandardAir[] = {
    {500, 1.1673}, {10000, 4.1351e-1}, {60000, 3.0968e-4}, {400000, 2.803e-12}, {1001000, 0},
};
double StandardDensity(double alt_m)
{
    for (const TabulatedAir& a : kStandardAir)
        if (a.alt_m == alt_m) return a.density_kg_m3;
    ADD_FAILURE() << "no tabulated density at " << alt_m << " m";
    return 0;
}

// The World's vectors as the interface's, for the helpers below.
VECTOR3 V(const vhost::Vec3& v) { return vhost::ToVECTOR3(v); }

double Dot(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b)
{
    return _V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
double Length(const VECTOR3& a) { return std::sqrt(Dot(a, a)); }
VECTOR3 Scaled(const VECTOR3& a, double s) { return _V(a.x * s, a.y * s, a.z * s); }
VECTOR3 Minus(const VECTOR3& a, const VECTOR3& b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }
VECTOR3 Plus(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }

// The global frame: +x the equinox, +y the ecliptic north pole, +z
// ecliptic longitude 90 deg (left-handed).  Earth's north pole at J2000.0,
// by hand: in the equatorial frame (0, 0, 1); in right-handed ecliptic axes
// (0, sin e, cos e); swapping the last two, (0, cos e, sin e).  (Nutation
// moves the true pole by up to 5e-5 rad from it.)
VECTOR3 EarthAxisJ2000() { return _V(0, std::cos(kObliquity_rad), std::sin(kObliquity_rad)); }
// The equator's eastward direction at the equinox (right ascension 90 deg):
// equatorial (0, 1, 0), right-handed ecliptic (0, cos e, -sin e), global
// (0, -sin e, cos e).
VECTOR3 EquatorEastAtEquinoxJ2000() { return _V(0, -std::sin(kObliquity_rad), std::cos(kObliquity_rad)); }
double EarthSpin_rad_s() { return 2 * kPi / kSiderealDay_s; }

// The angle from a to b about the axis n (unit), counter-clockwise seen from
// the tip of n (eastward about a north pole).  In left-handed axes the
// component cross product b x a, not a x b, points along n for that sense.
double AngleEastward(const VECTOR3& n, const VECTOR3& a, const VECTOR3& b)
{
    const VECTOR3 pa = Minus(a, Scaled(n, Dot(a, n)));
    const VECTOR3 pb = Minus(b, Scaled(n, Dot(b, n)));
    return std::atan2(Dot(Cross(pb, pa), n), Dot(pa, pb));
}

double Wrapped(double angle_rad) { return std::remainder(angle_rad, 2 * kPi); }

std::string Line(const char* key, const VECTOR3& v)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %.9f %.9f %.9f", key, v.x, v.y, v.z);
    return buf;
}

void ExpectNear(const VECTOR3& got, const VECTOR3& want, double tol, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class FlightTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        world->EnableSolarSystem();
        world->Log().SetRecording(false);
        earth = world->Calls().oapiGetGbodyByName("Earth");
        ASSERT_NE(earth, nullptr);
    }

    OBJHANDLE Load(const std::string& name, const Lines& lines)
    {
        OBJHANDLE h = world->LoadVessel(name, "Probe", lines);
        EXPECT_NE(h, nullptr) << world->LastError();
        if (h) {
            EXPECT_EQ(world->Record(h).unparsed, Lines{}) << name;
        }
        return h;
    }

    void Fly(double dt_s, int steps)
    {
        for (int i = 0; i < steps; ++i) world->Step(dt_s);
    }

    vhost::VesselRecord& Rec(OBJHANDLE h) { return world->Record(h); }
    // A vessel's motion now (a landed vessel's from its place on the body).
    vhost::phys::VesselMotion Mo(OBJHANDLE h) { return world->Motion(h); }
    // Earth's north pole as the World flies it (its body +y axis).
    VECTOR3 EarthPole() { return V(world->BodyRecord(earth).rot.Column(1)); }
    // Longitude and latitude on Earth of a vessel, as oapiGlobalToEqu gives them.
    void Place(OBJHANDLE v, double& lng, double& lat, double& rad)
    {
        VECTOR3 pos;
        world->Calls().oapiGetGlobalPos(v, &pos);
        world->Calls().oapiGlobalToEqu(earth, pos, &lng, &lat, &rad);
    }

    OBJHANDLE earth = nullptr;
};

TEST_F(FlightTest, TheWorldStartsAtJ2000WithEarthsPoleWhereTheFrameSaysItIs)
{
    EXPECT_EQ(world->MJD(), 51544.5);
    ExpectNear(EarthPole(), EarthAxisJ2000(), 1e-4, "pole");
    // The equinox direction lies in the equator (on it up to the nutation).
    EXPECT_NEAR(Dot(EarthPole(), _V(1, 0, 0)), 0, 1e-4);
}

TEST_F(FlightTest, ALowCircularOrbitInTheEclipticKeepsItsRadiusForADay)
{
    // The README's ecliptic example: 400 km up on the equinox line, moving
    // toward ecliptic longitude 90 deg (+z), the way Earth goes round the Sun;
    // point masses (Earth's J2 turns the orbit by degrees a day, below).
    world->SetOblateness(false);
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    OBJHANDLE sat = Load("Sat", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)), Line("RVEL", _V(0, 0, v0))});
    double worst = 0, worstOut = 0;
    for (int i = 0; i < 86400; ++i) {
        world->Step(1.0);
        worst = std::fmax(worst, std::fabs(Length(V(Mo(sat).pos_rel_m)) - r0) / r0);
        worstOut = std::fmax(worstOut, std::fabs(Mo(sat).pos_rel_m.y));
    }
    // The requirement: the radius stays within 0.1 % of r0 at every step.
    EXPECT_LT(worst, 1e-3);
    EXPECT_EQ(world->Calls().GetSurfaceRef(sat), earth);
    EXPECT_NEAR(Length(V(Mo(sat).vel_rel_m_s)), v0, v0 * 1e-3);
    // And it went round at the circular rate n = sqrt(GM / r0^3): 15.6 turns,
    // its ecliptic longitude atan2(z, x) growing, ending within 1e-4 rad
    // (700 m) of where the rate puts it (the Sun's and the Moon's tides move
    // it by about 1e-5 rad).
    const double n = std::sqrt(kEarthGM_m3_s2 / (r0 * r0 * r0));
    const VECTOR3 p = V(Mo(sat).pos_rel_m);
    EXPECT_NEAR(Wrapped(std::atan2(p.z, p.x) - n * world->SimTime()), 0.0, 1e-4);
    // It stays in the ecliptic plane (y = 0) but for the Moon's and the
    // Sun's pull (tens of metres in a day).
    EXPECT_LT(worstOut, 100.0);
}

TEST_F(FlightTest, ADayOfLowOrbitKeepsToTheReferenceAtEveryStepLength)
{
    // The World's steps as vessel-host flies them, a day of a 400 km orbit
    // in the ecliptic and one in Earth's equator at 1/60 s to 600 s steps,
    // Earth's J2 on: each ends within 1 m of a reference integration of the
    // same forces written apart (physics/tests/reference_flight.h: the
    // fifth-order formulas at 2 s, every force at every stage).  Rounded
    // through heliocentric numbers at every step, as the World once did,
    // the orbit was 2 to 6 m off at 1/60 s; plain Runge-Kutta at 60 s
    // without sub-steps, kilometres.
    using vhost::phys::testing::ReferenceFlight;
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    const struct {
        const char* plane;
        VECTOR3 vel;
    } planes[] = {{"ecliptic", _V(0, 0, v0)}, {"equator", Scaled(EquatorEastAtEquinoxJ2000(), v0)}};
    const double dts[] = {1.0 / 60, 0.1, 1, 10, 60, 600};
    for (const auto& p : planes) {
        ReferenceFlight reference(ReferenceFlight::About::kEarth, world->MJD(), true);
        const ReferenceFlight::State want = reference.Fly({vhost::Vec3{r0, 0, 0}, vhost::ToVec3(p.vel)}, 86400, 2);
        for (const double dt : dts) {
            SCOPED_TRACE(std::string(p.plane) + ", dt " + std::to_string(dt));
            auto fresh = std::make_unique<vhost::World>(root_.string());
            fresh->RegisterClass("Probe", &MakeVessel<Probe>, &DeleteVessel);
            fresh->Log().SetRecording(false);
            fresh->EnableSolarSystem();
            const OBJHANDLE sat = fresh->LoadVessel(
                "Sat", "Probe", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)), Line("RVEL", p.vel)});
            ASSERT_NE(sat, nullptr) << fresh->LastError();
            const long steps = std::lround(86400 / dt);
            for (long i = 0; i < steps; ++i) fresh->Step(dt);
            ASSERT_EQ(fresh->Calls().GetSurfaceRef(sat), fresh->Calls().oapiGetGbodyByName("Earth"));
            const vhost::Vec3 d = fresh->Motion(sat).pos_rel_m - want.pos_m;
            EXPECT_LT(std::sqrt(vhost::phys::Dot(d, d)), 1.0);
        }
    }
}

TEST_F(FlightTest, ACircularOrbitInEarthsEquatorStaysOverTheEquator)
{
    // The README's equatorial example: 400 km up on the equinox line (which
    // lies in the equator), moving east along the equator; point masses.
    world->SetOblateness(false);
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    OBJHANDLE sat = Load("Sat", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)),
                                 Line("RVEL", Scaled(EquatorEastAtEquinoxJ2000(), v0))});
    double lng0, lat, rad;
    Place(sat, lng0, lat, rad);
    double worstAlt = 0, worstLat = 0;
    double lng1 = 0;
    for (int i = 0; i < 8640; ++i) {
        world->Step(10.0);
        double lng;
        Place(sat, lng, lat, rad);
        if (i == 99) lng1 = lng;
        worstAlt = std::fmax(worstAlt, std::fabs(world->Calls().GetAltitude(sat) - 400e3));
        worstLat = std::fmax(worstLat, std::fabs(lat));
    }
    // A day later: at 400 km to 0.1 % of the radius, over the equator to
    // the pole's nutation and the tides (1e-4 rad, 0.006 deg).
    EXPECT_LT(worstAlt, 1e-3 * r0);
    EXPECT_LT(worstLat, 1e-4);
    // Its longitude grows at the orbit's rate less Earth's: eastward, faster
    // than the ground turns below it.
    const double n = std::sqrt(kEarthGM_m3_s2 / (r0 * r0 * r0));
    EXPECT_NEAR(Wrapped(lng1 - lng0), (n - EarthSpin_rad_s()) * 1000, 1e-4);
}

TEST_F(FlightTest, ALandedVesselStandsStillOnTheTurningEarth)
{
    // Touchdown points 2 m below the reference point: it stands 2 m up.
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    OBJHANDLE a = Load("A", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    OBJHANDLE b = Load("B", {"STATUS Landed Earth", "POS 31 45", "HEADING 90"});
    const VECTOR3 n = EarthPole();
    const double w = EarthSpin_rad_s();

    // Longitude grows toward the east, the way the surface turns.
    EXPECT_NEAR(AngleEastward(n, V(Mo(a).pos_rel_m), V(Mo(b).pos_rel_m)), 1 * kDeg, 1e-9);
    double lng, lat, rad;
    Place(a, lng, lat, rad);
    EXPECT_NEAR(lng, 30 * kDeg, 1e-9);
    EXPECT_NEAR(lat, 45 * kDeg, 1e-9);

    const Lines saved = world->SaveVessel(a);
    EXPECT_EQ(saved, (Lines{"STATUS Landed Earth", "POS 30 45", "HEADING 90", "PRPLEVEL 0:1"}));
    const VECTOR3 r0 = V(Mo(a).pos_rel_m);
    const double mjd0 = world->MJD();

    for (int hour = 0; hour < 2; ++hour) {
        if (hour == 1) Fly(10, 360);
        const vhost::phys::VesselMotion v = Mo(a);
        const VECTOR3 r = V(v.pos_rel_m);
        const VECTOR3 pole = EarthPole();  // the pole of the date
        EXPECT_NEAR(Length(r), kEarthRadius_m + 2, 1e-6) << hour;
        EXPECT_NEAR(world->Calls().GetAltitude(a), 2, 1e-6) << hour;
        EXPECT_NEAR(std::asin(Dot(r, pole) / Length(r)), 45 * kDeg, 1e-9) << hour;
        // Up is +y, east (the heading) is +z; it moves with the ground.  In
        // left-handed axes east is r x n by the component formula.
        const VECTOR3 east = Cross(r, pole);
        ExpectNear(V(v.rot_vessel_to_global.Column(1)), Scaled(r, 1 / Length(r)), 1e-9, "up");
        ExpectNear(V(v.rot_vessel_to_global.Column(2)), Scaled(east, 1 / Length(east)), 1e-9, "east");
        ExpectNear(V(v.vel_rel_m_s), Scaled(east, w), 1e-6, "ground speed");
        EXPECT_NEAR(world->Calls().GetDynPressure(a), 0.0, 1e-12) << hour;  // the air turns with the ground
    }
    // After an hour: turned eastward with Earth by the sidereal rate (the
    // pole's nutation moves it by about 1e-8 rad meanwhile), the same place
    // saved.
    const double elapsed_s = (world->MJD() - mjd0) * 86400;
    EXPECT_NEAR(elapsed_s, 3600, 1e-3);
    EXPECT_NEAR(AngleEastward(n, r0, V(Mo(a).pos_rel_m)), w * elapsed_s, 5e-8);
    EXPECT_EQ(world->SaveVessel(a), saved);
    EXPECT_EQ(world->Calls().GetSurfaceRef(a), earth);
}

TEST_F(FlightTest, AVesselDroppedFromOneKilometreTouchesDownAndTurnsWithEarth)
{
    // At rest over the turning ground at 30 deg east, 45 deg north, 1 km up
    // (no air drag: the probe has no cross sections).  It falls in
    // t = sqrt(2 h / g) = 14.27 s and meets the ground at sqrt(2 g h) =
    // 140.1 m/s (g = GM / R^2 = 9.820 m/s^2; the change of g over the
    // kilometre and Earth's turning change this by less than 0.3 %).
    const double lng = 30 * kDeg, lat = 45 * kDeg, h = 1000;
    const vhost::Mat3 rot = world->BodyRecord(earth).rot;
    const VECTOR3 up =
        V(rot * vhost::Vec3{std::cos(lat) * std::cos(lng), std::sin(lat), std::cos(lat) * std::sin(lng)});
    const VECTOR3 r = Scaled(up, kEarthRadius_m + h);
    const VECTOR3 v = Scaled(Cross(r, EarthPole()), EarthSpin_rad_s());
    OBJHANDLE drop = Load("Drop", {"STATUS Orbiting Earth", Line("RPOS", r), Line("RVEL", v)});
    Fly(0.1, 200);
    ASSERT_EQ(world->Events().size(), 1u);
    const vhost::RunEvent& e = world->Events()[0];
    EXPECT_EQ(e.vessel, "Drop");
    const double g = kEarthGM_m3_s2 / (kEarthRadius_m * kEarthRadius_m);
    EXPECT_NEAR(e.simt_s, std::sqrt(2 * h / g), 0.15);
    double speed = 0;
    ASSERT_EQ(std::sscanf(e.what.c_str(), "touched down on Earth at %lf m/s", &speed), 1) << e.what;
    EXPECT_NEAR(speed, std::sqrt(2 * g * h), 0.005 * std::sqrt(2 * g * h)) << e.what;
    EXPECT_TRUE(Rec(drop).Landed());

    // Landed where it fell (straight down to 1e-6 rad), it stays there on
    // the turning ground for a day.
    for (int hour = 0; hour <= 24; hour += 6) {
        if (hour > 0) Fly(10, 2160);
        double l, b, rad;
        Place(drop, l, b, rad);
        EXPECT_NEAR(l, lng, 1e-6) << hour;
        EXPECT_NEAR(b, lat, 1e-6) << hour;
        EXPECT_NEAR(world->Calls().GetAltitude(drop), 0, 1e-6) << hour;
        const VECTOR3 p = V(Mo(drop).pos_rel_m);
        ExpectNear(V(Mo(drop).vel_rel_m_s), Scaled(Cross(p, EarthPole()), EarthSpin_rad_s()), 1e-3, "ground speed");
    }
    EXPECT_EQ(world->Events().size(), 1u);
    EXPECT_EQ(world->SaveVessel(drop).front(), "STATUS Landed Earth");
}

TEST_F(FlightTest, AVesselOnLongLegsTouchesDownWhenItsLegsMeetTheGround)
{
    // Touchdown points 50 m below the centre (its -y axis, pointing down
    // over the ecliptic north of Earth), the centre at rest over the turning
    // ground 1 km up: the legs meet the ground after a fall of 950 m, in
    // t = sqrt(2 d / g) = 13.91 s at sqrt(2 g d) = 136.6 m/s (the centre
    // would take 14.27 s).
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -50, 1), _V(-1, -50, -1), _V(1, -50, -1)); };
    const double h = 1000, legs = 50;
    const VECTOR3 r = _V(0, kEarthRadius_m + h, 0);
    const VECTOR3 v = Scaled(Cross(r, EarthPole()), EarthSpin_rad_s());
    OBJHANDLE drop = Load("Legs", {"STATUS Orbiting Earth", Line("RPOS", r), Line("RVEL", v)});
    Fly(0.1, 200);
    ASSERT_EQ(world->Events().size(), 1u);
    const vhost::RunEvent& e = world->Events()[0];
    const double g = kEarthGM_m3_s2 / (kEarthRadius_m * kEarthRadius_m);
    EXPECT_NEAR(e.simt_s, std::sqrt(2 * (h - legs) / g), 0.15);
    double speed = 0;
    ASSERT_EQ(std::sscanf(e.what.c_str(), "touched down on Earth at %lf m/s", &speed), 1) << e.what;
    EXPECT_NEAR(speed, std::sqrt(2 * g * (h - legs)), 0.005 * std::sqrt(2 * g * (h - legs))) << e.what;
    EXPECT_TRUE(Rec(drop).Landed());
    EXPECT_NEAR(world->Calls().GetAltitude(drop), legs, 1e-6);
}

TEST_F(FlightTest, AFullBurnFollowsTheRocketEquationAndDrainsTheTank)
{
    // 900 kg dry with the Probe's 100 kg tank; thruster 0 pushes 500 N along
    // +z through the centre (no torque) at an exhaust speed of 3000 m/s.
    Hooks().classCaps = [](Probe& p) { p.SetEmptyMass(900); };
    // Far out from the Sun, where a burner and its unpowered twin feel the
    // same gravity to within 1e-11 m/s^2.
    const Lines place = {"STATUS Orbiting Sun", "RPOS 1000000000000 0 0", "RVEL 0 10000 0", "AROT 0 0 0"};
    Lines burning = place;
    burning.push_back("THLEVEL 0:1");
    OBJHANDLE burner = Load("Burner", burning);
    OBJHANDLE twin = Load("Twin", place);
    const double isp = 3000, thrust = 500, m0 = 1000, flow = thrust / isp;

    auto deltaV = [&] { return Minus(V(Mo(burner).vel_rel_m_s), V(Mo(twin).vel_rel_m_s)); };
    // The mass is held over each 1 s step (1/6 kg of 1000 kg): the sum of the
    // steps differs from the equation by about 1e-4 of it; 1e-3 is allowed.
    Fly(1, 60);
    const double m60 = m0 - flow * 60;
    EXPECT_NEAR(Rec(burner).propellants[0].mass_kg, 100 - flow * 60, 1e-9);
    EXPECT_NEAR(deltaV().z, isp * std::log(m0 / m60), 1e-3 * isp * std::log(m0 / m60));
    EXPECT_NEAR(deltaV().x, 0, 1e-6);
    EXPECT_NEAR(deltaV().y, 0, 1e-6);
    ExpectNear(V(Mo(burner).rot_vessel_to_global.Column(2)), _V(0, 0, 1), 1e-12, "no torque, no turn");
    EXPECT_EQ(Rec(twin).propellants[0].mass_kg, 100);

    // The tank lasts 600 s; after that the engine gives nothing.
    Fly(1, 640);
    const double dvFull = isp * std::log(m0 / (m0 - 100));
    EXPECT_NEAR(Rec(burner).propellants[0].mass_kg, 0, 1e-9);
    EXPECT_NEAR(deltaV().z, dvFull, 1e-3 * dvFull);
    const double atEmpty = deltaV().z;
    Fly(1, 10);
    EXPECT_NEAR(deltaV().z, atEmpty, 1e-6);
    const Lines saved = world->SaveVessel(burner);
    EXPECT_NE(std::find(saved.begin(), saved.end(), "PRPLEVEL 0:0"), saved.end());
    EXPECT_NE(std::find(saved.begin(), saved.end(), "THLEVEL 0:1"), saved.end());
}

// A step with the thrusters' levels and the tank as the lines and calls
// set them after a first step: the vessel pushes, coasts, or ends in a state
// that is not a number.  A dry tank gives nothing (the thruster's demand
// times a supply of 0), unless that demand is not finite (an infinite
// thrust, a level that is not a number beside one that fires); a level that
// is not a number alone fires nothing.  Whatever is set after a step in
// which nothing fired shows in the next.
TEST_F(FlightTest, ThrustersPushOnlyWithALevelAboveZeroAndATankThatFeedsThem)
{
    enum class Thrust { Pushes, Coasts, NotANumber };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using Set = std::function<void(vhost::World&, OBJHANDLE)>;
    const auto level = [](DWORD i, double x) {
        return [i, x](vhost::World& w, OBJHANDLE h) {
            w.Calls().SetThrusterLevel(h, w.Calls().GetThrusterHandleByIndex(h, i), x);
        };
    };
    const auto recordLevel = [](std::size_t i, double x) {
        return [i, x](vhost::World& w, OBJHANDLE h) { w.Record(h).SetThrusterLevel(w.Record(h).thrusters[i], x); };
    };
    const auto max0 = [](double n) {
        return [n](vhost::World& w, OBJHANDLE h) {
            w.Calls().SetThrusterMax0(h, w.Calls().GetThrusterHandleByIndex(h, 0), n);
        };
    };
    const Set nothing = [](vhost::World&, OBJHANDLE) {};
    const Set copyOfAFiringThruster = [](vhost::World& w, OBJHANDLE h) {
        vhost::VesselRecord& r = w.Record(h);
        vhost::ThrusterRecord copy = r.thrusters[0];
        vhost::VesselRecord elsewhere;
        elsewhere.SetThrusterLevel(copy, 1);
        w.Objects().AddThruster(r, copy);
    };
    const Lines dry = {"PRPLEVEL 0:0", "THLEVEL 0:1"};
    const struct {
        const char* what;
        Lines lines;  // beyond the place
        Set set;      // after the first step
        Thrust thrust;
    } cases[] = {
        {"a level of 1", {"THLEVEL 0:1"}, nothing, Thrust::Pushes},
        {"a level of 0.5 set after coasting", {}, level(1, 0.5), Thrust::Pushes},
        {"a level set to 0", {"THLEVEL 0:1"}, level(0, 0), Thrust::Coasts},
        {"no level", {}, nothing, Thrust::Coasts},
        {"a copy of a firing thruster added after coasting", {}, copyOfAFiringThruster, Thrust::Pushes},
        {"a dry tank", dry, nothing, Thrust::Coasts},
        {"a dry tank with a thrust of 1e300 N", dry, max0(1e300), Thrust::Coasts},
        {"a dry tank with an infinite thrust", dry, max0(inf), Thrust::NotANumber},
        {"a dry tank with a level that is not a number beside", dry, recordLevel(1, nan), Thrust::NotANumber},
        {"a level that is not a number alone", {}, recordLevel(1, nan), Thrust::Coasts},
    };
    // 900 kg dry, so that a force, even one not a number, moves the vessel
    // also when its tank is empty.
    Hooks().classCaps = [](Probe& p) { p.SetEmptyMass(900); };
    const Lines place = {"STATUS Orbiting Sun", "RPOS 1000000000000 0 0", "RVEL 0 10000 0", "AROT 0 0 0"};
    const OBJHANDLE coasting = Load("Coasting", place);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = place;
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const OBJHANDLE v = Load("Tested" + std::to_string(&c - cases), lines);
        ASSERT_NE(v, nullptr);
        world->Step(1);
        c.set(*world, v);
        const VECTOR3 before = Minus(V(Mo(v).vel_rel_m_s), V(Mo(coasting).vel_rel_m_s));
        world->Step(1);
        const VECTOR3 gained = Minus(Minus(V(Mo(v).vel_rel_m_s), V(Mo(coasting).vel_rel_m_s)), before);
        switch (c.thrust) {
        case Thrust::Pushes:
            EXPECT_GT(Length(gained), 1e-3);
            break;
        case Thrust::Coasts:
            EXPECT_LT(Length(gained), 1e-9);
            break;
        case Thrust::NotANumber:
            EXPECT_TRUE(std::isnan(Length(gained)));
            break;
        }
        world->DestroyVessel(v);
    }
}

// The Probe's points: for a child at (0, 0, 2) pointing +z, for a parent at
// (0, 0, -2) pointing -z, both with rotation +y.  A child joined by them
// keeps its parent's axes and stands 4 m along the parent's +z.
TEST_F(FlightTest, AGrappledChildStaysAtItsAttachmentPointForAnHourOnATurningParent)
{
    // The parent a sphere (it spins steadily) turning 0.025 degrees per
    // second about its x axis, which stays the global x; it grapples the
    // child, floating 3 m off in another attitude, in its first post-step.
    OBJHANDLE mother = nullptr, kid = nullptr;
    Hooks().classCaps = [](Probe& p) { p.SetPMI(_V(2, 2, 2)); };
    Hooks().postStep = [&mother, &kid](Probe& p) {
        const ATTACHMENTHANDLE point = p.GetAttachmentHandle(false, 0);
        if (p.GetHandle() != mother || p.GetAttachmentStatus(point)) return;
        EXPECT_TRUE(p.AttachChild(kid, point, oapiGetVesselInterface(kid)->GetAttachmentHandle(true, 0)));
    };
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    const double w = 0.025 * kDeg;
    mother = Load("Mother", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)), Line("RVEL", _V(0, v0, 0)),
                             "AROT 0 0 0", "VROT 0.025 0 0"});
    kid = Load("Kid",
               {"STATUS Orbiting Earth", Line("RPOS", _V(r0 + 3, 0, 1)), Line("RVEL", _V(0, v0, 0)), "AROT 10 20 30"});

    const vhost::VesselRecord& m = Rec(mother);
    const vhost::VesselRecord& k = Rec(kid);
    auto expectAtThePoint = [&](const char* when) {
        SCOPED_TRACE(when);
        // The parent has turned by w t about global x: its +z is
        // (0, -sin, cos), and the child's axes are the parent's.
        const double a = w * world->SimTime();
        ExpectNear(V(m.Rot().Column(0)), _V(1, 0, 0), 1e-9, "parent x axis");
        ExpectNear(V(m.Rot().Column(2)), _V(0, -std::sin(a), std::cos(a)), 1e-9, "parent z axis");
        const VECTOR3 offset = _V(0, -4 * std::sin(a), 4 * std::cos(a));
        ExpectNear(Minus(V(k.RelPos()), V(m.RelPos())), offset, 1e-6, "offset");
        for (int c = 0; c < 3; ++c) ExpectNear(V(k.Rot().Column(c)), V(m.Rot().Column(c)), 1e-12, "child axes");
        ExpectNear(Minus(V(k.RelVel()), V(m.RelVel())), Cross(_V(w, 0, 0), offset), 1e-9, "child velocity");
        ExpectNear(V(k.AngVel()), _V(w, 0, 0), 1e-12, "child spin");
    };
    Fly(1, 1);
    expectAtThePoint("grappled");
    const VECTOR3 motherPos0 = V(m.RelPos());
    Fly(1, 3600);
    expectAtThePoint("an hour later");
    EXPECT_GT(Length(Minus(V(m.RelPos()), motherPos0)), 10000e3);  // it flew on meanwhile
    EXPECT_EQ(world->Calls().GetSurfaceRef(kid), earth);
    EXPECT_EQ(world->SaveVessel(kid).back(), "ATTACHED 0:0,Mother");
}

// A post-step in which releasers[0], a parent, releases its child and
// releasers[1], a child, releases itself from its parent, each at 2 m/s,
// once (the handles may be set after the hook is).
std::function<void(Probe&)> Releasing(const OBJHANDLE (&releasers)[2])
{
    return [&releasers](Probe& p) {
        const bool byChild = p.GetHandle() == releasers[1];
        if (p.GetHandle() != releasers[0] && !byChild) return;
        const ATTACHMENTHANDLE point = p.GetAttachmentHandle(byChild, 0);
        if (p.GetAttachmentStatus(point)) {
            EXPECT_TRUE(p.DetachChild(point, 2.0));
        }
    };
}

TEST_F(FlightTest, AReleasedChildLeavesAlongTheParentsPointAtTheSeparationSpeed)
{
    // Two pairs, each parent a quarter turn about global x (AROT 90 0 0: its
    // +z is global -y), not turning: each child stands 4 m along global -y.
    // In the first post-step one parent releases its child at 2 m/s, the
    // other child releases itself from its parent at 2 m/s: both leave
    // along -y.
    OBJHANDLE releasers[2] = {nullptr, nullptr};
    Hooks().postStep = Releasing(releasers);
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    OBJHANDLE mothers[2], kids[2];
    for (int i = 0; i < 2; ++i) {
        const std::string mother = "Mother" + std::to_string(i);
        mothers[i] = Load(mother, {"STATUS Orbiting Earth", Line("RPOS", i ? _V(0, 0, r0) : _V(r0, 0, 0)),
                                   Line("RVEL", i ? _V(v0, 0, 0) : _V(0, 0, v0)), "AROT 90 0 0"});
        // Its own position lines count for nothing while it is attached.
        kids[i] = Load("Kid" + std::to_string(i), {"STATUS Orbiting Earth", "ATTACHED 0:0," + mother,
                                                   Line("RPOS", _V(r0 + 50, 0, 0)), "AROT 10 20 30"});
        ExpectNear(Minus(V(Mo(kids[i]).pos_rel_m), V(Mo(mothers[i]).pos_rel_m)), _V(0, -4, 0), 1e-9, "attached");
        ExpectNear(V(Mo(kids[i]).rot_vessel_to_global.Column(2)), _V(0, -1, 0), 1e-12, "child z axis");
    }
    releasers[0] = mothers[0];
    releasers[1] = kids[1];

    Fly(1, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "released by the child" : "released by the parent");
        const vhost::VesselRecord& m = Rec(mothers[i]);
        const vhost::VesselRecord& k = Rec(kids[i]);
        EXPECT_EQ(world->Calls().GetAttachmentStatus(kids[i], world->Calls().GetAttachmentHandle(kids[i], true, 0)),
                  nullptr);
        EXPECT_EQ(
            world->Calls().GetAttachmentStatus(mothers[i], world->Calls().GetAttachmentHandle(mothers[i], false, 0)),
            nullptr);
        ExpectNear(Minus(V(k.RelVel()), V(m.RelVel())), _V(0, -2, 0), 1e-9, "separation velocity");
    }
    // Free now: a second later 2 m further off (the tide between two points
    // 4 to 6 m apart adds about 1e-5 m).
    Fly(1, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "released by the child" : "released by the parent");
        ExpectNear(Minus(V(Mo(kids[i]).pos_rel_m), V(Mo(mothers[i]).pos_rel_m)), _V(0, -6, 0), 1e-4, "a second later");
        for (const std::string& line : world->SaveVessel(kids[i])) EXPECT_NE(line.rfind("ATTACHED", 0), 0u) << line;
    }
}

TEST_F(FlightTest, AChildStaysWithItsTurningParentWhileOtherPairsPart)
{
    // Three pairs loaded joined, each parent turning 0.025 degrees per
    // second about global x.  In the first post-step the first pair parts
    // by the parent's release, the second by the child's: the third child
    // still stands at its parent's point, an hour on.
    OBJHANDLE releasers[2] = {nullptr, nullptr};
    Hooks().classCaps = [](Probe& p) { p.SetPMI(_V(2, 2, 2)); };
    Hooks().postStep = Releasing(releasers);
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    OBJHANDLE mothers[3], kids[3];
    for (int i = 0; i < 3; ++i) {
        const std::string mother = "Mother" + std::to_string(i);
        const double a = 2.0 * i;  // radians along the orbit in the x-z plane
        mothers[i] =
            Load(mother, {"STATUS Orbiting Earth", Line("RPOS", _V(r0 * std::cos(a), 0, r0 * std::sin(a))),
                          Line("RVEL", _V(-v0 * std::sin(a), 0, v0 * std::cos(a))), "AROT 0 0 0", "VROT 0.025 0 0"});
        kids[i] = Load("Kid" + std::to_string(i), {"STATUS Orbiting Earth", "ATTACHED 0:0," + mother});
    }
    releasers[0] = mothers[0];
    releasers[1] = kids[1];
    Fly(1, 3600);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "released by the child" : "released by the parent");
        EXPECT_GT(Length(Minus(V(Mo(kids[i]).pos_rel_m), V(Mo(mothers[i]).pos_rel_m))), 1000);
    }
    const vhost::VesselRecord& m = Rec(mothers[2]);
    const vhost::VesselRecord& k = Rec(kids[2]);
    const double a = 0.025 * kDeg * world->SimTime();
    ExpectNear(V(m.Rot().Column(2)), _V(0, -std::sin(a), std::cos(a)), 1e-9, "parent z axis");
    ExpectNear(Minus(V(k.RelPos()), V(m.RelPos())), _V(0, -4 * std::sin(a), 4 * std::cos(a)), 1e-6, "offset");
    EXPECT_EQ(world->SaveVessel(kids[2]).back(), "ATTACHED 0:0,Mother2");
}

TEST_F(FlightTest, DynamicPressureIsHalfRhoVSquaredOfTheAirspeed)
{
    const VECTOR3 n = EarthPole();
    const double w = EarthSpin_rad_s();
    const VECTOR3 prograde = Scaled(Cross(_V(1, 0, 0), n), 1 / Length(Cross(_V(1, 0, 0), n)));  // eastward
    struct Case {
        double alt_m;
        double airspeed_m_s;
    };
    const Case cases[] = {{60e3, 2000}, {10e3, 250}, {0.5e3, 100}, {60e3, 0}, {400e3, 7800}, {1001e3, 7800}};
    int i = 0;
    std::vector<OBJHANDLE> vessels;
    for (const Case& c : cases) {
        // Over the equator (global x is perpendicular to Earth's axis),
        // moving with the air plus the airspeed.
        const VECTOR3 r = _V(kEarthRadius_m + c.alt_m, 0, 0);
        const VECTOR3 v = Plus(Scaled(Cross(r, n), w), Scaled(prograde, c.airspeed_m_s));
        vessels.push_back(Load("V" + std::to_string(i++), {"STATUS Orbiting Earth", Line("RPOS", r), Line("RVEL", v)}));
    }
    // One short step: the pressure is that of the state at its end, which
    // barely moved: the standard's density at the altitude asked for and
    // the airspeed at the end (within the table's five digits; the step
    // falls by 0.5 mm).
    world->Step(0.01);
    for (std::size_t j = 0; j < vessels.size(); ++j) {
        const Case& c = cases[j];
        const vhost::VesselRecord& v = Rec(vessels[j]);
        const double airspeed = Length(Minus(V(v.RelVel()), Scaled(Cross(V(v.RelPos()), n), w)));
        const double q = 0.5 * StandardDensity(c.alt_m) * airspeed * airspeed;
        const double got = world->Calls().GetDynPressure(vessels[j]);
        EXPECT_NEAR(got, q, 2e-4 * q) << c.alt_m << " m, " << c.airspeed_m_s << " m/s";
        EXPECT_NEAR(world->Calls().GetAltitude(vessels[j]), c.alt_m, 0.01) << c.alt_m;
        if (c.airspeed_m_s > 0) {
            EXPECT_NEAR(airspeed, c.airspeed_m_s, 1e-4 * c.airspeed_m_s) << c.alt_m << " m";
        }
        if (c.alt_m > 1000e3) {
            EXPECT_EQ(got, 0.0);
        }
    }
}

TEST_F(FlightTest, DragIsThatOfTheStateAStepStartsFromWhenItChangedBetweenSteps)
{
    // Fast through the air at 60 km, then (between two steps) set to move
    // at 1 m/s through the air: the second step feels next to no drag
    // (1.5e-4 Pa on 1 m^2, slowing the 1,000 kg vessel by 1.5e-7 m/s), as a
    // vessel without any does (the pressure of the state the first step
    // ended in, some 600 Pa, would slow it by about 0.6 m/s).
    const VECTOR3 n = EarthPole();
    const double w = EarthSpin_rad_s();
    const VECTOR3 r = _V(kEarthRadius_m + 60e3, 0, 0);
    const VECTOR3 prograde = Scaled(Cross(_V(1, 0, 0), n), 1 / Length(Cross(_V(1, 0, 0), n)));
    const VECTOR3 fast = Plus(Scaled(Cross(r, n), w), Scaled(prograde, 2000));
    const Lines state = {"STATUS Orbiting Earth", Line("RPOS", r), Line("RVEL", fast)};
    const OBJHANDLE dragged = Load("Dragged", state), bare = Load("Bare", state);
    for (OBJHANDLE h : {dragged, bare}) Rec(h).emptyMass_kg = 1000;
    vhost::VesselRecord& d = Rec(dragged);
    d.cwZPos = d.cwZNeg = d.cwX = d.cwY = 1;
    d.crossSections_m2 = vhost::Vec3{1, 1, 1};
    world->Step(1);
    EXPECT_GT(world->Calls().GetDynPressure(dragged), 500);
    const VECTOR3 velBefore = V(Mo(bare).vel_rel_m_s);

    const vhost::Body& e = world->BodyRecord(earth);
    const VECTOR3 pos = Plus(V(e.pos_global_m), V(Mo(bare).pos_rel_m));
    const VECTOR3 withAir =
        Plus(Plus(V(e.vel_global_m_s), Cross(V(e.angvel_global_rad_s), V(Mo(bare).pos_rel_m))), Scaled(prograde, 1));
    for (OBJHANDLE h : {dragged, bare}) {
        world->SetPosition(h, vhost::ToVec3(pos));
        world->SetVelocity(h, vhost::ToVec3(withAir));
    }
    world->Step(1);
    EXPECT_LT(world->Calls().GetDynPressure(dragged), 1);
    // The same state in, the same state out, but for the drag of 1 m/s.
    ExpectNear(V(Mo(dragged).vel_rel_m_s), V(Mo(bare).vel_rel_m_s), 1e-5, "velocity");
    ExpectNear(V(Mo(dragged).pos_rel_m), V(Mo(bare).pos_rel_m), 1e-5, "position");
    EXPECT_GT(Length(Minus(V(Mo(bare).vel_rel_m_s), velBefore)), 100);
}

TEST_F(FlightTest, AStepAfterOneNumberOfTheStateChangedFliesAsAVesselThatNeverFlew)
{
    // Six vessels fast through the air at 60 km; after a step each has one
    // of the six numbers of its state changed a little (1 mm, 1 mm/s), and
    // a vessel that never flew is given the same state: the next step,
    // drag and all, takes each pair to the same bits (the first would
    // otherwise feel the drag of the state the last step ended in).
    const VECTOR3 n = EarthPole();
    const double w = EarthSpin_rad_s();
    const VECTOR3 r = _V(kEarthRadius_m + 60e3, 0, 0);
    const VECTOR3 prograde = Scaled(Cross(_V(1, 0, 0), n), 1 / Length(Cross(_V(1, 0, 0), n)));
    const Lines state = {"STATUS Orbiting Earth", Line("RPOS", r),
                         Line("RVEL", Plus(Scaled(Cross(r, n), w), Scaled(prograde, 2000)))};
    auto withDrag = [&](OBJHANDLE h) {
        vhost::VesselRecord& v = Rec(h);
        v.emptyMass_kg = 1000;
        v.cwZPos = v.cwZNeg = v.cwX = v.cwY = 1;
        v.crossSections_m2 = vhost::Vec3{1, 1, 1};
    };
    OBJHANDLE moved[6], fresh[6];
    for (int i = 0; i < 6; ++i) {
        moved[i] = Load("Moved" + std::to_string(i), state);
        withDrag(moved[i]);
    }
    world->Step(1);
    for (int i = 0; i < 6; ++i) {
        vhost::VesselRecord& m = Rec(moved[i]);
        ASSERT_GT(m.dynPressure_pa, 500);
        vhost::Vec3 changed = i < 3 ? m.RelPos() : m.RelVel();
        (i % 3 == 0 ? changed.x : i % 3 == 1 ? changed.y : changed.z) += 1e-3;
        if (i < 3)
            m.SetRelPos(changed);
        else
            m.SetRelVel(changed);
        fresh[i] = Load("Fresh" + std::to_string(i), state);
        withDrag(fresh[i]);
        Rec(fresh[i]).SetRelPos(m.RelPos());
        Rec(fresh[i]).SetRelVel(m.RelVel());
    }
    world->Step(1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("number " + std::to_string(i) + " changed");
        const vhost::VesselRecord& m = Rec(moved[i]);
        const vhost::VesselRecord& f = Rec(fresh[i]);
        ExpectNear(V(m.RelPos()), V(f.RelPos()), 0, "position");
        ExpectNear(V(m.RelVel()), V(f.RelVel()), 0, "velocity");
        EXPECT_EQ(m.dynPressure_pa, f.dynPressure_pa);
    }
}

TEST_F(FlightTest, AVesselSetIntoAnotherBodysSphereRefersToItAfterTheNextStep)
{
    // A vessel whose step ended in a low lunar orbit, set (between two
    // steps) into a low Earth orbit kept relative to the Moon, flies the
    // next step (the same equations about either body) and refers to Earth
    // at its end, to the bit as a vessel that never flew and starts from
    // the same values: nothing of the last step's end is taken up for a
    // state that changed since.
    const OBJHANDLE moon = world->Calls().oapiGetGbodyByName("Moon");
    const OBJHANDLE moved = Load("Moved", {"STATUS Orbiting Moon", "RPOS 1837400 0 0", "RVEL 0 0 1633"});
    world->Step(1);
    ASSERT_EQ(Rec(moved).SurfaceRef(), moon);
    const OBJHANDLE fresh = Load("Fresh", {"STATUS Orbiting Moon", "RPOS 1837400 0 0", "RVEL 0 0 1633"});
    const vhost::Body& e = world->BodyRecord(earth);
    const vhost::Body& m = world->BodyRecord(moon);
    for (OBJHANDLE h : {moved, fresh}) {
        Rec(h).SetRelPos((e.pos_global_m + vhost::Vec3{6.771e6, 0, 0}) - m.pos_global_m);
        Rec(h).SetRelVel((e.vel_global_m_s + vhost::Vec3{0, 0, 7672}) - m.vel_global_m_s);
    }
    world->Step(1);
    EXPECT_EQ(Rec(moved).SurfaceRef(), earth);
    EXPECT_EQ(Rec(fresh).SurfaceRef(), earth);
    ExpectNear(V(Mo(moved).pos_rel_m), V(Mo(fresh).pos_rel_m), 0, "position");
    ExpectNear(V(Mo(moved).vel_rel_m_s), V(Mo(fresh).vel_rel_m_s), 0, "velocity");
    EXPECT_NEAR(Length(V(Mo(moved).pos_rel_m)), 6.771e6, 10);
}

TEST_F(FlightTest, ALandedVesselReadFirstAfterADayStandsWhereEarthHasTurnedItInEveryGetter)
{
    // One vessel per getter, all at one place, none read for a day (Earth
    // turns about 361 degrees: where a vessel stood at the start lies 110 km
    // away): each getter is the first to read its vessel and finds it where
    // the place lies on Earth as it is now.
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    struct Getter {
        const char* name;
        // What the getter gives, in Earth-relative global axes (a point or
        // a direction, as given).
        std::function<VECTOR3(OBJHANDLE v, const VECTOR3& earthPos)> read;
        // What it should give for the place's r (from Earth's centre), the
        // vessel's up direction and the surface's velocity.
        std::function<VECTOR3(const VECTOR3& r, const VECTOR3& up, const VECTOR3& vel)> want;
        double tol;
    };
    vhost::Host& calls = world->Calls();
    VECTOR3 upAbove10m{};  // from Earth's centre, once the day is flown
    const Getter getters[] = {
        {"GetGlobalPos",
         [&](OBJHANDLE v, const VECTOR3& e) {
             VECTOR3 p;
             calls.GetGlobalPos(v, p);
             return Minus(p, e);
         },
         [](const VECTOR3& r, const VECTOR3&, const VECTOR3&) { return r; }, 1e-3},
        {"oapiGetRelativePos",
         [&](OBJHANDLE v, const VECTOR3&) {
             VECTOR3 p;
             calls.oapiGetRelativePos(v, earth, &p);
             return p;
         },
         [](const VECTOR3& r, const VECTOR3&, const VECTOR3&) { return r; }, 1e-6},
        {"Local2Rel",
         [&](OBJHANDLE v, const VECTOR3&) {
             VECTOR3 p;
             calls.Local2Rel(v, _V(0, 1, 0), p);
             return p;
         },
         [](const VECTOR3& r, const VECTOR3& up, const VECTOR3&) { return Plus(r, up); }, 1e-6},
        {"Local2Global",
         [&](OBJHANDLE v, const VECTOR3& e) {
             VECTOR3 p;
             calls.Local2Global(v, _V(0, 1, 0), p);
             return Minus(p, e);
         },
         [](const VECTOR3& r, const VECTOR3& up, const VECTOR3&) { return Plus(r, up); }, 1e-3},
        {"GlobalRot",
         [&](OBJHANDLE v, const VECTOR3&) {
             VECTOR3 d;
             calls.GlobalRot(v, _V(0, 1, 0), d);
             return d;
         },
         [](const VECTOR3&, const VECTOR3& up, const VECTOR3&) { return up; }, 1e-9},
        {"GetStatusEx position",
         [&](OBJHANDLE v, const VECTOR3&) {
             VESSELSTATUS2 st{};
             st.version = 2;
             calls.GetStatusEx(v, &st);
             return st.rpos;
         },
         [](const VECTOR3& r, const VECTOR3&, const VECTOR3&) { return r; }, 1e-6},
        {"GetStatusEx velocity",
         [&](OBJHANDLE v, const VECTOR3&) {
             VESSELSTATUS2 st{};
             st.version = 2;
             calls.GetStatusEx(v, &st);
             return st.rvel;
         },
         [](const VECTOR3&, const VECTOR3&, const VECTOR3& vel) { return vel; }, 1e-6},
        // The point 10 m above the vessel, in the vessel's own frame: the
        // pole of its equatorial coordinates (latitude 90 degrees, 10 m;
        // the global point is kept to 3e-5 m).
        {"oapiGlobalToEqu",
         [&](OBJHANDLE v, const VECTOR3& e) {
             double lng, lat, rad;
             calls.oapiGlobalToEqu(v, Plus(e, upAbove10m), &lng, &lat, &rad);
             return _V(lat, rad, 0);
         },
         [](const VECTOR3&, const VECTOR3&, const VECTOR3&) { return _V(kPi / 2, 10, 0); }, 1e-4},
        {"the record", [&](OBJHANDLE v, const VECTOR3&) { return V(Mo(v).pos_rel_m); },
         [](const VECTOR3& r, const VECTOR3&, const VECTOR3&) { return r; }, 1e-6},
        {"GetDynPressure", [&](OBJHANDLE v, const VECTOR3&) { return _V(calls.GetDynPressure(v), 0, 0); },
         [](const VECTOR3&, const VECTOR3&, const VECTOR3&) { return _V(0, 0, 0); }, 0},
    };
    std::vector<OBJHANDLE> vessels;
    for (const Getter& g : getters) {
        vessels.push_back(Load(g.name, {"STATUS Landed Earth", "POS 30 45", "HEADING 90"}));
        world->SetDynPressure(vessels.back(), 5);  // what the vessel feels no more once it is placed again
    }
    Fly(60, 1440);

    // The place on Earth as it is now: Earth's body axes (its rotation's
    // columns) at longitude 30, latitude 45, 2 m up; the ground's velocity
    // w x r about the pole.
    const vhost::Body& e = world->BodyRecord(earth);
    const VECTOR3 x = V(e.rot.Column(0)), y = V(e.rot.Column(1)), z = V(e.rot.Column(2));
    const double c = std::cos(45 * kDeg);
    const VECTOR3 up = Plus(Plus(Scaled(x, c * std::cos(30 * kDeg)), Scaled(y, std::sin(45 * kDeg))),
                            Scaled(z, c * std::sin(30 * kDeg)));
    const VECTOR3 r = Scaled(up, kEarthRadius_m + 2);
    const VECTOR3 vel = Scaled(Cross(r, y), EarthSpin_rad_s());
    upAbove10m = Plus(r, Scaled(up, 10));
    for (std::size_t i = 0; i < vessels.size(); ++i)
        ExpectNear(getters[i].read(vessels[i], V(e.pos_global_m)), getters[i].want(r, up, vel), getters[i].tol,
                   getters[i].name);
}

TEST_F(FlightTest, ALandedVesselReadInAnotherVesselsStepStandsWhereEarthHasTurnedItEveryStep)
{
    // A free vessel reads where a landed one stands, in its step, every
    // step: Earth turns between the steps (about 4 km a minute there), and
    // the reads, answered inline once the landed vessel has been found,
    // give the place as it is now (as the status, placed in full, gives it).
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    const OBJHANDLE landed = Load("Landed", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    const OBJHANDLE free = Load("Free", {"STATUS Orbiting Earth", Line("RPOS", _V(kEarthRadius_m + 400e3, 0, 0)),
                                         Line("RVEL", _V(0, 7600, 0)), "AROT 0 0 0"});
    vhost::Host& calls = world->Calls();
    for (int step = 0; step < 4; ++step) {
        VECTOR3 global{}, fromLanded{}, rposNow{}, freeRpos{};
        Hooks().postStep = [&](Probe& p) {
            if (p.GetHandle() != free) return;
            calls.GetGlobalPos(landed, global);
            p.GetRelativePos(landed, fromLanded);
            VESSELSTATUS2 st{};
            st.version = 2;
            calls.GetStatusEx(landed, &st);  // placed in full
            rposNow = st.rpos;
            freeRpos = V(Mo(free).pos_rel_m);
        };
        world->Step(60);
        SCOPED_TRACE(step);
        const VECTOR3 e = V(world->BodyRecord(earth).pos_global_m);
        ExpectNear(Minus(global, e), rposNow, 1e-3, "GetGlobalPos");
        ExpectNear(fromLanded, Minus(freeRpos, rposNow), 0, "GetRelativePos");
    }
    Hooks().postStep = nullptr;
}

TEST_F(FlightTest, ALandedVesselsOwnDynPressureInItsStepIsNone)
{
    // A landed vessel moves with the air: asked in its own step, after the
    // bodies moved, it feels no pressure, whatever it had before.
    const OBJHANDLE landed = Load("Landed", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    world->SetDynPressure(landed, 5);
    double got = -1;
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() == landed) got = p.GetDynPressure();
    };
    world->Step(1);
    Hooks().postStep = nullptr;
    EXPECT_EQ(got, 0.0);
}

// The k-th of the 18 numbers of a vessel's state: position, velocity,
// angular velocity, then the rotation's entries row by row.
double StateEntry(const vhost::VesselRecord& rec, int k)
{
    const auto component = [](const vhost::Vec3& a, int i) { return i == 0 ? a.x : (i == 1 ? a.y : a.z); };
    if (k < 3) return component(rec.RelPos(), k);
    if (k < 6) return component(rec.RelVel(), k - 3);
    if (k < 9) return component(rec.AngVel(), k - 6);
    return rec.Rot().m[(k - 9) / 3][(k - 9) % 3];
}

void SetStateEntry(vhost::VesselRecord& rec, int k, double x)
{
    const auto with = [](vhost::Vec3 a, int i, double value) {
        (i == 0 ? a.x : (i == 1 ? a.y : a.z)) = value;
        return a;
    };
    if (k < 3) return rec.SetRelPos(with(rec.RelPos(), k, x));
    if (k < 6) return rec.SetRelVel(with(rec.RelVel(), k - 3, x));
    if (k < 9) return rec.SetAngVel(with(rec.AngVel(), k - 6, x));
    vhost::Mat3 rot = rec.Rot();
    rot.m[(k - 9) / 3][(k - 9) % 3] = x;
    rec.SetRot(rot);
}

TEST_F(FlightTest, TheFiniteStateCheckFindsAnyEntryOfAFreeVesselsStateThatIsNotFinite)
{
    // Each of the 18 numbers of a state (position, velocity, spin, the
    // rotation's entries) made infinite or not a number makes its vessel
    // the first one not finite, after a finite one; finite values however
    // large or small (or a zero of either sign) leave it finite.
    const Lines orbit = {"STATUS Orbiting Earth", Line("RPOS", _V(kEarthRadius_m + 400e3, 0, 0)),
                         Line("RVEL", _V(0, 7600, 0)), "AROT 0 0 0"};
    Load("Finite", orbit);
    const OBJHANDLE v = Load("Probed", orbit);
    Fly(1, 1);
    vhost::VesselRecord& rec = Rec(v);
    const struct {
        double value;
        bool finite;
    } values[] = {{std::nan(""), false}, {HUGE_VAL, false}, {-HUGE_VAL, false}, {1.7e308, true},
                  {-1.7e308, true},      {-0.0, true},      {4.9e-324, true}};
    for (int k = 0; k < 18; ++k) {
        for (const auto& c : values) {
            SCOPED_TRACE(std::to_string(k) + ": " + std::to_string(c.value));
            const double kept = StateEntry(rec, k);
            SetStateEntry(rec, k, c.value);
            EXPECT_EQ(world->FirstVesselNotFinite(), c.finite ? nullptr : v);
            SetStateEntry(rec, k, kept);
            EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
        }
    }
}

TEST_F(FlightTest, TheFiniteStateCheckFindsAFreeVesselFiniteWhoseNumbersAddUpBeyondTheRangeOfDoubles)
{
    // Every number of the state finite but so large that any sum of them
    // overflows: the vessel is finite; any one of them infinite or not a
    // number among them makes it not finite.
    const Lines orbit = {"STATUS Orbiting Earth", Line("RPOS", _V(kEarthRadius_m + 400e3, 0, 0)),
                         Line("RVEL", _V(0, 7600, 0)), "AROT 0 0 0"};
    const OBJHANDLE v = Load("Large", orbit);
    Fly(1, 1);
    vhost::VesselRecord& rec = Rec(v);
    for (int k = 0; k < 18; ++k) SetStateEntry(rec, k, k == 17 ? -1.7e308 : 1.7e308);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    for (int k = 0; k < 18; ++k) {
        for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::to_string(k) + ": " + std::to_string(value));
            const double kept = StateEntry(rec, k);
            SetStateEntry(rec, k, value);
            EXPECT_EQ(world->FirstVesselNotFinite(), v);
            SetStateEntry(rec, k, kept);
        }
    }
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
}

TEST_F(FlightTest, TheFiniteStateCheckFindsALandedVesselWhosePlaceIsNotANumber)
{
    // Landed vessels judged after steps in which nothing read them: the one
    // standing on finite touchdown points is finite (and stands where Earth
    // has turned it when it is read), the one whose touchdown points are not
    // numbers is not, however long it was left unread.
    double y_m = -2;
    Hooks().classCaps = [&](Probe& p) { p.SetTouchdownPoints(_V(0, y_m, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    const OBJHANDLE finite = Load("Finite", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    Fly(60, 10);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    y_m = std::nan("");
    const OBJHANDLE lost = Load("Lost", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    for (int i = 0; i < 3; ++i) {
        Fly(60, 1);
        EXPECT_EQ(world->FirstVesselNotFinite(), lost);
    }
    VECTOR3 p{};
    world->Calls().oapiGetRelativePos(finite, earth, &p);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), kEarthRadius_m + 2, 1e-6);
}

TEST_F(FlightTest, ALandedVesselGivenNewTouchdownPointsStandsOnThemAtOnce)
{
    // Touchdown points set while a vessel stands, without a step: the next
    // read finds it at their height, and the finite state check finds a
    // height that is not finite at once, and a finite one again at once.
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    const double inf = HUGE_VAL;
    const struct {
        const char* what;
        double y_m;       // of the first point; the others stay at -2
        double height_m;  // where the vessel stands: the mean of the three
        bool finite;
    } cases[] = {
        {"5 m up", -11, 5, true},
        {"not a number", std::nan(""), 0, false},
        {"infinitely far down", -inf, 0, false},
    };
    vhost::Host& calls = world->Calls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OBJHANDLE v = Load(std::string("Landed") + std::to_string(&c - cases),
                                 {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
        Fly(60, 2);
        EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
        calls.SetTouchdownPoints(v, _V(0, c.y_m, 1), _V(-1, -2, -1), _V(1, -2, -1));
        EXPECT_EQ(world->FirstVesselNotFinite(), c.finite ? nullptr : v);
        if (!c.finite) {
            calls.SetTouchdownPoints(v, _V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1));
            EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
            continue;
        }
        VECTOR3 p{};
        calls.oapiGetRelativePos(v, earth, &p);
        EXPECT_NEAR(Length(p), kEarthRadius_m + c.height_m, 1e-6);
    }
}

// A child with children of its own, attached to a parent, brings them
// along at once; a long chain loaded from scenario lines stands link by link
// (each 4 m along the last one's +z) when it loads and after steps.
TEST_F(FlightTest, AttachedTreesStandAtTheirPointsLinkByLink)
{
    vhost::Host& calls = world->Calls();
    const double r0 = kEarthRadius_m + 400e3;
    const double v0 = std::sqrt(kEarthGM_m3_s2 / r0);
    auto attach = [&calls](OBJHANDLE parent, OBJHANDLE child) {
        return calls.AttachChild(parent, child, calls.GetAttachmentHandle(parent, false, 0),
                                 calls.GetAttachmentHandle(child, true, 0));
    };
    const OBJHANDLE a =
        Load("A", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)), Line("RVEL", _V(0, v0, 0)), "AROT 0 0 0"});
    const OBJHANDLE b = Load(
        "B", {"STATUS Orbiting Earth", Line("RPOS", _V(r0 + 100, 0, 0)), Line("RVEL", _V(0, v0, 0)), "AROT 30 0 0"});
    const OBJHANDLE c = Load(
        "C", {"STATUS Orbiting Earth", Line("RPOS", _V(r0 + 200, 0, 0)), Line("RVEL", _V(0, v0, 0)), "AROT 0 40 0"});
    ASSERT_TRUE(attach(b, c));
    ASSERT_TRUE(attach(a, b));
    // No step yet: C came along with B.
    ExpectNear(Minus(V(Rec(b).RelPos()), V(Rec(a).RelPos())), _V(0, 0, 4), 1e-6, "B on A");
    ExpectNear(Minus(V(Rec(c).RelPos()), V(Rec(a).RelPos())), _V(0, 0, 8), 1e-6, "C on B");
    ExpectNear(V(Rec(c).Rot().Column(2)), _V(0, 0, 1), 1e-12, "C's axes");

    // A chain of 300 from lines: the parent first, each child attached by
    // its line.
    std::vector<OBJHANDLE> chain = {Load("L0", {"STATUS Orbiting Earth", Line("RPOS", _V(-r0, 0, 0)),
                                                Line("RVEL", _V(0, -v0, 0)), "AROT 0 0 0", "VROT 0 0.5 0"})};
    for (int i = 1; i < 300; ++i)
        chain.push_back(Load("L" + std::to_string(i),
                             {"STATUS Orbiting Earth", "ATTACHED 0:0,L" + std::to_string(i - 1), "AROT 1 2 3"}));
    for (const char* when : {"loaded", "flown"}) {
        SCOPED_TRACE(when);
        const vhost::VesselRecord& root = Rec(chain[0]);
        const VECTOR3 z = V(root.Rot().Column(2));
        for (std::size_t i : {std::size_t(1), std::size_t(64), std::size_t(65), std::size_t(299)}) {
            const VECTOR3 step = _V(4.0 * z.x * double(i), 4.0 * z.y * double(i), 4.0 * z.z * double(i));
            ExpectNear(Minus(V(Rec(chain[i]).RelPos()), V(root.RelPos())), step, 1e-6, "link");
        }
        Fly(1, 20);
    }
}

TEST_F(FlightTest, AVesselCarriedOffThatTouchesDownElsewhereStandsAtItsNewPlace)
{
    // A landed vessel grappled by another standing vessel, released and
    // touched down next to it: it stands at its new place at once (its
    // position that of its new surface coordinates), its state finite.
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    vhost::Host& calls = world->Calls();
    const OBJHANDLE v = Load("Carried", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    const OBJHANDLE crane = Load("Crane", {"STATUS Landed Earth", "POS 0 0", "HEADING 0"});
    const vhost::VesselRecord& rec = Rec(v);
    Fly(60, 2);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    ASSERT_TRUE(
        calls.AttachChild(crane, v, calls.GetAttachmentHandle(crane, false, 0), calls.GetAttachmentHandle(v, true, 0)));
    Fly(0.1, 1);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    ASSERT_TRUE(calls.DetachChild(crane, calls.GetAttachmentHandle(crane, false, 0), 0));
    for (int i = 0; i < 100 && !rec.Landed(); ++i) Fly(0.1, 1);
    ASSERT_TRUE(rec.Landed());
    EXPECT_NEAR(rec.SurfLng(), 0, 1e-5);  // 4 m north of the crane
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    double lng, lat, rad;
    Place(v, lng, lat, rad);
    EXPECT_NEAR(lng, rec.SurfLng(), 1e-9);
    EXPECT_NEAR(lat, rec.SurfLat(), 1e-9);
    VECTOR3 p{};
    calls.GetRelativePos(v, earth, p);
    EXPECT_NEAR(Length(p), kEarthRadius_m + 2, 1e-6);
}

TEST_F(FlightTest, ALandedVesselGivenAnotherReferenceBodyStandsOnIt)
{
    // A landed vessel on Earth, then referred to the Moon: it stands on the
    // Moon at once, at its surface coordinates there, its state finite.
    const OBJHANDLE moon = world->Calls().oapiGetGbodyByName("Moon");
    const OBJHANDLE v = Load("Moved", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    Fly(60, 2);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    world->SetSurfaceRef(v, moon);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    VECTOR3 p{};
    world->Calls().GetRelativePos(v, moon, p);
    EXPECT_NEAR(Length(p), world->BodyRecord(moon).radius_m, 1e-6);
    Fly(60, 1);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
}

// A landed vessel whose position is read first after the bodies moved is
// placed by its position alone; whatever reads it next finds it as if it had
// been placed in full: bit for bit what a twin at the same place, read first
// for its rotation, gives.  One vessel per getter, each read for its
// position first, then by that getter.
TEST_F(FlightTest, ALandedVesselReadFirstForItsPositionGivesTheBitsOfOneReadFirstForItsRotation)
{
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    const Lines place = {"STATUS Landed Earth", "POS 30 45", "HEADING 90"};
    vhost::Host& calls = world->Calls();
    struct Read {
        const char* name;
        std::function<VECTOR3(OBJHANDLE v)> read;
    };
    const Read reads[] = {
        {"GlobalRot",
         [&](OBJHANDLE v) {
             VECTOR3 d;
             calls.GlobalRot(v, _V(0, 1, 0), d);
             return d;
         }},
        {"GetGlobalPos",
         [&](OBJHANDLE v) {
             VECTOR3 p;
             calls.GetGlobalPos(v, p);
             return p;
         }},
        {"GetRelativePos",
         [&](OBJHANDLE v) {
             VECTOR3 p;
             calls.GetRelativePos(v, earth, p);
             return p;
         }},
        {"oapiGetRelativePos",
         [&](OBJHANDLE v) {
             VECTOR3 p;
             calls.oapiGetRelativePos(earth, v, &p);
             return p;
         }},
        {"Local2Global",
         [&](OBJHANDLE v) {
             VECTOR3 p;
             calls.Local2Global(v, _V(1, 2, 3), p);
             return p;
         }},
        {"Local2Rel",
         [&](OBJHANDLE v) {
             VECTOR3 p;
             calls.Local2Rel(v, _V(1, 2, 3), p);
             return p;
         }},
        {"oapiGlobalToEqu",
         [&](OBJHANDLE v) {
             double lng, lat, rad;
             calls.oapiGlobalToEqu(v, _V(0, 0, 0), &lng, &lat, &rad);
             return _V(lng, lat, rad);
         }},
        {"GetStatusEx velocity",
         [&](OBJHANDLE v) {
             VESSELSTATUS2 st{};
             st.version = 2;
             calls.GetStatusEx(v, &st);
             return st.rvel;
         }},
        {"GetStatusEx spin",
         [&](OBJHANDLE v) {
             VESSELSTATUS2 st{};
             st.version = 2;
             calls.GetStatusEx(v, &st);
             return st.vrot;
         }},
        {"GetAltitude", [&](OBJHANDLE v) { return _V(calls.GetAltitude(v), 0, 0); }},
    };
    const std::size_t n = sizeof reads / sizeof reads[0];
    const OBJHANDLE twin = Load("Twin", place);
    std::vector<OBJHANDLE> vessels;
    for (std::size_t i = 0; i < n; ++i) vessels.push_back(Load(std::string("ByPosition") + std::to_string(i), place));
    const VECTOR3 upBefore = reads[0].read(twin);
    Fly(60, 10);  // Earth turns by 0.04 rad

    const VECTOR3 up = reads[0].read(twin);        // the twin placed in full by its first read
    EXPECT_GT(Length(Minus(up, upBefore)), 0.03);  // turned with Earth since
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(reads[i].name);
        const VECTOR3 pos = reads[1].read(vessels[i]);
        const VECTOR3 got = reads[i].read(vessels[i]);
        const VECTOR3 want = reads[i].read(twin);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
        const VECTOR3 twinPos = reads[1].read(twin);
        EXPECT_EQ(pos.x, twinPos.x);
        EXPECT_EQ(pos.y, twinPos.y);
        EXPECT_EQ(pos.z, twinPos.z);
    }
}

// Between two reads of a landed vessel's position in one step, whatever
// writes what its place comes from (or moves the bodies) shows in the
// second read.
TEST_F(FlightTest, AWriteBetweenTwoReadsOfALandedVesselShowsInTheSecond)
{
    Hooks().classCaps = [](Probe& p) { p.SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)); };
    vhost::Host& calls = world->Calls();
    const double r0 = kEarthRadius_m + 400e3;
    const OBJHANDLE parent = Load(
        "Parent", {"STATUS Orbiting Earth", Line("RPOS", _V(r0, 0, 0)), Line("RVEL", _V(0, 7000, 0)), "AROT 0 0 0"});
    auto globalPos = [&](OBJHANDLE v) {
        VECTOR3 p;
        calls.GetGlobalPos(v, p);
        return p;
    };
    auto earthPos = [&] { return V(world->BodyRecord(earth).pos_global_m); };
    // The place at a longitude and latitude (degrees) and a height, on
    // Earth as it is now (its body axes are its rotation's columns), from
    // Earth's centre.
    auto placeOnEarth = [&](double lng, double lat, double height_m) {
        const vhost::Body& e = world->BodyRecord(earth);
        const VECTOR3 x = V(e.rot.Column(0)), y = V(e.rot.Column(1)), z = V(e.rot.Column(2));
        const double c = std::cos(lat * kDeg);
        const VECTOR3 up = Plus(Plus(Scaled(x, c * std::cos(lng * kDeg)), Scaled(y, std::sin(lat * kDeg))),
                                Scaled(z, c * std::sin(lng * kDeg)));
        return Scaled(up, kEarthRadius_m + height_m);
    };
    auto fromEarth = [&](OBJHANDLE v) { return Minus(globalPos(v), earthPos()); };
    struct Writer {
        const char* name;
        std::function<void(OBJHANDLE v)> write;
        // What the second read gives, and what it should give.
        std::function<VECTOR3(OBJHANDLE v)> read;
        std::function<VECTOR3()> want;
        double tol;
    };
    const Writer writers[] = {
        {"a step (the bodies move)", [&](OBJHANDLE) { Fly(60, 1); }, fromEarth, [&] { return placeOnEarth(30, 45, 2); },
         1e-3},
        {"SetTouchdownPoints",
         [&](OBJHANDLE v) { calls.SetTouchdownPoints(v, _V(0, -11, 1), _V(-1, -2, -1), _V(1, -2, -1)); }, fromEarth,
         [&] { return placeOnEarth(30, 45, 5); }, 1e-3},
        {"a POS line", [&](OBJHANDLE v) { Rec(v).SetSurfacePos(-80 * kDeg, 28 * kDeg); }, fromEarth,
         [&] { return placeOnEarth(-80, 28, 2); }, 1e-3},
        // The child's point 2 m behind it meets the parent's 2 m ahead (both
        // unturned): the child stands 4 m ahead of the parent.
        {"AttachChild",
         [&](OBJHANDLE v) {
             EXPECT_TRUE(calls.AttachChild(parent, v, calls.GetAttachmentHandle(parent, false, 0),
                                           calls.GetAttachmentHandle(v, true, 0)));
         },
         [&](OBJHANDLE v) { return Minus(globalPos(v), globalPos(parent)); }, [] { return _V(0, 0, 4); }, 1e-3},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const OBJHANDLE v = Load(std::string("Landed") + std::to_string(&w - writers),
                                 {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
        Fly(60, 1);
        // The first read: where Earth has turned it.
        ExpectNear(fromEarth(v), placeOnEarth(30, 45, 2), 1e-3, "first read");
        w.write(v);
        const VECTOR3 want = w.want();
        ExpectNear(w.read(v), want, w.tol, "second read");
    }
}

TEST_F(FlightTest, TheFiniteStateCheckJudgesTheTurnOfEachBodyForTheVesselsOnIt)
{
    // Landed vessels on the Moon and on Earth;
    // a turn of Earth that is not a number makes the first of its vessels
    // not finite and leaves the Moon's finite.
    const OBJHANDLE moon = world->Calls().oapiGetGbodyByName("Moon");
    const OBJHANDLE onMoon = Load("OnMoon", {"STATUS Landed Moon", "POS 10 5", "HEADING 0"});
    const OBJHANDLE onEarth = Load("OnEarth", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    Load("AlsoOnEarth", {"STATUS Landed Earth", "POS -80 28", "HEADING 0"});
    Fly(60, 2);
    EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    const struct {
        OBJHANDLE body;
        OBJHANDLE notFinite;
    } cases[] = {{earth, onEarth}, {moon, onMoon}};
    for (const auto& c : cases) {
        vhost::Mat3 turned = world->BodyRecord(c.body).rot;
        turned.m[1][2] = std::nan("");
        world->SetRotation(c.body, turned);
        EXPECT_EQ(world->FirstVesselNotFinite(), c.notFinite);
        Fly(60, 1);  // the bodies turn again
        EXPECT_EQ(world->FirstVesselNotFinite(), nullptr);
    }
}

TEST_F(FlightTest, TheFiniteStateCheckWorksALandedVesselOutWhenAnyEntryOfItsBodysTurnIsOutOfBounds)
{
    // Each of the 12 numbers of Earth's turn (its rotation's entries, its
    // spin's components) in turn: within bounds (2 for a rotation entry,
    // 1e3 rad/s for the spin) or beyond them but finite, the vessel standing
    // on it is finite (beyond them, its motion is worked out to see);
    // infinite or not a number, it is not.
    const OBJHANDLE v = Load("OnEarth", {"STATUS Landed Earth", "POS 30 45", "HEADING 90"});
    const auto component = [](vhost::Vec3& a, int i) -> double& { return i == 0 ? a.x : (i == 1 ? a.y : a.z); };
    const auto entry = [&](int k) -> double& {
        vhost::Body& e = world->BodyRecord(earth);
        return k < 9 ? e.rot.m[k / 3][k % 3] : component(e.angvel_global_rad_s, k - 9);
    };
    const struct {
        double rotation, spin;  // the value the entry is given
        bool finite;
    } values[] = {
        {-1.999, 999, true},
        {2, -1e3, true},
        {2.001, 1000.1, true},
        {-1e300, 1e300, true},
        {std::nan(""), std::nan(""), false},
        {HUGE_VAL, -HUGE_VAL, false},
    };
    for (int k = 0; k < 12; ++k) {
        for (const auto& c : values) {
            SCOPED_TRACE(std::to_string(k) + ": " + std::to_string(k < 9 ? c.rotation : c.spin));
            Fly(60, 1);  // Earth as the ephemerides have it
            entry(k) = k < 9 ? c.rotation : c.spin;
            EXPECT_EQ(world->FirstVesselNotFinite(), c.finite ? nullptr : v);
        }
    }
}

}  // namespace
}  // namespace host_tests
