// ephemeris.cpp - samples of the library's Earth, Moon and Earth rotation,
// turned into the global frame, and their interpolation.
#include "ephemeris.h"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "constants.h"

namespace vhost::phys {

namespace {

constexpr double kSampleInterval_s = Ephemeris::kSampleInterval_days * kSecondsPerDay;
// The last sample that starts an interval: a query at kLastMjd itself uses
// the interval that ends there, so that no sample lies outside the dates.
constexpr std::int64_t kLastIntervalIndex =
    static_cast<std::int64_t>((Ephemeris::kLastMjd - Ephemeris::kFirstMjd) / Ephemeris::kSampleInterval_days) - 1;

double SampleMjd(std::int64_t index)
{
    return Ephemeris::kFirstMjd + static_cast<double>(index) * Ephemeris::kSampleInterval_days;
}

Vec3 FromArray(const double v[3]) { return Vec3{v[0], v[1], v[2]}; }

// The frame change of ephemeris.h: S E, E the library's ICRS-to-ecliptic
// matrix at J2000.0, S the swap of the last two axes.
Mat3 IcrsToGlobal()
{
    double e[3][3];
    eraEcm06(ERFA_DJ00, 0.0, e);
    Mat3 r{};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = e[0][c];
        r.m[1][c] = e[2][c];
        r.m[2][c] = e[1][c];
    }
    return r;
}

// pi / 2 = kHalfPiHi + kHalfPiLo (+ 3.5e-27): the first with its last 20
// bits clear, so that q kHalfPiHi is exact for |q| < 2^20.
constexpr double kHalfPiHi = 1.5707963267341256;
constexpr double kHalfPiLo = 6.077100506506192e-11;
constexpr double kTwoOverPi = 0.6366197723675814;

}  // namespace

CosSin TurnCosSin(double x)
{
    if (!(std::fabs(x) <= 2 * kTwoPi)) return CosSin{std::cos(x), std::sin(x)};
    const int q = static_cast<int>(x * kTwoOverPi + (x < 0 ? -0.5 : 0.5));
    const double r = (x - q * kHalfPiHi) - q * kHalfPiLo;
    const double z = r * r;
    // The Taylor coefficients, 1 / n! with alternating signs.
    const double sinPoly =
        -1.0 / 6 +
        z * (1.0 / 120 +
             z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                         z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000 +
                                                                                      z * (1.0 / 355687428096000)))))));
    const double cosPoly =
        1.0 / 24 +
        z * (-1.0 / 720 +
             z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                                     z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000))))));
    const double sin_r = r + r * z * sinPoly;
    const double cos_r = (1 - 0.5 * z) + z * z * cosPoly;
    switch (q & 3) {
    case 0:
        return CosSin{cos_r, sin_r};
    case 1:
        return CosSin{-sin_r, cos_r};
    case 2:
        return CosSin{-cos_r, -sin_r};
    default:
        return CosSin{sin_r, -cos_r};
    }
}

Ephemeris::Cubic::Cubic(const Vec3& r0, const Vec3& v0, const Vec3& r1, const Vec3& v1)
{
    constexpr double H = kSampleInterval_s;
    const Vec3 dr = r1 - r0, hv0 = v0 * H, hv1 = v1 * H;
    const Vec3 cubic2 = dr * 3 - hv0 * 2 - hv1, cubic3 = hv0 + hv1 - dr * 2;
    c0 = packed::Packed3(r0);
    c1 = packed::Packed3(hv0);
    e0 = packed::Packed3(v0);
    c2 = packed::Packed3(cubic2);
    c3 = packed::Packed3(cubic3);
    d1 = packed::Packed3(cubic2 * (2 / H));
    d2 = packed::Packed3(cubic3 * (3 / H));
}

bool Ephemeris::Covers(double mjd) { return mjd >= kFirstMjd && mjd <= kLastMjd; }

Ephemeris::Ephemeris() : icrsToGlobal_(IcrsToGlobal()) {}

Ephemeris::Sample Ephemeris::MakeSample(std::int64_t index) const
{
    const double mjd = SampleMjd(index);
    constexpr double au_per_day_to_m_s = kAu_m / kSecondsPerDay;
    Sample s;

    // Earth's status only warns of a date beyond 1900-2100, which the
    // covered dates keep every sample within.
    double helio[2][3], bary[2][3];
    (void)eraEpv00(ERFA_DJM0, mjd, helio, bary);
    s.earthPos_m = icrsToGlobal_ * FromArray(helio[0]) * kAu_m;
    s.earthVel_m_s = icrsToGlobal_ * FromArray(helio[1]) * au_per_day_to_m_s;

    double moon[2][3];
    eraMoon98(ERFA_DJM0, mjd, moon);
    s.moonPos_m = icrsToGlobal_ * FromArray(moon[0]) * kAu_m;
    s.moonVel_m_s = icrsToGlobal_ * FromArray(moon[1]) * au_per_day_to_m_s;

    double x, y, cioLocator;
    eraXys06a(ERFA_DJM0, mjd, &x, &y, &cioLocator);
    double c2i[3][3];
    eraC2ixys(x, y, cioLocator, c2i);
    s.cio = packed::Packed3(icrsToGlobal_ * FromArray(c2i[0]));
    s.cioEast = packed::Packed3(icrsToGlobal_ * FromArray(c2i[1]));
    s.pole = packed::Packed3(icrsToGlobal_ * FromArray(c2i[2]));
    s.era_rad = eraEra00(ERFA_DJM0, mjd);
    return s;
}

void Ephemeris::Load(std::int64_t index)
{
    if (index_ >= 0 && index == index_ + 1) {
        first_ = second_;
        second_ = MakeSample(index + 1);
    } else if (index_ >= 0 && index == index_ - 1) {
        second_ = first_;
        first_ = MakeSample(index);
    } else {
        first_ = MakeSample(index);
        second_ = MakeSample(index + 1);
    }
    index_ = index;
    earthCubic_ = Cubic(first_.earthPos_m, first_.earthVel_m_s, second_.earthPos_m, second_.earthVel_m_s);
    moonCubic_ = Cubic(first_.moonPos_m, first_.moonVel_m_s, second_.moonPos_m, second_.moonVel_m_s);
}

namespace {

// The interval of a covered date.  A covered date is at or after the first
// sample: the quotient is not negative, and its whole part (the
// conversion's) is its floor.
std::int64_t IntervalOf(double mjd)
{
    const double intervals = (mjd - Ephemeris::kFirstMjd) / Ephemeris::kSampleInterval_days;
    const std::int64_t index = static_cast<std::int64_t>(intervals);
    return index > kLastIntervalIndex ? kLastIntervalIndex : index;
}

// Earth's rotation angle era_rad (the first sample's and its growth since)
// in [0, 2 pi): std::fmod's to the bit, which for an angle below two turns,
// as within a sample interval, is the angle or, exactly, the angle less a
// turn.
bool WithinTwoTurns(double era_rad) { return era_rad >= 0 && era_rad < 2 * kTwoPi; }
double TurnOfAngle(double era_rad)
{
    if (WithinTwoTurns(era_rad)) return era_rad >= kTwoPi ? era_rad - kTwoPi : era_rad;
    era_rad = std::fmod(era_rad, kTwoPi);
    return era_rad < 0 ? era_rad + kTwoPi : era_rad;
}

}  // namespace

inline bool Ephemeris::Select(double mjd, double& dt_s)
{
    if (!Covers(mjd)) return false;
    const std::int64_t index = IntervalOf(mjd);
    if (index != index_) Load(index);
    dt_s = (mjd - SampleMjd(index)) * kSecondsPerDay;
    return true;
}

bool Ephemeris::PositionsAt(double mjd, Vec3& earthPos_helio_m, Vec3& moonPos_geo_m)
{
    double dt_s;
    if (!Select(mjd, dt_s)) return false;
    const packed::Splat tau(dt_s / kSampleInterval_s);
    earthPos_helio_m = earthCubic_.Position(tau).Unpacked();
    moonPos_geo_m = moonCubic_.Position(tau).Unpacked();
    return true;
}

template <bool MoonFromSun>
inline void Ephemeris::Interpolate(double dt_s, double era_rad, Vec3& earthPos_m, Vec3& earthVel_m_s, Vec3& moonPos_m,
                                   Vec3& moonVel_m_s, EarthTurn& earth) const
{
    const double tau = dt_s / kSampleInterval_s;
    const packed::Splat at(tau), from(1 - tau);
    const packed::Packed3 earthPos = earthCubic_.Position(at), earthVel = earthCubic_.Velocity(at);
    const packed::Packed3 moonPos = moonCubic_.Position(at), moonVel = moonCubic_.Velocity(at);
    const Sample& a = first_;
    const Sample& b = second_;
    // (Made before the first store: the caller's places could be the
    // ephemerides' own for all the compiler knows.)
    const packed::Packed3 cio = a.cio * from + b.cio * at;
    const packed::Packed3 cioEast = a.cioEast * from + b.cioEast * at;
    const packed::Packed3 pole = a.pole * from + b.pole * at;
    earthPos_m = earthPos.Unpacked();
    earthVel_m_s = earthVel.Unpacked();
    moonPos_m = (MoonFromSun ? earthPos + moonPos : moonPos).Unpacked();
    moonVel_m_s = (MoonFromSun ? earthVel + moonVel : moonVel).Unpacked();
    earth.cio = cio.Unpacked();
    earth.cioEast = cioEast.Unpacked();
    earth.pole = pole.Unpacked();
    earth.angle_rad = TurnOfAngle(era_rad);
}

template <bool MoonFromSun>
bool Ephemeris::Query(double mjd, Vec3& earthPos_m, Vec3& earthVel_m_s, Vec3& moonPos_m, Vec3& moonVel_m_s,
                      EarthTurn& earth)
{
    double dt_s;
    if (!Select(mjd, dt_s)) return false;
    Interpolate<MoonFromSun>(dt_s, first_.era_rad + kEarthRotationRate_rad_s * dt_s, earthPos_m, earthVel_m_s,
                             moonPos_m, moonVel_m_s, earth);
    return true;
}

bool Ephemeris::MotionAt(double mjd, EphemerisMotion& out)
{
    return Query<false>(mjd, out.earthPos_helio_m, out.earthVel_helio_m_s, out.moonPos_geo_m, out.moonVel_geo_m_s,
                        out.earth);
}

bool Ephemeris::HelioMotionAt(double mjd, Vec3& earthPos_helio_m, Vec3& earthVel_helio_m_s, Vec3& moonPos_helio_m,
                              Vec3& moonVel_helio_m_s, EarthTurn& earth)
{
    // The common case without a call, and so with nothing to keep across
    // one: a date between the samples it has, Earth's angle within two
    // turns.  Anything else takes Query.
    if (Covers(mjd) && IntervalOf(mjd) == index_) {
        const double dt_s = (mjd - SampleMjd(index_)) * kSecondsPerDay;
        const double era_rad = first_.era_rad + kEarthRotationRate_rad_s * dt_s;
        if (WithinTwoTurns(era_rad)) {
            Interpolate<true>(dt_s, era_rad, earthPos_helio_m, earthVel_helio_m_s, moonPos_helio_m, moonVel_helio_m_s,
                              earth);
            return true;
        }
    }
    return Query<true>(mjd, earthPos_helio_m, earthVel_helio_m_s, moonPos_helio_m, moonVel_helio_m_s, earth);
}

Mat3 EarthTurn::Rotation() const
{
    const CosSin turn = TurnCosSin(angle_rad);
    const double c = turn.cosine, s = turn.sine;
    return Mat3::FromColumns(cio * c + cioEast * s, pole, cioEast * c - cio * s);
}

bool Ephemeris::At(double mjd, EphemerisState& out)
{
    EphemerisMotion m;
    if (!MotionAt(mjd, m)) return false;
    out.earthPos_helio_m = m.earthPos_helio_m;
    out.earthVel_helio_m_s = m.earthVel_helio_m_s;
    out.moonPos_geo_m = m.moonPos_geo_m;
    out.moonVel_geo_m_s = m.moonVel_geo_m_s;
    out.earthRotationAngle_rad = m.earth.angle_rad;
    out.earthSpin_rad_s = kEarthRotationRate_rad_s;
    out.earthPole_global = m.earth.pole;
    out.earthRot_body_to_global = m.earth.Rotation();
    return true;
}

}  // namespace vhost::phys
