// ephemeris.h - Earth's and the Moon's motion and Earth's rotation from
// ERFA, the library of fundamental-astronomy routines, sampled at a fixed
// interval and interpolated between the samples.
//
// Global frame (inertial, metres, left-handed): the mean ecliptic and equinox
// of J2000.0.  +x points toward the vernal equinox, +y toward the north
// ecliptic pole, +z toward ecliptic longitude 90 deg, completing a
// left-handed set.  The library gives its vectors in the right-handed ICRS
// axes (BCRS for Earth, GCRS for the Moon, both aligned with ICRS); they are
// turned into the global frame once, in one place:
//   r_global = S E r_ICRS,
//   E = the library's ICRS-to-ecliptic matrix at J2000.0 (eraEcm06: the mean
//       obliquity of J2000.0, 84381.406 arcsec, with the 23-mas frame bias),
//       giving right-handed ecliptic axes (equinox, longitude 90 deg, pole),
//   S = [1 0 0; 0 0 1; 0 1 0], which swaps the last two axes and makes the
//       set left-handed.
// Vectors (positions, velocities, directions) transform so; Cross() of two
// global vectors is minus the physical cross product, which the model never
// needs: its outputs are vectors, an angle, a rate and a rotation matrix.
//
// Earth's body frame (left-handed, as the global frame): +x the prime
// meridian in the equator, +y the north pole, +z the meridian 90 deg east, so
// that longitude atan2(z, x) grows eastward and latitude is asin(y / r).
// earthRot_body_to_global has these axes as its columns in global
// coordinates (global = R body + earthPos); a map between two frames of the
// same handedness, it is a proper rotation (det +1).  Earth turns
// counter-clockwise seen from above its north pole, by the rotation angle.
//
// Equations (t the date as MJD; the library's routines named)
//   samples at t_k = kFirstMjd + k h, h = kSampleInterval_days:
//     Earth heliocentric r, v                   eraEpv00 (VSOP2000, simplified)
//     Moon geocentric r, v                      eraMoon98 (the ELP-based series)
//     celestial intermediate pole (CIP) X, Y and
//       the CIO locator s, IAU 2006/2000A       eraXys06a
//     celestial-to-intermediate matrix C        eraC2ixys; its rows are the
//       CIO direction sigma, eta = p x sigma (in the library's right-handed
//       axes) and the CIP p
//     Earth rotation angle theta_k               eraEra00
//   between samples, tau = (t - t_k) / h, H = h in seconds:
//     position, velocity: cubic Hermite from r and v at both samples,
//       r(tau) = h00 r_k + h10 H v_k + h01 r_k+1 + h11 H v_k+1,
//       h00 = 2tau^3 - 3tau^2 + 1, h10 = tau^3 - 2tau^2 + tau,
//       h01 = -2tau^3 + 3tau^2,    h11 = tau^3 - tau^2,
//       v(tau) = dr/dtau / H;
//       evaluated in power form, its coefficients made once per pair of
//       samples (by Horner: r = c0 + tau (c1 + tau (c2 + tau c3)), c0 = r_k,
//       c1 = H v_k, c2 = 3 (r_k+1 - r_k) - H (2 v_k + v_k+1),
//       c3 = 2 (r_k - r_k+1) + H (v_k + v_k+1)), which agrees with the basis
//       form to the rounding of the positions (two numbers at a time,
//       packed_vec3.h: the scalar expressions' numbers to the bit);
//     sigma, eta, p: linear;
//     theta = theta_k + w (t - t_k), w = kEarthRotationRate_rad_s (the
//       angle's definition is linear in time, so this is exact);
//     prime meridian m = cos theta sigma + sin theta eta (cos and sin by
//       TurnCosSin),
//     90 deg east    e = -sin theta sigma + cos theta eta,
//     earthRot_body_to_global = [m  p  e] (columns).
//
// Interpolation error (largest over the covered dates, against the library
// called at the same date; asserted in ephemeris_test.cpp):
//   Earth position 0.03 m, velocity 1e-5 m/s; Moon position 1.7 m, velocity
//   5 mm/s; Earth's body axes 2.4e-10 rad (1.5 mm on the surface); the
//   rotation angle 2e-13 rad.  The Moon's errors are those of the library's
//   own velocity, which leaves out a term of up to 3 mm/s (the turning of the
//   ecliptic of date its series is computed in) and so is not quite the rate
//   of its positions: the interpolant, whose velocity is the rate of its
//   position, keeps to the positions (halving the interval halves the
//   Moon's position error).
//
// Assumptions and limitations
//   - Dates covered: kFirstMjd (1899-12-31 12:00) to kLastMjd (2100-01-01
//     12:00), J2000.0 +- 100 Julian years, where the library's Earth series
//     holds (Earth within 11 km of DE405; the Moon within 32 km of ELP/MPP02
//     over 1950-2100, worse before).  At() reports a date outside, or not a
//     number, as not covered; nothing is extrapolated.
//   - One time scale: the date is taken as TT (TDB for Earth's series) and as
//     UT1 for the rotation angle alike, as the rest of the host takes it (no
//     leap seconds, no delta T).
//   - Earth's pole is the CIP with precession and nutation; polar motion is
//     left out (the body +y axis is the CIP, +x the terrestrial
//     intermediate origin), as is the small rate of precession and nutation
//     in the spin (earthSpin_rad_s is the rotation angle's rate alone).
//   - Geometric positions: no light time, no aberration.
//   - At() (MotionAt() and PositionsAt() alike) keeps the two samples around
//     the last date asked for: a run going forward calls the library once
//     per sample interval, a query in the same interval does arithmetic
//     only and allocates nothing.  A query far from the last one calls the
//     library for both its samples.  A step's query within an interval
//     (HelioMotionAt) costs about 140 instructions; on the build machine a
//     sample takes about 0.25 ms, mostly the nutation series.  One Ephemeris is
//     not to be used from several threads at once.  The Moon's orientation
//     (its mean rotation) and the Sun's are given by solar_system.h.
#ifndef VHOST_PHYS_EPHEMERIS_H
#define VHOST_PHYS_EPHEMERIS_H

#include <cstdint>

#include "packed_vec3.h"
#include "vector_math.h"

namespace vhost::phys {

// The cosine and sine of a body's turning angle (Earth's rotation angle, the
// Sun's and the Moon's turns, at most two turns in size), at about a third
// of the cost of the library's std::cos and std::sin:
//   q = the nearest whole number to x / (pi / 2), r = x - q pi / 2 (pi / 2
//   in two parts, the first exact in q times it), |r| <= pi / 4;
//   cos r, sin r from their Taylor series to r^16 and r^17 (the terms left
//   out are below 5e-20), then turned by q quarter turns.
// Limitation: each value is within 2.3e-16 of the library's (about one unit
// in the last place, ephemeris_test), not always the same to the bit; a
// larger angle, and one that is not a number, takes the library's.
struct CosSin {
    double cosine = 1, sine = 0;
};
CosSin TurnCosSin(double x_rad);

// Earth's rotation at one date as what its matrix is made from: the rotation
// angle and the axes it turns, so that the matrix (nine products and the
// angle's cosine and sine) is made only where it is needed.
struct EarthTurn {
    double angle_rad = 0;  // the rotation angle theta, in [0, 2 pi)
    Vec3 cio;              // sigma, eta and p of the equations, global frame
    Vec3 cioEast;
    Vec3 pole;
    // [m p e] of the equations: At's earthRot_body_to_global, to the bit.
    Mat3 Rotation() const;
};

// Earth's and the Moon's motion at one date, in the global frame, with
// Earth's rotation as what it is made from (Ephemeris::MotionAt).
struct EphemerisMotion {
    Vec3 earthPos_helio_m;  // as in EphemerisState
    Vec3 earthVel_helio_m_s;
    Vec3 moonPos_geo_m;
    Vec3 moonVel_geo_m_s;
    EarthTurn earth;  // Earth's spin is kEarthRotationRate_rad_s about earth.pole
};

// Earth's and the Moon's state at one date, in the global frame.
struct EphemerisState {
    Vec3 earthPos_helio_m;  // Earth's centre from the Sun's
    Vec3 earthVel_helio_m_s;
    Vec3 moonPos_geo_m;  // the Moon's centre from Earth's
    Vec3 moonVel_geo_m_s;
    double earthRotationAngle_rad = 0;  // in [0, 2 pi)
    double earthSpin_rad_s = 0;         // the rotation angle's rate
    Vec3 earthPole_global;              // unit vector: Earth's north pole
    Mat3 earthRot_body_to_global = Mat3::Identity();
};

class Ephemeris {
public:
    // The dates covered, as MJD: J2000.0 - 36525 days to J2000.0 + 36525 days.
    static constexpr double kFirstMjd = 15019.5;
    static constexpr double kLastMjd = 88069.5;
    // The interval of the samples, days (1.5 h).
    static constexpr double kSampleInterval_days = 0.0625;

    // Whether the date (MJD) is covered; false for a date that is not a number.
    static bool Covers(double mjd);

    Ephemeris();

    // The state at the date (MJD) into out.  A date not covered returns
    // false and leaves out as it was.
    [[nodiscard]] bool At(double mjd, EphemerisState& out);
    // At's values to the bit but for Earth's rotation matrix, which
    // out.earth.Rotation() makes; false, and out unchanged, as At.
    [[nodiscard]] bool MotionAt(double mjd, EphemerisMotion& out);
    // MotionAt's values, the Moon's from the Sun's centre (Earth's
    // position and velocity plus the Moon's from Earth, to the bit), into
    // the caller's places; false, and all unchanged, as At.
    [[nodiscard]] bool HelioMotionAt(double mjd, Vec3& earthPos_helio_m, Vec3& earthVel_helio_m_s,
                                     Vec3& moonPos_helio_m, Vec3& moonVel_helio_m_s, EarthTurn& earth);
    // Earth's and the Moon's positions alone (At's values to the bit), for
    // a date where nothing else is needed.
    [[nodiscard]] bool PositionsAt(double mjd, Vec3& earthPos_helio_m, Vec3& moonPos_geo_m);

private:
    struct Sample {
        Vec3 earthPos_m, earthVel_m_s;
        Vec3 moonPos_m, moonVel_m_s;
        packed::Packed3 cio{Vec3{}}, cioEast{Vec3{}}, pole{Vec3{}};  // sigma, eta, p of the equations
        double era_rad = 0;
    };

    // A body's Hermite cubic in power form in tau, made once per pair of
    // samples: r = c0 + tau (c1 + tau (c2 + tau c3)), v = dr/dtau / H =
    // e0 + tau (d1 + tau d2), e0 = v0.  Held packed (packed_vec3.h): each
    // query evaluates it two numbers at a time.
    struct Cubic {
        Cubic() = default;
        Cubic(const Vec3& r0, const Vec3& v0, const Vec3& r1, const Vec3& v1);
        packed::Packed3 Position(const packed::Splat& tau) const { return c0 + (c1 + (c2 + c3 * tau) * tau) * tau; }
        packed::Packed3 Velocity(const packed::Splat& tau) const { return e0 + (d1 + d2 * tau) * tau; }
        // r0, H v0, 3 (r1 - r0) - H (2 v0 + v1), 2 (r0 - r1) + H (v0 + v1)
        packed::Packed3 c0{Vec3{}}, c1{Vec3{}}, c2{Vec3{}}, c3{Vec3{}};
        packed::Packed3 e0{Vec3{}}, d1{Vec3{}}, d2{Vec3{}};  // v0, 2 c2 / H, 3 c3 / H
    };

    Sample MakeSample(std::int64_t index) const;
    // Readies the samples around a covered date and gives the time from the
    // first; false for a date not covered.
    bool Select(double mjd, double& dt_s);
    // Makes samples index and index + 1 and their cubics (from the samples
    // it has where one of them is among them).
    void Load(std::int64_t index);
    // The state at the time dt_s from the first sample (Select's), with
    // Earth's rotation angle era_rad (before its reduction to a turn), the
    // Moon's from Earth or, with MoonFromSun, from the Sun.
    template <bool MoonFromSun>
    void Interpolate(double dt_s, double era_rad, Vec3& earthPos_m, Vec3& earthVel_m_s, Vec3& moonPos_m,
                     Vec3& moonVel_m_s, EarthTurn& earth) const;
    // Select and Interpolate: MotionAt's query, or HelioMotionAt's.
    template <bool MoonFromSun>
    bool Query(double mjd, Vec3& earthPos_m, Vec3& earthVel_m_s, Vec3& moonPos_m, Vec3& moonVel_m_s, EarthTurn& earth);

    Mat3 icrsToGlobal_;
    // Samples index_ and index_ + 1; index_ < 0 before the first query.
    std::int64_t index_ = -1;
    Sample first_, second_;
    Cubic earthCubic_, moonCubic_;  // from first_ and second_
};

}  // namespace vhost::phys

#endif  // VHOST_PHYS_EPHEMERIS_H
