// The solar system's constants and states: orbits, spins, tilt, the
// consistency of velocities and spins with the motion they describe, and
// checks against dates whose geometry is known (equinox, solstice, J2000).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/solar_system.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::MatNear;
using testing::VecNear;

// Dates spread over decades, on and off whole days.
const double kDates[] = {kMjdJ2000, 51623.316, 55197.0, 58000.25, 45000.75, 62000.1};

class SolarSystemTest : public ::testing::Test {
protected:
    static BodyStates At(double mjd)
    {
        BodyStates s;
        GetBodyStates(mjd, s);
        return s;
    }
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
    } cases[] = {{"Sun", kSun}, {"Earth", kEarth}, {"earth", kEarth}, {"MOON", kMoon}, {"Moon", kMoon},
                 {"Mars", kNoBody}, {"Eart", kNoBody}, {"Earth ", kNoBody}, {"", kNoBody}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindBody(c.name), c.index) << '"' << c.name << '"';
        if (c.index != kNoBody) {
            EXPECT_STRCASEEQ(GetBodyConstants(c.index).name, c.name);
        }
    }
}

TEST_F(SolarSystemTest, SunStaysAtTheOrigin)
{
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        EXPECT_TRUE(VecNear(s[kSun].pos_global_m, Vec3{}, 0)) << mjd;
        EXPECT_TRUE(VecNear(s[kSun].vel_global_m_s, Vec3{}, 0)) << mjd;
    }
}

TEST_F(SolarSystemTest, EarthCirclesTheSunAtOneAu)
{
    // Circular speed from the Sun's gravity alone: sqrt(GM / 1 au).
    const double v_circ_m_s = std::sqrt(1.32712440018e20 / 149597870700.0);  // 29784.7 m/s
    for (double mjd : kDates) {
        const BodyState e = At(mjd)[kEarth];
        EXPECT_NEAR(Norm(e.pos_global_m), 149597870700.0, 1e-3) << mjd;
        EXPECT_NEAR(e.pos_global_m.z, 0, 1e-3) << mjd;
        EXPECT_NEAR(Norm(e.vel_global_m_s) / v_circ_m_s, 1.0, 1e-4) << mjd;
        EXPECT_NEAR(Dot(Unit(e.pos_global_m), Unit(e.vel_global_m_s)), 0, 1e-12) << mjd;
        // Prograde: counter-clockwise seen from ecliptic north.
        EXPECT_GT(Cross(e.pos_global_m, e.vel_global_m_s).z, 0) << mjd;
    }
}

TEST_F(SolarSystemTest, MoonCirclesEarthAtItsMeanDistance)
{
    // Circular speed from the two bodies' gravity, sqrt(G (M + m) / d).
    const double v_circ_m_s = std::sqrt((3.986004418e14 + 4.9028e12) / 384399000.0);  // 1024.6 m/s
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        const Vec3 r = s[kMoon].pos_global_m - s[kEarth].pos_global_m;
        const Vec3 v = s[kMoon].vel_global_m_s - s[kEarth].vel_global_m_s;
        EXPECT_NEAR(Norm(r), 384399000.0, 1e-3) << mjd;
        EXPECT_NEAR(Norm(v) / v_circ_m_s, 1.0, 3e-3) << mjd;
        // The orbit plane is inclined 5.145 deg to the ecliptic, prograde
        // (the node's regression tilts r x v by a further 0.02 deg).
        EXPECT_NEAR(Deg(std::acos(Unit(Cross(r, v)).z)), 5.145, 0.03) << mjd;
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
        // The Moon's motion about Earth on its own, where the error is small.
        const Vec3 rel_rate = ((after[kMoon].pos_global_m - after[kEarth].pos_global_m) -
                               (before[kMoon].pos_global_m - before[kEarth].pos_global_m)) /
                              (2 * h_s);
        EXPECT_TRUE(VecNear(now[kMoon].vel_global_m_s - now[kEarth].vel_global_m_s, rel_rate, 0.01)) << mjd;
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
            // dR/dt = [w]x R, column by column: d(axis)/dt = w x axis.
            for (int c = 0; c < 3; ++c) {
                const Vec3 rate =
                    (after[i].rot_body_to_global.Column(c) - before[i].rot_body_to_global.Column(c)) / (2 * h_s);
                EXPECT_TRUE(VecNear(Cross(now[i].angvel_global_rad_s, now[i].rot_body_to_global.Column(c)), rate, 1e-9))
                    << name << " column " << c << " " << mjd;
            }
            // Every body spins about its own +y axis (the Moon's to within
            // the slow turning of its orbit plane, 4e-4 rad).
            EXPECT_TRUE(VecNear(Unit(now[i].angvel_global_rad_s), now[i].rot_body_to_global.Column(1), 1e-3))
                << name << " " << mjd;
        }
    }
}

TEST_F(SolarSystemTest, EarthTurnsOncePerSiderealDay)
{
    for (double mjd : kDates) {
        const BodyState e0 = At(mjd)[kEarth];
        const BodyState quarter = At(mjd + 86164.0905 / 4 / kSecondsPerDay)[kEarth];
        const BodyState full = At(mjd + 86164.0905 / kSecondsPerDay)[kEarth];
        EXPECT_TRUE(MatNear(full.rot_body_to_global, e0.rot_body_to_global, 1e-9)) << mjd;
        // A quarter turn, counter-clockwise about the north pole.
        const Vec3 pole = Unit(e0.angvel_global_rad_s);
        EXPECT_TRUE(VecNear(quarter.rot_body_to_global * Vec3{1, 0, 0},
                            RotAxis(pole, kPi / 2) * (e0.rot_body_to_global * Vec3{1, 0, 0}), 1e-9))
            << mjd;
        EXPECT_NEAR(Norm(e0.angvel_global_rad_s), 2 * kPi / 86164.0905, 1e-18) << mjd;
    }
}

TEST_F(SolarSystemTest, EarthsSpinAxisIsTiltedFromTheEclipticNormal)
{
    for (double mjd : kDates) {
        const Vec3 pole = At(mjd)[kEarth].rot_body_to_global.Column(1);
        EXPECT_NEAR(Deg(std::acos(pole.z)), 23.439281, 1e-9) << mjd;
        // Toward ecliptic longitude 90 deg (toward the Sun at the June solstice).
        EXPECT_NEAR(pole.x, 0, 1e-12) << mjd;
        EXPECT_GT(pole.y, 0) << mjd;
    }
}

// Known geometry on known dates; the circular orbit is off by up to about 2
// deg of longitude (Earth's equation of centre), which sets the tolerances.
TEST_F(SolarSystemTest, SeasonsFallOnTheirDates)
{
    const struct {
        const char* event;
        double mjd;
        double sunLongitude_deg;  // the Sun's ecliptic longitude seen from Earth
        double lngTol_deg;
        double sunDeclination_deg;
        double decTol_deg;
    } cases[] = {
        {"March equinox 2000-03-20 07:35", 51623.316, 0, 2.5, 0, 1.1},
        {"June solstice 2000-06-21 01:48", 51716.075, 90, 2.5, 23.44, 0.05},
        {"December solstice 2009-12-21 17:47", 55186.741, 270, 2.5, -23.44, 0.05},
    };
    for (const auto& c : cases) {
        const BodyState e = At(c.mjd)[kEarth];
        const Vec3 to_sun = Unit(-e.pos_global_m);
        const double lng_deg = Deg(std::atan2(to_sun.y, to_sun.x));
        EXPECT_NEAR(AngleDiffDeg(lng_deg, c.sunLongitude_deg), 0, c.lngTol_deg) << c.event;
        const double dec = Deg(std::asin(Dot(to_sun, e.rot_body_to_global.Column(1))));
        EXPECT_NEAR(dec, c.sunDeclination_deg, c.decTol_deg) << c.event;
    }
}

TEST_F(SolarSystemTest, PrimeMeridianAtJ2000IsAtItsSiderealAngle)
{
    // Mean sidereal angle of Greenwich at J2000.0: 18 h 41 min 50.548 s,
    // that is 280.46062 deg east of the equinox in the equatorial plane.
    const BodyState e = At(kMjdJ2000)[kEarth];
    const Vec3 meridian_equatorial = RotX(23.439281 * kRadPerDeg) * e.rot_body_to_global.Column(0);
    EXPECT_NEAR(meridian_equatorial.z, 0, 1e-12);
    EXPECT_NEAR(Deg(std::atan2(meridian_equatorial.y, meridian_equatorial.x)) + 360, 280.46062, 1e-5);
}

TEST_F(SolarSystemTest, MoonKeepsOneFaceTowardEarth)
{
    for (double mjd : kDates) {
        const BodyStates s = At(mjd);
        const Vec3 to_earth = Unit(s[kEarth].pos_global_m - s[kMoon].pos_global_m);
        EXPECT_NEAR(Dot(s[kMoon].rot_body_to_global.Column(0), to_earth), 1.0, 1e-12) << mjd;
        EXPECT_NEAR(Norm(s[kMoon].angvel_global_rad_s), 2 * kPi / (27.321661 * 86400), 1e-9) << mjd;
    }
}

TEST_F(SolarSystemTest, SingleBodyStateMatchesTheSetOfStates)
{
    for (double mjd : kDates) {
        const BodyStates all = At(mjd);
        for (std::size_t i = 0; i < kBodyCount; ++i) {
            const BodyState one = GetBodyState(i, mjd);
            EXPECT_TRUE(VecNear(one.pos_global_m, all[i].pos_global_m, 0)) << i;
            EXPECT_TRUE(VecNear(one.vel_global_m_s, all[i].vel_global_m_s, 0)) << i;
            EXPECT_TRUE(MatNear(one.rot_body_to_global, all[i].rot_body_to_global, 0)) << i;
        }
    }
}

TEST_F(SolarSystemTest, DominantBodyByItsSphereOfInfluence)
{
    const BodyStates s = At(55197.0);
    const Vec3 earth = s[kEarth].pos_global_m, moon = s[kMoon].pos_global_m;
    const Vec3 earth_to_moon = Unit(moon - earth);
    const Vec3 side = Unit(Cross(earth_to_moon, Vec3{0, 0, 1}));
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
