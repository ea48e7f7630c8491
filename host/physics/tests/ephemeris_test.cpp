// The ephemerides: the interpolated states against the library called
// directly at many dates, Earth's rotation against its definition and known
// sidereal times, the pole against the precession angles, the frame against
// dates whose geometry is published, and the dates not covered.
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/ephemeris.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::VecNear;

constexpr double kArcsec_rad = kRadPerDeg / 3600;

// The library's own values at a date, in the global frame of ephemeris.h,
// computed here without the model: its series and its celestial-to-
// terrestrial matrix (IAU 2006/2000A, no polar motion) called directly.
struct LibraryState {
    Vec3 earthPos_m, earthVel_m_s, moonPos_m, moonVel_m_s;
    Vec3 meridian, pole, east;  // Earth's body axes
    double era_rad;
};

class EphemerisTest : public ::testing::Test {
protected:
    static Vec3 ToGlobal(const double v[3])
    {
        double e[3][3];
        eraEcm06(ERFA_DJ00, 0.0, e);
        double ecl[3];
        for (int i = 0; i < 3; ++i) ecl[i] = e[i][0] * v[0] + e[i][1] * v[1] + e[i][2] * v[2];
        return Vec3{ecl[0], ecl[2], ecl[1]};  // right-handed ecliptic to the left-handed frame
    }

    static LibraryState Library(double mjd)
    {
        LibraryState s;
        double helio[2][3], bary[2][3], moon[2][3], c2t[3][3];
        eraEpv00(ERFA_DJM0, mjd, helio, bary);
        eraMoon98(ERFA_DJM0, mjd, moon);
        eraC2t06a(ERFA_DJM0, mjd, ERFA_DJM0, mjd, 0.0, 0.0, c2t);
        s.earthPos_m = ToGlobal(helio[0]) * kAu_m;
        s.earthVel_m_s = ToGlobal(helio[1]) * (kAu_m / kSecondsPerDay);
        s.moonPos_m = ToGlobal(moon[0]) * kAu_m;
        s.moonVel_m_s = ToGlobal(moon[1]) * (kAu_m / kSecondsPerDay);
        s.meridian = ToGlobal(c2t[0]);
        s.east = ToGlobal(c2t[1]);
        s.pole = ToGlobal(c2t[2]);
        s.era_rad = eraEra00(ERFA_DJM0, mjd);
        return s;
    }

    EphemerisState At(double mjd)
    {
        EphemerisState s;
        EXPECT_TRUE(eph_.At(mjd, s)) << mjd;
        return s;
    }

    static double AngleDiff_rad(double a_rad, double b_rad) { return std::remainder(a_rad - b_rad, kTwoPi); }
    static double Deg(double rad) { return rad / kRadPerDeg; }

    Ephemeris eph_;
};

// The largest differences between the model and the library.
struct Errors {
    double earthPos_m = 0, earthVel_m_s = 0, moonPos_m = 0, moonVel_m_s = 0, axes_rad = 0, era_rad = 0;

    void Add(const EphemerisState& m, const LibraryState& lib)
    {
        earthPos_m = std::fmax(earthPos_m, Norm(m.earthPos_helio_m - lib.earthPos_m));
        earthVel_m_s = std::fmax(earthVel_m_s, Norm(m.earthVel_helio_m_s - lib.earthVel_m_s));
        moonPos_m = std::fmax(moonPos_m, Norm(m.moonPos_geo_m - lib.moonPos_m));
        moonVel_m_s = std::fmax(moonVel_m_s, Norm(m.moonVel_geo_m_s - lib.moonVel_m_s));
        const Mat3& r = m.earthRot_body_to_global;
        for (const double e : {Norm(r.Column(0) - lib.meridian), Norm(r.Column(1) - lib.pole),
                               Norm(r.Column(2) - lib.east), Norm(m.earthPole_global - lib.pole)})
            axes_rad = std::fmax(axes_rad, e);
        era_rad = std::fmax(era_rad, std::fabs(std::remainder(m.earthRotationAngle_rad - lib.era_rad, kTwoPi)));
    }
};

// The interpolation error stated in ephemeris.h, with a margin.
void ExpectWithinTheStatedError(const Errors& e, const char* how)
{
    std::printf(
        "[ interpolation error, %s ] Earth %.3g m %.3g m/s, Moon %.3g m %.3g m/s, axes %.3g rad, ERA %.3g rad\n", how,
        e.earthPos_m, e.earthVel_m_s, e.moonPos_m, e.moonVel_m_s, e.axes_rad, e.era_rad);
    EXPECT_LT(e.earthPos_m, 0.05) << how;
    EXPECT_LT(e.earthVel_m_s, 2e-5) << how;
    EXPECT_LT(e.moonPos_m, 2.5) << how;
    EXPECT_LT(e.moonVel_m_s, 6e-3) << how;
    EXPECT_LT(e.axes_rad, 4e-10) << how;
    EXPECT_LT(e.era_rad, 1e-11) << how;
}

TEST_F(EphemerisTest, InterpolatedStatesMatchTheLibraryAtDatesAllOverTheRange)
{
    // Dates spread evenly but irregularly over the whole range (the
    // fractional parts of multiples of the golden ratio), the range's ends,
    // sample dates and dates just either side of them.
    const double span = Ephemeris::kLastMjd - Ephemeris::kFirstMjd;
    const double h = Ephemeris::kSampleInterval_days;
    Errors errors;
    for (int i = 0; i < 3000; ++i) {
        const double frac = std::fmod(i * 0.6180339887498949, 1.0);
        const double mjd = Ephemeris::kFirstMjd + frac * span;
        const EphemerisState m = At(mjd);
        errors.Add(m, Library(mjd));
        EXPECT_TRUE(IsRotation(m.earthRot_body_to_global, 1e-12)) << mjd;
        EXPECT_NEAR(Norm(m.earthPole_global), 1.0, 1e-12) << mjd;
    }
    for (double mjd :
         {Ephemeris::kFirstMjd, Ephemeris::kFirstMjd + 1e-7, Ephemeris::kLastMjd - 1e-7, Ephemeris::kLastMjd, kMjdJ2000,
          kMjdJ2000 + h, kMjdJ2000 + h - 1e-9, kMjdJ2000 + 1e-9, 61000.0625})
        errors.Add(At(mjd), Library(mjd));
    ExpectWithinTheStatedError(errors, "all dates");
}

TEST_F(EphemerisTest, RunsForwardAndBackwardStayOnTheLibrary)
{
    // Steps of 97 s through three days, forward and then back, as a run
    // crosses the sample dates one after the other.
    Errors errors;
    const double start = 60676.3, step_days = 97.0 / kSecondsPerDay;
    int n = 0;
    for (; n * step_days < 3; ++n) errors.Add(At(start + n * step_days), Library(start + n * step_days));
    for (; n >= 0; --n) errors.Add(At(start + n * step_days), Library(start + n * step_days));
    ExpectWithinTheStatedError(errors, "three days forward and back");
}

TEST_F(EphemerisTest, DatesNotCoveredAreReportedAndChangeNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    EphemerisState before;
    ASSERT_TRUE(eph_.At(55000.0, before));
    for (double mjd : {Ephemeris::kFirstMjd - 1e-6, Ephemeris::kLastMjd + 1e-6, 0.0, -1e300, 1e300, inf, -inf,
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(Ephemeris::Covers(mjd)) << mjd;
        EphemerisState out = before;
        EXPECT_FALSE(eph_.At(mjd, out)) << mjd;
        EXPECT_TRUE(VecNear(out.earthPos_helio_m, before.earthPos_helio_m, 0)) << mjd;
        EXPECT_TRUE(VecNear(out.moonPos_geo_m, before.moonPos_geo_m, 0)) << mjd;
        EXPECT_EQ(out.earthRotationAngle_rad, before.earthRotationAngle_rad) << mjd;
    }
    // The model still answers after a refused date, from the same samples.
    EphemerisState again;
    ASSERT_TRUE(eph_.At(55000.0, again));
    EXPECT_TRUE(VecNear(again.earthPos_helio_m, before.earthPos_helio_m, 0));
    EXPECT_TRUE(Ephemeris::Covers(Ephemeris::kFirstMjd));
    EXPECT_TRUE(Ephemeris::Covers(Ephemeris::kLastMjd));
}

TEST_F(EphemerisTest, RotationAngleFollowsItsDefinition)
{
    // theta = 2 pi (0.7790572732640 + 1.00273781191135448 Du), Du the days
    // since J2000.0 (IERS Conventions 2010, eq. 5.15), summed so that the
    // whole days drop out before the angle is formed.
    for (double mjd : {15019.5, 33282.0, kMjdJ2000, 51544.5 + 0.3, 58849.0, 60676.123456, 88069.5}) {
        const double du = mjd - kMjdJ2000;
        const double turns = std::fmod(0.7790572732640 + 0.00273781191135448 * du + std::fmod(du, 1.0), 1.0);
        const EphemerisState m = At(mjd);
        EXPECT_NEAR(AngleDiff_rad(m.earthRotationAngle_rad, kTwoPi * turns), 0, 1e-10) << mjd;
        EXPECT_GE(m.earthRotationAngle_rad, 0) << mjd;
        EXPECT_LT(m.earthRotationAngle_rad, kTwoPi) << mjd;
        EXPECT_NEAR(m.earthSpin_rad_s, kTwoPi / 86164.0989, 1e-14) << mjd;
    }
}

TEST(TurnCosSinTest, KeepsToTheLibrarysCosineAndSine)
{
    // Angles over two turns either way, densely and at the quarter turns
    // where the series hands over; beyond, and for a value that is not a
    // number, the library's own.
    std::vector<double> angles = {0.0, -0.0, 4 * kPi, -4 * kPi, 4 * kPi + 1e-9, 100.0, -1e6};
    for (int i = -400000; i <= 400000; ++i) angles.push_back(i * (4 * kPi / 400000) * 1.0000001);
    for (int quarter = -8; quarter <= 8; ++quarter) {
        double x = quarter * (kPi / 4);
        for (int i = 0; i < 8; ++i) x = std::nextafter(x, -100.0);
        for (int i = 0; i < 16; ++i, x = std::nextafter(x, 100.0)) angles.push_back(x);
    }
    for (double x : angles) {
        const CosSin t = TurnCosSin(x);
        ASSERT_NEAR(t.cosine, std::cos(x), 2.3e-16) << std::setprecision(17) << x;
        ASSERT_NEAR(t.sine, std::sin(x), 2.3e-16) << std::setprecision(17) << x;
    }
    EXPECT_EQ(TurnCosSin(0.0).cosine, 1.0);
    EXPECT_EQ(TurnCosSin(0.0).sine, 0.0);
    EXPECT_TRUE(std::isnan(TurnCosSin(std::nan("")).sine));
}

TEST_F(EphemerisTest, PrimeMeridianIsAtThePublishedSiderealTime)
{
    // Mean sidereal time at Greenwich (J. Meeus, Astronomical Algorithms,
    // examples 12.a and 12.b) is the right ascension of the prime meridian
    // from the mean equinox, in the mean equator of date.  The meridian is
    // taken from the model's J2000 ecliptic to that equator with the
    // obliquity of J2000 and the precession angles zeta, z, theta (IAU 1976).
    // The nutation moves the meridian out of the mean equator (it lies in the
    // true one, tilted up to 11 arcsec), not its right ascension; the models
    // of precession and of sidereal time differ by milliarcseconds.
    const struct {
        const char* when;
        double mjd;
        double gmst_h;
    } cases[] = {
        {"1987-04-10 00:00 UT", 46895.0, 13 + 10 / 60.0 + 46.3668 / 3600},
        {"1987-04-10 19:21 UT", 46895.0 + (19 + 21 / 60.0) / 24, 8 + 34 / 60.0 + 57.0896 / 3600},
    };
    for (const auto& c : cases) {
        const Vec3 m = At(c.mjd).earthRot_body_to_global.Column(0);
        const Vec3 ecliptic{m.x, m.z, m.y};  // right-handed: x equinox, z north pole
        const Vec3 equ_j2000 = RotX(84381.448 * kArcsec_rad) * ecliptic;
        const double t = (c.mjd - kMjdJ2000) / kDaysPerJulianCentury;
        const double zeta = (2306.2181 * t + 0.30188 * t * t) * kArcsec_rad;
        const double z = (2306.2181 * t + 1.09468 * t * t) * kArcsec_rad;
        const double theta = (2004.3109 * t - 0.42665 * t * t) * kArcsec_rad;
        const Vec3 equ_date = RotZ(z) * RotY(-theta) * RotZ(zeta) * equ_j2000;
        const double ra_rad = std::atan2(equ_date.y, equ_date.x);
        EXPECT_NEAR(AngleDiff_rad(ra_rad, c.gmst_h * 15 * kRadPerDeg), 0, 0.1 * kArcsec_rad) << c.when;
        EXPECT_NEAR(equ_date.z, 0, 12 * kArcsec_rad) << c.when;
    }
}

TEST_F(EphemerisTest, PoleFollowsThePrecessionOfTheEquator)
{
    // The mean pole of date seen in the J2000 ecliptic: at longitude
    // 90 deg - psi_A and at omega_A from the ecliptic pole (the precession
    // angles of IAU 2006, N. Capitaine et al. 2003).  The model's pole is the
    // true pole, moved from the mean one by the nutation: by -dpsi in
    // longitude and deps in obliquity, here their 18.6-year terms (IAU 1980),
    // -17.20 sin(Omega) and 9.20 cos(Omega) arcsec, Omega the longitude of
    // the Moon's node; the terms left out reach 1.5 arcsec.
    for (double mjd : {15019.5, 33282.0, kMjdJ2000, 60676.0, 88069.5}) {
        const double t = (mjd - kMjdJ2000) / kDaysPerJulianCentury;
        const double psi_rad = (5038.481507 * t - 1.0790069 * t * t - 0.00114045 * t * t * t) * kArcsec_rad;
        const double omega_rad = (84381.406 - 0.025754 * t + 0.0512623 * t * t - 0.00772503 * t * t * t) * kArcsec_rad;
        const double node_rad = (125.04452 - 1934.136261 * t) * kRadPerDeg;
        const double dpsi_rad = -17.20 * std::sin(node_rad) * kArcsec_rad;
        const double deps_rad = 9.20 * std::cos(node_rad) * kArcsec_rad;
        const Vec3 pole = At(mjd).earthPole_global;
        const double lng_rad = std::atan2(pole.z, pole.x);  // longitude toward +z, 90 deg
        EXPECT_NEAR(AngleDiff_rad(lng_rad, kPi / 2 - psi_rad - dpsi_rad), 0, 2 * kArcsec_rad) << mjd;
        EXPECT_NEAR(std::acos(pole.y), omega_rad + deps_rad, 2 * kArcsec_rad) << mjd;
    }
}

TEST_F(EphemerisTest, BodyFrameTurnsEastwardAboutItsPole)
{
    // A point fixed on Earth moves toward the east, +z of the body, and the
    // body axes turn about +y by the rate of the rotation angle.
    const double dt_s = 60;
    for (double mjd : {33282.0, kMjdJ2000, 60676.3}) {
        const EphemerisState a = At(mjd), b = At(mjd + dt_s / kSecondsPerDay);
        const Vec3 move = b.earthRot_body_to_global.Column(0) - a.earthRot_body_to_global.Column(0);
        EXPECT_NEAR(Dot(move, a.earthRot_body_to_global.Column(2)) / dt_s, a.earthSpin_rad_s, 1e-9) << mjd;
        EXPECT_TRUE(VecNear(a.earthRot_body_to_global.Column(1), a.earthPole_global, 0)) << mjd;
    }
}

// The Sun seen from Earth's centre in Earth's body frame at noon UT on
// dates of known geometry: the subsolar latitude is the Sun's declination,
// the subsolar longitude is east of Greenwich by the equation of time
// (apparent minus mean solar time, from the almanac, to 0.2 min).
TEST_F(EphemerisTest, SunIsOverTheRightPlaceAtNoon)
{
    const struct {
        const char* when;
        double mjd;
        double declination_deg;
        double equationOfTime_min;
    } cases[] = {
        {"2000-03-20 12:00 UT, 4.4 h after the equinox", 51623.5, 0.073, -7.5},
        {"2000-06-21 12:00 UT, the solstice", 51716.5, 23.437, -1.7},
        {"2009-12-21 12:00 UT, the solstice", 55186.5, -23.438, 1.8},
    };
    for (const auto& c : cases) {
        const EphemerisState s = At(c.mjd);
        const Vec3 to_sun_body = s.earthRot_body_to_global.Transposed() * Unit(-s.earthPos_helio_m);
        EXPECT_NEAR(Deg(std::asin(to_sun_body.y)), c.declination_deg, 0.01) << c.when;
        // The Sun is east of Greenwich while the sundial is behind the clock.
        EXPECT_NEAR(Deg(std::atan2(to_sun_body.z, to_sun_body.x)), -c.equationOfTime_min / 4, 0.1) << c.when;
    }
}

TEST_F(EphemerisTest, EarthAndMoonAtPublishedPositions)
{
    // Earth's perihelion and aphelion of 2020 as the almanac gives them:
    // 01-05 07:48 UT at 147 091 144 km and 07-04 11:35 UT at 152 095 295 km.
    // The library's series is good to 11 km; the model's dates are taken
    // every 0.01 day (14 min).
    const struct {
        double mjd, r_m;
    } perihelion{58853.325, 147091144e3}, aphelion{59034.483, 152095295e3};
    double near_m = 2 * kAu_m, far_m = 0, near_mjd = 0, far_mjd = 0;
    for (double mjd = 58849.0; mjd < 59215.0; mjd += 0.01) {
        const double r_m = Norm(At(mjd).earthPos_helio_m);
        if (r_m < near_m) near_m = r_m, near_mjd = mjd;
        if (r_m > far_m) far_m = r_m, far_mjd = mjd;
    }
    EXPECT_NEAR(near_m, perihelion.r_m, 30e3);
    EXPECT_NEAR(near_mjd, perihelion.mjd, 0.02);
    EXPECT_NEAR(far_m, aphelion.r_m, 30e3);
    EXPECT_NEAR(far_mjd, aphelion.mjd, 0.02);

    // The Sun's longitude at the March equinox of 2000 (03-20 07:35 UT) is 0
    // apparent, +20.5 arcsec of aberration and -15 of nutation from the
    // geometric longitude, which precession moves by -10 arcsec to the J2000
    // ecliptic; its latitude is under an arcsecond.
    const Vec3 to_sun = -At(51623.316).earthPos_helio_m;
    EXPECT_NEAR(std::atan2(to_sun.z, to_sun.x), 0, 40 * kArcsec_rad);
    EXPECT_NEAR(to_sun.y / Norm(to_sun), 0, 2 * kArcsec_rad);

    // The Moon on 1992-04-12 0h TD (J. Meeus, example 47.a): longitude
    // 133.162655 deg of the mean equinox of date, latitude -3.229126 deg,
    // distance 368409.7 km.  The longitude moves by the precession since
    // J2000, -0.107866 deg, to the J2000 ecliptic.
    const Vec3 moon = At(48724.0).moonPos_geo_m;
    EXPECT_NEAR(Deg(std::atan2(moon.z, moon.x)), 133.162655 + 0.107866, 0.003);
    EXPECT_NEAR(Deg(std::asin(moon.y / Norm(moon))), -3.229126, 0.003);
    EXPECT_NEAR(Norm(moon) / 1e3, 368409.7, 0.1);
}

}  // namespace
}  // namespace vhost::phys
