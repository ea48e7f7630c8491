// solar_system.cpp - constants of the Sun, Earth and Moon, and their states
// from the ephemerides and the mean rotations.
#include "solar_system.h"

#include <cctype>
#include <cmath>

#include "constants.h"

namespace vhost::phys {

namespace {

const std::array<BodyConstants, kBodyCount>& BodyTable()
{
    static const std::array<BodyConstants, kBodyCount> table = {{
        {"Sun", kSunMeanRadius_m, kSunMass_kg, kSunGM_m3_s2, 0.0},
        {"Earth", kEarthMeanRadius_m, kEarthMass_kg, kEarthGM_m3_s2,
         kAu_m * std::pow(kEarthMass_kg / kSunMass_kg, 0.4)},
        {"Moon", kMoonMeanRadius_m, kMoonMass_kg, kMoonGM_m3_s2,
         kMoonMeanDistance_m * std::pow(kMoonMass_kg / kEarthMass_kg, 0.4)},
    }};
    return table;
}

constexpr Vec3 kPole{0, 1, 0};

// std::fmod(x, kTwoPi) to the bit, for |x| below 2048 turns (the Sun's and
// the Moon's angles stay below 1500 over the covered dates; beyond, and for
// a value that is not a number, the library's).  fmod's remainder
// x - n 2pi is exact; so is each part here: 2pi = hi + lo, hi with its low
// 12 bits clear, so that n hi and n lo are exact for |n| < 4096, x - n hi
// is a multiple of 2^-50 below 8 and so exact, and so is the remainder that
// follows, and a turn added or taken away where the quotient was rounded
// across a whole number.  The sign is x's, as fmod's (-0 for a negative
// multiple).
constexpr double kTwoPiGrain = 274877906944.0;  // 2^38: hi's last bit
constexpr double kTwoPiHi = static_cast<double>(static_cast<long long>(kTwoPi * kTwoPiGrain)) / kTwoPiGrain;
constexpr double kTwoPiLo = kTwoPi - kTwoPiHi;

double TurnRemainder(double x)
{
    if (!(std::fabs(x) < 2048 * kTwoPi)) return std::fmod(x, kTwoPi);
    const double n = static_cast<int>(x / kTwoPi);  // toward 0, as fmod
    double r = (x - n * kTwoPiHi) - n * kTwoPiLo;
    if (x >= 0) {
        if (r < 0) r += kTwoPi;
        if (r >= kTwoPi) r -= kTwoPi;
    } else {
        if (r > 0) r -= kTwoPi;
        if (r <= -kTwoPi) r += kTwoPi;
    }
    return r == 0 ? std::copysign(0.0, x) : r;
}

}  // namespace

const BodyConstants& GetBodyConstants(std::size_t i) { return BodyTable()[i]; }

std::size_t FindBody(std::string_view name)
{
    for (std::size_t i = 0; i < kBodyCount; ++i) {
        const std::string_view body = BodyTable()[i].name;
        if (body.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < body.size() && same; ++k)
            same =
                std::tolower(static_cast<unsigned char>(body[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return i;
    }
    return kNoBody;
}

Mat3 TurnAboutPole(double w_rad)
{
    const CosSin turn = TurnCosSin(w_rad);
    const double c = turn.cosine, s = turn.sine;
    return Mat3::FromColumns(Vec3{c, 0, s}, kPole, Vec3{-s, 0, c});
}

Mat3 RotationOf(const BodyTurns& turns, std::size_t i)
{
    switch (i) {
    case kSun:
        return TurnAboutPole(TurnRemainder(turns.sunAngle_rad));
    case kEarth:
        return turns.earth.Rotation();
    default:
        return TurnAboutPole(TurnRemainder(turns.moonAngle_rad));
    }
}

bool SolarSystem::MotionsAt(double mjd, BodyStates& states, BodyTurns& turns)
{
    BodyState& earth = states[kEarth];
    BodyState& moon = states[kMoon];
    if (!ephemeris_.HelioMotionAt(mjd, earth.pos_global_m, earth.vel_global_m_s, moon.pos_global_m, moon.vel_global_m_s,
                                  turns.earth))
        return false;
    const double t_s = (mjd - kMjdJ2000) * kSecondsPerDay;

    BodyState& sun = states[kSun];
    const double sunRate_rad_s = kTwoPi / kSunRotationPeriod_s;
    sun.pos_global_m = Vec3{};
    sun.vel_global_m_s = Vec3{};
    sun.angvel_global_rad_s = kPole * -sunRate_rad_s;
    turns.sunAngle_rad = sunRate_rad_s * t_s;

    earth.angvel_global_rad_s = turns.earth.pole * -kEarthRotationRate_rad_s;

    const double moonRate_rad_s = kTwoPi / kMoonOrbitPeriod_s;
    moon.angvel_global_rad_s = kPole * -moonRate_rad_s;
    turns.moonAngle_rad = kMoonMeanLongitudeJ2000_rad + kPi + moonRate_rad_s * t_s;
    return true;
}

bool SolarSystem::StatesAt(double mjd, BodyStates& states)
{
    BodyTurns turns;
    if (!MotionsAt(mjd, states, turns)) return false;
    for (std::size_t i = 0; i < kBodyCount; ++i) states[i].rot_body_to_global = RotationOf(turns, i);
    return true;
}

bool SolarSystem::PositionsAt(double mjd, BodyPositions& positions)
{
    Vec3 earth_m, moonFromEarth_m;
    if (!ephemeris_.PositionsAt(mjd, earth_m, moonFromEarth_m)) return false;
    positions[kSun] = Vec3{};
    positions[kEarth] = earth_m;
    positions[kMoon] = earth_m + moonFromEarth_m;
    return true;
}

BodyPositions PositionsOf(const BodyStates& states)
{
    BodyPositions p;
    for (std::size_t k = 0; k < kBodyCount; ++k) p[k] = states[k].pos_global_m;
    return p;
}

const double kMoonSoiRadius_m = BodyTable()[kMoon].soiRadius_m;
const double kEarthSoiRadius_m = BodyTable()[kEarth].soiRadius_m;

std::size_t FindDominantBody(const BodyStates& states, const Vec3& pos_global_m)
{
    return DominantBodyAt(states, pos_global_m).index;
}

}  // namespace vhost::phys
