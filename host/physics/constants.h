// constants.h - every physical constant of the host's solar system and flight
// models, with its unit and its source, in one place.
//
// Names carry their units (_m metres, _s seconds, _kg kilograms, _rad
// radians, _m3_s2 gravitational parameters).  Masses are derived from the
// gravitational parameters, which are known far more precisely than G:
// mass = GM / G.
//
// Assumptions and limitations
//   - Time is one uniform scale: the simulation's Modified Julian Date is used
//     as terrestrial time and as UT1 alike (no leap seconds, no delta T).
//   - Earth's and the Moon's motion come from the ephemerides (ephemeris.h);
//     the orbital and rotational constants here are mean values for the
//     mean rotations of the Sun and the Moon and the spheres of influence.
#ifndef VHOST_PHYS_CONSTANTS_H
#define VHOST_PHYS_CONSTANTS_H

namespace vhost::phys {

// ---- Mathematics and time -------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRadPerDeg = kPi / 180;
constexpr double kDegPerRad = 57.295779513082320877;  // 180 / pi
constexpr double kSecondsPerDay = 86400.0;
constexpr double kDaysPerJulianCentury = 36525.0;
// Modified Julian Date of the epoch J2000.0 (JD 2451545.0, 2000-01-01 12:00).
constexpr double kMjdJ2000 = 51544.5;

// ---- Universal --------------------------------------------------------------
// Newtonian constant of gravitation, m^3 kg^-1 s^-2 (CODATA 2018).
constexpr double kG_m3_kg_s2 = 6.67430e-11;
// Astronomical unit, m (IAU 2012 Resolution B2, exact).
constexpr double kAu_m = 149597870700.0;

// ---- Sun ------------------------------------------------------------------
// Heliocentric gravitational constant, m^3 s^-2 (IAU 2009 system of
// astronomical constants, TDB-compatible).
constexpr double kSunGM_m3_s2 = 1.32712440018e20;
constexpr double kSunMass_kg = kSunGM_m3_s2 / kG_m3_kg_s2;  // about 1.989e30
// Nominal solar radius, m (IAU 2015 Resolution B3).
constexpr double kSunMeanRadius_m = 6.957e8;
// Sidereal rotation period (Carrington), s: 25.38 days.
constexpr double kSunRotationPeriod_s = 25.38 * kSecondsPerDay;

// ---- Earth ------------------------------------------------------------------
// Geocentric gravitational constant, m^3 s^-2 (IERS Conventions 2010).
constexpr double kEarthGM_m3_s2 = 3.986004418e14;
constexpr double kEarthMass_kg = kEarthGM_m3_s2 / kG_m3_kg_s2;  // about 5.972e24
// Mean radius, m: the figure the spacecraft's horizon test uses (the IUGG
// mean radius, 6371008.8 m, to 10 m).
constexpr double kEarthMeanRadius_m = 6371010.0;
// Oblateness: the dynamical form factor J2 (zero-tide, dimensionless) and the
// equatorial radius it is referred to, m (IERS Conventions 2010, Table 1.1).
constexpr double kEarthJ2 = 1.0826359e-3;
constexpr double kEarthJ2Radius_m = 6378136.6;

// ---- Moon -------------------------------------------------------------------
// Lunar gravitational constant, m^3 s^-2 (JPL DE421).
constexpr double kMoonGM_m3_s2 = 4.9028000661e12;
constexpr double kMoonMass_kg = kMoonGM_m3_s2 / kG_m3_kg_s2;  // about 7.346e22
// Mean radius, m (IAU Working Group on Cartographic Coordinates).
constexpr double kMoonMeanRadius_m = 1737400.0;
// Oblateness: J2 (unnormalised) and its reference radius, m (Lunar
// Prospector gravity field LP150Q: Konopliv et al. 2001, Icarus 150).
constexpr double kMoonJ2 = 2.0321568e-4;
constexpr double kMoonJ2Radius_m = 1738000.0;
// Mean distance from Earth (semi-major axis of the orbit), m: the size of
// its sphere of influence.
constexpr double kMoonMeanDistance_m = 384399000.0;
// Sidereal month, s (27.321661 days).
constexpr double kMoonOrbitPeriod_s = 27.321661 * kSecondsPerDay;
// Mean longitude at J2000.0 (mean lunar elements of Chapront-Touze and
// Chapront, as published in J. Meeus, Astronomical Algorithms, chapter 47):
// the phase of the Moon's mean, synchronous rotation (solar_system.h).
constexpr double kMoonMeanLongitudeJ2000_rad = 218.3164477 * kRadPerDeg;

// ---- Earth's rotation angle (ephemeris.h) -----------------------------------
// Rate of the Earth rotation angle, rad/s: 1.00273781191135448 turns per UT1
// day (IERS Conventions 2010, eq. 5.15), one turn in 86164.0989 s.
constexpr double kEarthRotationRate_rad_s = kTwoPi * 1.00273781191135448 / kSecondsPerDay;

}  // namespace vhost::phys

#endif  // VHOST_PHYS_CONSTANTS_H
