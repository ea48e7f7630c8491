// solar_system.cpp - constants and analytic states of the Sun, Earth and Moon.
#include "solar_system.h"

#include <cctype>
#include <cmath>

#include "constants.h"

namespace vhost::phys {

namespace {

// Body axes in a frame whose z axis is the body's north pole: body x -> x,
// body y (north) -> z, body z = x cross y -> -y.
constexpr Mat3 kPoleUpToBodyAxes = Mat3::FromColumns(Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, -1, 0});

const std::array<BodyConstants, kBodyCount>& BodyTable()
{
    static const std::array<BodyConstants, kBodyCount> table = {{
        {"Sun", kSunMeanRadius_m, kSunMass_kg, kSunGM_m3_s2, 0.0},
        {"Earth", kEarthMeanRadius_m, kEarthMass_kg, kEarthGM_m3_s2,
         kEarthOrbitRadius_m * std::pow(kEarthMass_kg / kSunMass_kg, 0.4)},
        {"Moon", kMoonMeanRadius_m, kMoonMass_kg, kMoonGM_m3_s2,
         kMoonMeanDistance_m * std::pow(kMoonMass_kg / kEarthMass_kg, 0.4)},
    }};
    return table;
}

double SecondsSinceJ2000(double mjd) { return (mjd - kMjdJ2000) * kSecondsPerDay; }

BodyState SunState(double t_s)
{
    BodyState s;
    s.rot_body_to_global = RotZ(kTwoPi * t_s / kSunRotationPeriod_s) * kPoleUpToBodyAxes;
    s.angvel_global_rad_s = Vec3{0, 0, kTwoPi / kSunRotationPeriod_s};
    return s;
}

BodyState EarthState(double t_s)
{
    const double n_rad_s = kTwoPi / kEarthOrbitPeriod_s;
    const double lon_rad = kEarthMeanLongitudeJ2000_rad + n_rad_s * t_s;
    const double a_m = kEarthOrbitRadius_m;
    BodyState s;
    s.pos_global_m = Vec3{a_m * std::cos(lon_rad), a_m * std::sin(lon_rad), 0};
    s.vel_global_m_s = Vec3{-a_m * n_rad_s * std::sin(lon_rad), a_m * n_rad_s * std::cos(lon_rad), 0};

    const double spin_rad_s = kTwoPi / kEarthSiderealDay_s;
    const double theta_rad = std::fmod(kEarthRotationAngleJ2000_rad + spin_rad_s * t_s, kTwoPi);
    s.rot_body_to_global = RotX(-kEarthAxialTilt_rad) * RotZ(theta_rad) * kPoleUpToBodyAxes;
    s.angvel_global_rad_s = s.rot_body_to_global.Column(1) * spin_rad_s;
    return s;
}

// The Moon relative to Earth's centre (position, velocity) with its rotation.
BodyState MoonStateRelative(double t_s)
{
    const double n_rad_s = kTwoPi / kMoonOrbitPeriod_s;
    const double node_rad = kMoonNodeLongitudeJ2000_rad + kMoonNodeRate_rad_s * t_s;
    const double du_rad_s = n_rad_s - kMoonNodeRate_rad_s;
    const double u_rad = (kMoonMeanLongitudeJ2000_rad - kMoonNodeLongitudeJ2000_rad) + du_rad_s * t_s;
    const Mat3 plane = RotZ(node_rad) * RotX(kMoonOrbitInclination_rad);
    const double d_m = kMoonMeanDistance_m;
    const Vec3 node_axis{0, 0, kMoonNodeRate_rad_s};

    BodyState s;
    s.pos_global_m = plane * Vec3{d_m * std::cos(u_rad), d_m * std::sin(u_rad), 0};
    s.vel_global_m_s = Cross(node_axis, s.pos_global_m) +
                       plane * Vec3{-d_m * du_rad_s * std::sin(u_rad), d_m * du_rad_s * std::cos(u_rad), 0};
    const Vec3 normal = plane.Column(2);
    const Vec3 toward_earth = -Unit(s.pos_global_m);
    s.rot_body_to_global = Mat3::FromColumns(toward_earth, normal, Cross(toward_earth, normal));
    s.angvel_global_rad_s = node_axis + normal * du_rad_s;
    return s;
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
            same = std::tolower(static_cast<unsigned char>(body[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return i;
    }
    return kNoBody;
}

BodyState GetBodyState(std::size_t i, double mjd)
{
    const double t_s = SecondsSinceJ2000(mjd);
    switch (i) {
    case kSun: return SunState(t_s);
    case kEarth: return EarthState(t_s);
    default: {
        BodyState moon = MoonStateRelative(t_s);
        const BodyState earth = EarthState(t_s);
        moon.pos_global_m += earth.pos_global_m;
        moon.vel_global_m_s += earth.vel_global_m_s;
        return moon;
    }
    }
}

void GetBodyStates(double mjd, BodyStates& states)
{
    const double t_s = SecondsSinceJ2000(mjd);
    states[kSun] = SunState(t_s);
    states[kEarth] = EarthState(t_s);
    states[kMoon] = MoonStateRelative(t_s);
    states[kMoon].pos_global_m += states[kEarth].pos_global_m;
    states[kMoon].vel_global_m_s += states[kEarth].vel_global_m_s;
}

std::size_t FindDominantBody(const BodyStates& states, const Vec3& pos_global_m)
{
    std::size_t best = kSun;
    double best_soi_m = 0;  // the Sun's: unbounded
    for (std::size_t i = 0; i < kBodyCount; ++i) {
        const double soi_m = BodyTable()[i].soiRadius_m;
        if (soi_m <= 0) continue;
        if (Norm(pos_global_m - states[i].pos_global_m) < soi_m && (best_soi_m == 0 || soi_m < best_soi_m)) {
            best = i;
            best_soi_m = soi_m;
        }
    }
    return best;
}

}  // namespace vhost::phys
