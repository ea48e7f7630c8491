// The solar system's constants and states in the left-handed global frame:
// the bodies from the ephemerides, the sense of orbits and spins under the
// component cross product, the consistency of velocities and spins with the
// motion they describe, the Moon's mean rotation, dates whose geometry is
// known (equinox, solstice), and the dates not covered.
#include <cmath>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/ephemeris.h"
#include "physics/solar_system.h"
#include "physics_expect.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::MatNear;
using testing::VecNear;

// Dates spread over decades, on and off whole days.
const double kDates[] = {kMjdJ2000, 51623.316, 55197.0, 58000.25, 45000.75, 62000.1};

class SolarSystemTest : public ::testing::Test {
protected:
    static BodyStates At(double mjd) { return testing::StatesAt(mjd); }
    static double Deg(double rad) { return rad / kRadPerDeg; }
    // a - b in degrees, wrapped into (-180, 180].
    static double AngleDiffDeg(double a_deg, double b_deg)
    {
        double d = std::fmod(a_deg - b_deg, 360.0);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        return d;
    }
};

TEST_F(SolarSystemTest, BodyConstantsAndLookupByName)
{
    EXPECT_EQ(GetBodyConstants(kEarth).meanRadius_m, 6371010.0);
    EXPECT_EQ(GetBodyConstants(kMoon).meanRadius_m, 1737400.0);
    // Published masses (kg), to their quoted digits.
    EXPECT_NEAR(GetBodyConstants(kSun).mass_kg, 1.989e30, 0.001e30);
    EXPECT_NEAR(GetBodyConstants(kEarth).mass_kg, 5.972e24, 0.001e24);
    EXPECT_NEAR(GetBodyConstants(kMoon).mass_kg, 7.346e22, 0.002e22);
    for (std::size_t i = 0; i < kBodyCount; ++i)
        EXPECT_NEAR(GetBodyConstants(i).mass_kg * kG_m3_kg_s2 / GetBodyConstants(i).gm_m3_s2, 1.0, 1e-12) << i;

    const struct {
        const char* name;
        std::size_t index;
    } cases[] = {{"Sun", kSun},     {"Earth", kEarth}, {"earth", kEarth},   {"MOON", kMoon}, {"Moon", kMoon},
                 {"Mars", kNoBody}, {"Eart", kNoBody}, {"Earth ", kNoBody}, {"", kNoBody}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindBody(c.name), c.index) << '"' << c.name << '"';
        if (c.index != kNoBody) {
            EXPECT_STRCASEEQ(GetBodyConstants(c.index).name, c.name);
        }
    }
}

TEST_F(SolarSystemTest, SunStaysAtTheOriginAndEarthAndMoonFlyTheEphemerides)
{
    Ephemeris eph;
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        EXPECT_TRUE(VecNear(s[kSun].pos_global_m, Vec3{}, 0)) << mjd;
        EXPECT_TRUE(VecNear(s[kSun].vel_global_m_s, Vec3{}, 0)) << mjd;
        EphemerisState e;
        ASSERT_TRUE(eph.At(mjd, e));
        EXPECT_TRUE(VecNear(s[kEarth].pos_global_m, e.earthPos_helio_m, 0)) << mjd;
        EXPECT_TRUE(VecNear(s[kEarth].vel_global_m_s, e.earthVel_helio_m_s, 0)) << mjd;
        EXPECT_TRUE(MatNear(s[kEarth].rot_body_to_global, e.earthRot_body_to_global, 0)) << mjd;
        // The Moon's geocentric state on top of Earth's (rounding at 1 au).
        EXPECT_TRUE(VecNear(s[kMoon].pos_global_m - s[kEarth].pos_global_m, e.moonPos_geo_m, 1e-4)) << mjd;
        EXPECT_TRUE(VecNear(s[kMoon].vel_global_m_s - s[kEarth].vel_global_m_s, e.moonVel_geo_m_s, 1e-9)) << mjd;
        // Earth within its orbit's range (perihelion 0.9833 au, aphelion
        // 1.0167 au), near the ecliptic plane (+y is the ecliptic pole).
        EXPECT_NEAR(Norm(s[kEarth].pos_global_m) / kAu_m, 1.0, 0.0175) << mjd;
        EXPECT_LT(std::fabs(s[kEarth].pos_global_m.y), 1e-4 * kAu_m) << mjd;
        // The Moon between perigee and apogee.
        const double d_m = Norm(e.moonPos_geo_m);
        EXPECT_GT(d_m, 3.56e8) << mjd;
        EXPECT_LT(d_m, 4.07e8) << mjd;
    }
}

TEST_F(SolarSystemTest, OrbitsAndSpinsInTheLeftHandedFrame)
{
    // Earth and the Moon go round counter-clockwise seen from ecliptic
    // north: from +x (the equinox) toward +z (longitude 90 deg).  In
    // left-handed axes the component cross product r x v of such an orbit
    // points SOUTH (-y); so does the left-hand-rule angular velocity of each
    // body, which turns eastward.
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        const Vec3 moon_r = s[kMoon].pos_global_m - s[kEarth].pos_global_m;
        const Vec3 moon_v = s[kMoon].vel_global_m_s - s[kEarth].vel_global_m_s;
        EXPECT_LT(Unit(Cross(s[kEarth].pos_global_m, s[kEarth].vel_global_m_s)).y, -0.9999) << mjd;
        // The Moon's orbit is inclined 5.1 deg to the ecliptic (cos = 0.996).
        EXPECT_LT(Unit(Cross(moon_r, moon_v)).y, -0.99) << mjd;
        // The longitude of Earth's direction from the Sun, atan2(z, x), grows.
        const Vec3 later = At(mjd + 1)[kEarth].pos_global_m;
        const double dlng = std::remainder(
            std::atan2(later.z, later.x) - std::atan2(s[kEarth].pos_global_m.z, s[kEarth].pos_global_m.x), 2 * kPi);
        EXPECT_NEAR(Deg(dlng), 0.9856, 0.04) << mjd;  // 360 deg a year, faster at perihelion
        for (std::size_t i = 0; i < kBodyCount; ++i) {
            const Vec3 pole = s[i].rot_body_to_global.Column(1);
            EXPECT_TRUE(VecNear(Unit(s[i].angvel_global_rad_s), -pole, 1e-12)) << GetBodyConstants(i).name;
        }
        const struct {
            std::size_t body;
            double period_s;
        } spins[] = {{kSun, 25.38 * 86400}, {kEarth, 86164.0989}, {kMoon, 27.321661 * 86400}};
        for (const auto& c : spins)
            EXPECT_NEAR(Norm(s[c.body].angvel_global_rad_s) * c.period_s / (2 * kPi), 1.0, 1e-6)
                << GetBodyConstants(c.body).name;
    }
}

TEST_F(SolarSystemTest, VelocitiesAreTheRateOfChangeOfPositions)
{
    const double h_s = 10;
    for (double mjd : kDates) {
        const BodyStates before = At(mjd - h_s / kSecondsPerDay), now = At(mjd), after = At(mjd + h_s / kSecondsPerDay);
        for (std::size_t i : {kEarth, kMoon}) {
            const Vec3 rate = (after[i].pos_global_m - before[i].pos_global_m) / (2 * h_s);
            EXPECT_TRUE(VecNear(now[i].vel_global_m_s, rate, 0.01)) << GetBodyConstants(i).name << " " << mjd;
        }
    }
}

TEST_F(SolarSystemTest, AngularVelocitiesAreTheRateOfChangeOfRotations)
{
    const double h_s = 60;
    for (double mjd : kDates) {
        const BodyStates before = At(mjd - h_s / kSecondsPerDay), now = At(mjd), after = At(mjd + h_s / kSecondsPerDay);
        for (std::size_t i = 0; i < kBodyCount; ++i) {
            const char* name = GetBodyConstants(i).name;
            EXPECT_TRUE(IsRotation(now[i].rot_body_to_global, 1e-12)) << name << " " << mjd;
            // dR/dt = [w]x R, column by column: d(axis)/dt = w x axis, the
            // component formula with the left-hand-rule w.
            for (int c = 0; c < 3; ++c) {
                const Vec3 rate =
                    (after[i].rot_body_to_global.Column(c) - before[i].rot_body_to_global.Column(c)) / (2 * h_s);
                EXPECT_TRUE(VecNear(Cross(now[i].angvel_global_rad_s, now[i].rot_body_to_global.Column(c)), rate, 1e-9))
                    << name << " column " << c << " " << mjd;
            }
        }
    }
}

TEST_F(SolarSystemTest, EarthTurnsEastwardOncePerSiderealDay)
{
    for (double mjd : kDates) {
        const BodyState e0 = At(mjd)[kEarth];
        const BodyState quarter = At(mjd + 86164.0989 / 4 / kSecondsPerDay)[kEarth];
        const BodyState full = At(mjd + 86164.0989 / kSecondsPerDay)[kEarth];
        // Back where it was (precession moves the axes by 1e-7 a day).
        EXPECT_TRUE(MatNear(full.rot_body_to_global, e0.rot_body_to_global, 1e-6)) << mjd;
        // A quarter turn later the prime meridian stands where the meridian
        // 90 deg east stood: longitude atan2(z, x) grows as the body turns.
        EXPECT_TRUE(VecNear(quarter.rot_body_to_global.Column(0), e0.rot_body_to_global.Column(2), 1e-6)) << mjd;
    }
}

// Known geometry on known dates, to the ephemerides' accuracy plus the
// minutes the published times are rounded to (0.01 deg of the Sun's motion).
TEST_F(SolarSystemTest, SeasonsFallOnTheirDates)
{
    const struct {
        const char* event;
        double mjd;
        double sunLongitude_deg;  // the Sun's ecliptic longitude seen from Earth
        double sunDeclination_deg;
    } cases[] = {
        {"March equinox 2000-03-20 07:35", 51623.316, 0, 0},
        {"June solstice 2000-06-21 01:48", 51716.075, 90, 23.44},
        {"December solstice 2009-12-21 17:47", 55186.741, 270, -23.44},
    };
    for (const auto& c : cases) {
        const BodyState e = At(c.mjd)[kEarth];
        const Vec3 to_sun = Unit(-e.pos_global_m);
        // Ecliptic longitude atan2(z, x) in the left-handed frame (J2000
        // equinox; the equinox of date lies up to 0.14 deg further east).
        const double lng_deg = Deg(std::atan2(to_sun.z, to_sun.x));
        EXPECT_NEAR(AngleDiffDeg(lng_deg, c.sunLongitude_deg), 0, 0.15) << c.event;
        const double dec = Deg(std::asin(Dot(to_sun, e.rot_body_to_global.Column(1))));
        EXPECT_NEAR(dec, c.sunDeclination_deg, 0.02) << c.event;
    }
}

TEST_F(SolarSystemTest, MoonTurnsWithItsMeanLongitudeFacingEarth)
{
    // The prime meridian points along the Moon's mean longitude + 180 deg
    // (L0 = 218.3164477 deg at J2000.0, one turn per sidereal month), in the
    // ecliptic plane: toward Earth to within the libration (up to about
    // 8 deg in longitude, 7 deg in latitude).
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        const double w = (218.3164477 + 180) * kRadPerDeg + 2 * kPi * (mjd - kMjdJ2000) / 27.321661;
        const Mat3& r = s[kMoon].rot_body_to_global;
        EXPECT_TRUE(VecNear(r.Column(0), Vec3{std::cos(w), 0, std::sin(w)}, 1e-9)) << mjd;
        EXPECT_TRUE(VecNear(r.Column(1), Vec3{0, 1, 0}, 0)) << mjd;
        const Vec3 to_earth = Unit(s[kEarth].pos_global_m - s[kMoon].pos_global_m);
        EXPECT_GT(Dot(r.Column(0), to_earth), std::cos(12 * kRadPerDeg)) << mjd;
    }
}

TEST_F(SolarSystemTest, TheSunsAndTheMoonsTurnsAreTheirAnglesModuloATurnToTheBit)
{
    // Their rotations are those of the angles' remainders by 2 pi as
    // std::fmod gives them, bit for bit, over the covered dates and at the
    // dates around whole turns before and after J2000.0, where the quotient
    // rounds across a whole number.
    const double sunRate_rad_s = kTwoPi / kSunRotationPeriod_s;
    const double moonRate_rad_s = kTwoPi / kMoonOrbitPeriod_s;
    const double moonAngle0_rad = kMoonMeanLongitudeJ2000_rad + kPi;
    std::vector<double> dates = {Ephemeris::kFirstMjd, Ephemeris::kLastMjd, kMjdJ2000};
    for (double turns : {-1300.0, -700.0, -3.0, -1.0, 0.0, 1.0, 2.0, 100.0, 1000.0, 1300.0}) {
        const double sunTurn_s = turns * kTwoPi / sunRate_rad_s;
        const double moonTurn_s = (turns * kTwoPi - moonAngle0_rad) / moonRate_rad_s;
        for (double t_s : {sunTurn_s, moonTurn_s}) {
            double mjd = kMjdJ2000 + t_s / kSecondsPerDay;
            for (int i = 0; i < 12; ++i) mjd = std::nextafter(mjd, 0.0);
            for (int i = 0; i < 24; ++i, mjd = std::nextafter(mjd, 1e9)) dates.push_back(mjd);
        }
    }
    const auto sameBits = [](const Mat3& a, const Mat3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (double mjd : dates) {
        const BodyStates s = At(mjd);
        const double t_s = (mjd - kMjdJ2000) * kSecondsPerDay;
        EXPECT_TRUE(sameBits(s[kSun].rot_body_to_global, TurnAboutPole(std::fmod(sunRate_rad_s * t_s, kTwoPi))))
            << std::setprecision(17) << "MJD " << mjd;
        EXPECT_TRUE(sameBits(s[kMoon].rot_body_to_global,
                             TurnAboutPole(std::fmod(moonAngle0_rad + moonRate_rad_s * t_s, kTwoPi))))
            << std::setprecision(17) << "MJD " << mjd;
    }
}

TEST_F(SolarSystemTest, DatesNotCoveredAreRefused)
{
    SolarSystem sky;
    BodyStates s = At(kMjdJ2000);
    const BodyStates before = s;
    for (double mjd : {Ephemeris::kFirstMjd - 1, Ephemeris::kLastMjd + 1, std::nan("")}) {
        EXPECT_FALSE(SolarSystem::Covers(mjd)) << mjd;
        EXPECT_FALSE(sky.StatesAt(mjd, s)) << mjd;
        EXPECT_TRUE(VecNear(s[kEarth].pos_global_m, before[kEarth].pos_global_m, 0)) << mjd;
    }
    EXPECT_TRUE(sky.StatesAt(Ephemeris::kLastMjd, s));
}

TEST_F(SolarSystemTest, PositionsAloneAreTheStatesPositionsToTheBit)
{
    // Queried in turn with the full states of other dates, as a step does,
    // so that the ephemerides' kept samples move between the queries.
    SolarSystem positionsSky;
    for (double mjd : {kMjdJ2000, 51623.316, 51623.316 + 1e-7, 55197.0, 58000.25 - 1e-9, 45000.75, Ephemeris::kFirstMjd,
                       Ephemeris::kLastMjd}) {
        const BodyStates s = At(mjd);
        BodyStates other;
        ASSERT_TRUE(positionsSky.StatesAt(mjd - 0.1, other) || mjd - 0.1 < Ephemeris::kFirstMjd);
        BodyPositions p;
        ASSERT_TRUE(positionsSky.PositionsAt(mjd, p)) << mjd;
        for (std::size_t i = 0; i < kBodyCount; ++i) {
            EXPECT_EQ(p[i].x, s[i].pos_global_m.x) << mjd << " body " << i;
            EXPECT_EQ(p[i].y, s[i].pos_global_m.y) << mjd << " body " << i;
            EXPECT_EQ(p[i].z, s[i].pos_global_m.z) << mjd << " body " << i;
        }
    }
    BodyPositions p{};
    for (double mjd : {Ephemeris::kFirstMjd - 1, Ephemeris::kLastMjd + 1, std::nan("")}) {
        EXPECT_FALSE(positionsSky.PositionsAt(mjd, p)) << mjd;
        EXPECT_EQ(p[kEarth].x, 0) << mjd;
    }
}

TEST_F(SolarSystemTest, MotionsAndTheRotationsMadeFromTheirTurnsAreTheStatesToTheBit)
{
    // As PositionsAt: queried in turn with other dates, so that the kept
    // samples move between the queries.  MotionsAt leaves the rotations as
    // they were; a date not covered changes neither states nor turns.
    const auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    SolarSystem motionsSky;
    const double nan = std::nan("");
    const Mat3 marker{{{nan, 1, 2}, {3, 4, 5}, {6, 7, 8}}};
    for (double mjd : {kMjdJ2000, 51623.316, 51623.316 + 1e-7, 55197.0, 58000.25 - 1e-9, 45000.75, Ephemeris::kFirstMjd,
                       Ephemeris::kLastMjd}) {
        const BodyStates s = At(mjd);
        BodyStates other;
        ASSERT_TRUE(motionsSky.StatesAt(mjd + 0.3, other) || mjd + 0.3 > Ephemeris::kLastMjd);
        BodyStates m;
        for (BodyState& b : m) b.rot_body_to_global = marker;
        BodyTurns turns;
        ASSERT_TRUE(motionsSky.MotionsAt(mjd, m, turns)) << mjd;
        for (std::size_t i = 0; i < kBodyCount; ++i) {
            SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "MJD " << mjd << " body " << i);
            EXPECT_TRUE(sameBits(m[i].pos_global_m, s[i].pos_global_m));
            EXPECT_TRUE(sameBits(m[i].vel_global_m_s, s[i].vel_global_m_s));
            EXPECT_TRUE(sameBits(m[i].angvel_global_rad_s, s[i].angvel_global_rad_s));
            EXPECT_TRUE(sameBits(m[i].rot_body_to_global, marker));
            EXPECT_TRUE(sameBits(RotationOf(turns, i), s[i].rot_body_to_global));
        }
    }
    BodyStates m = At(kMjdJ2000);
    const BodyStates before = m;
    BodyTurns turns;
    turns.sunAngle_rad = 1.5;
    for (double mjd : {Ephemeris::kFirstMjd - 1, Ephemeris::kLastMjd + 1, std::nan("")}) {
        EXPECT_FALSE(motionsSky.MotionsAt(mjd, m, turns)) << mjd;
        EXPECT_TRUE(sameBits(m, before)) << mjd;
        EXPECT_EQ(turns.sunAngle_rad, 1.5) << mjd;
    }
}

TEST_F(SolarSystemTest, DominantBodyByItsSphereOfInfluence)
{
    const BodyStates s = At(55197.0);
    const Vec3 earth = s[kEarth].pos_global_m, moon = s[kMoon].pos_global_m;
    const Vec3 earth_to_moon = Unit(moon - earth);
    const Vec3 side = Unit(Cross(earth_to_moon, Vec3{0, 1, 0}));
    // Spheres of influence: Moon 6.6e7 m, Earth 9.2e8 m.
    const struct {
        const char* where;
        Vec3 pos;
        std::size_t body;
    } cases[] = {
        {"low Earth orbit", earth + side * 6.771e6, kEarth},
        {"low lunar orbit", moon + side * 1.8374e6, kMoon},
        {"6.0e7 m beyond the Moon", moon + earth_to_moon * 6.0e7, kMoon},
        {"7.0e7 m beyond the Moon", moon + earth_to_moon * 7.0e7, kEarth},
        {"5e8 m from Earth, away from the Moon", earth - earth_to_moon * 5e8, kEarth},
        {"9.0e8 m from Earth", earth + side * 9.0e8, kEarth},
        {"9.5e8 m from Earth", earth + side * 9.5e8, kSun},
        {"near the Sun", Vec3{1e10, 0, 0}, kSun},
    };
    for (const auto& c : cases) EXPECT_EQ(FindDominantBody(s, c.pos), c.body) << c.where;
}

}  // namespace
}  // namespace vhost::phys
