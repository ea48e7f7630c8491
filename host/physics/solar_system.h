// solar_system.h - the host's solar system: the Sun, Earth and the Moon, their
// constants and their states (position, velocity, orientation, spin) at a
// date, Earth and the Moon flown from the ephemerides (ephemeris.h).
//
// Global frame (inertial, metres, LEFT-handed): the J2000 ecliptic with the
// Sun's centre at the origin.  +x points toward the vernal equinox of J2000,
// +y toward the north ecliptic pole, +z toward ecliptic longitude 90 deg,
// completing a left-handed set.  A direction at ecliptic longitude L and
// latitude B is (cos B cos L, sin B, cos B sin L).
//
// Body frame (left-handed as well, fixed in the body): +y the body's north
// pole, +x the prime meridian in the equator, +z the meridian 90 deg east.
// Longitude atan2(z, x) grows eastward and latitude is asin(y / r), so a
// point on the surface moves toward growing longitude as the body turns.
// The rotation matrix has the body's axes as its columns in global
// coordinates (global = R body + position); both frames having the same
// handedness, it is a proper rotation (det +1).
//
// Cross products in left-handed axes.  Cross() is the component formula
// (a.y b.z - a.z b.y, ...), which in left-handed axes follows the LEFT-hand
// rule.  Every axial vector of the host (angular velocity, torque, angular
// momentum) is the one for which the component formulas hold: v = w x r,
// tau = r x F, L = I w, dR/dt = R [w]x, so the flight models' equations are
// the same in any handedness.  What changes is the sense: a positive
// angular velocity about an axis turns the other two axes clockwise seen
// from the axis's tip (+z toward +x about +y).  A body that turns
// counter-clockwise seen from above its north pole (eastward, as Earth, the
// Moon and the Sun do) has the angular velocity -(rate) x (north pole).
//
// Equations (t = (MJD - 51544.5) x 86400 s since J2000.0; e_y = (0, 1, 0))
//   Sun:   r = 0, v = 0 (the frame's origin, not the barycentre);
//          pole e_y, prime meridian at angle W = 2 pi t / 25.38 d from +x:
//          R = Ry(W), omega = -(2 pi / 25.38 d) e_y.
//   Earth: r, v heliocentric from the ephemerides; R their body axes (the
//          pole with precession and nutation, the Earth rotation angle);
//          omega = -(rotation angle's rate) (pole).
//   Moon:  r, v = Earth's plus the ephemerides' geocentric Moon.  Its
//          mean, synchronous rotation: pole e_y, prime meridian toward the
//          mean Earth, W = L + pi with the Moon's mean longitude
//          L = L0 + n t (n = 2 pi / sidereal month): R = Ry(W),
//          omega = -n e_y.
//   where Ry(W) has the columns (cos W, 0, sin W), e_y, (-sin W, 0, cos W).
//
// Assumptions and limitations
//   - Earth's and the Moon's motion and Earth's rotation are those of
//     ephemeris.h, with its dates, accuracy and time scale.  The Sun stays
//     at the origin (the ephemerides' heliocentric Earth).
//   - The Moon's orientation is its mean rotation: the pole is the ecliptic
//     pole (the 1.5 deg tilt of its equator is dropped) and there is no
//     libration, so the sub-Earth point wanders by up to about 8 deg of
//     longitude and 7 deg of latitude from the prime meridian over a month.
//   - The Sun's pole is the ecliptic pole (its 7.25 deg tilt is dropped).
//   - StatesAt and MotionsAt are not for several threads at once (the
//     ephemerides keep their samples).
#ifndef VHOST_PHYS_SOLAR_SYSTEM_H
#define VHOST_PHYS_SOLAR_SYSTEM_H

#include <array>
#include <cstddef>
#include <string_view>

#include "ephemeris.h"
#include "vector_math.h"

namespace vhost::phys {

// Indices of the bodies.
constexpr std::size_t kSun = 0;
constexpr std::size_t kEarth = 1;
constexpr std::size_t kMoon = 2;
constexpr std::size_t kBodyCount = 3;
// FindBody's answer for an unknown name.
constexpr std::size_t kNoBody = kBodyCount;

struct BodyConstants {
    const char* name;
    double meanRadius_m;
    double mass_kg;
    double gm_m3_s2;
    // Radius of the sphere of influence about the body the orbit is taken
    // about, a (m / M)^(2/5); 0 for the Sun, whose sphere has no bound.
    double soiRadius_m;
};

struct BodyState {
    Vec3 pos_global_m;
    Vec3 vel_global_m_s;
    Mat3 rot_body_to_global = Mat3::Identity();
    Vec3 angvel_global_rad_s;  // the left-hand-rule angular velocity (above)
};

using BodyStates = std::array<BodyState, kBodyCount>;
// The bodies' positions alone (global frame, m).
using BodyPositions = std::array<Vec3, kBodyCount>;

// What the bodies' rotations at a date are made from (SolarSystem::
// MotionsAt), so that a rotation matrix is made only where it is read
// (RotationOf): the Sun's and the Moon's angles W of the equations (not yet
// reduced to a turn) and Earth's turn (ephemeris.h).
struct BodyTurns {
    double sunAngle_rad = 0;
    double moonAngle_rad = 0;
    EarthTurn earth;
};

// Body i's rotation (i < kBodyCount) from what it is made of: StatesAt's
// rot_body_to_global at the date of the turns, to the bit.
Mat3 RotationOf(const BodyTurns& turns, std::size_t i);

// The constants of body i (i < kBodyCount).
const BodyConstants& GetBodyConstants(std::size_t i);

// The index of the body with this name, compared without regard to case;
// kNoBody if there is none.
std::size_t FindBody(std::string_view name);

// The rotation about the global +y axis (or a body's pole along it) that
// turns +x eastward by w_rad: the columns (cos w, 0, sin w), e_y,
// (-sin w, 0, cos w), cos and sin by TurnCosSin (ephemeris.h).
Mat3 TurnAboutPole(double w_rad);

class SolarSystem {
public:
    // Whether the bodies' states are known at the date (the ephemerides'
    // dates, Ephemeris::kFirstMjd to kLastMjd).
    static bool Covers(double mjd) { return Ephemeris::Covers(mjd); }

    // The states of all bodies at the date into states; false, and states
    // unchanged, when the date is not covered.  Allocates nothing.
    [[nodiscard]] bool StatesAt(double mjd, BodyStates& states);
    // StatesAt's states but for the rotations, which are left as they were:
    // what they are made from goes into turns (RotationOf); false, and both
    // unchanged, when the date is not covered.  What a step needs of the
    // bodies at its end, at about half the cost of StatesAt.
    [[nodiscard]] bool MotionsAt(double mjd, BodyStates& states, BodyTurns& turns);
    // Their positions alone, those of StatesAt to the bit, at a fraction of
    // the cost (no orientation, no velocity); false, and positions
    // unchanged, when the date is not covered.
    [[nodiscard]] bool PositionsAt(double mjd, BodyPositions& positions);

private:
    Ephemeris ephemeris_;
};

// The positions of the states.
BodyPositions PositionsOf(const BodyStates& states);

// The body whose gravity dominates at a global point: the body with the
// smallest sphere of influence that holds the point, else the Sun.  This is
// the reference body of the point-mass integrator and a vessel's surface
// reference body.
std::size_t FindDominantBody(const BodyStates& states, const Vec3& pos_global_m);

// FindDominantBody's answer at a point, and whether it is settled: the
// point lies farther than kSettledReach_m from the surface of every sphere
// that decided it, so that every point that near has the same answer.  A
// caller that rounds a position (the global position at a step's end,
// taken apart into a body's and an offset and added up again: centimetres
// at most, out to 100 au) keeps a settled answer for the rounded point.
struct DominantBody {
    std::size_t index;
    bool settled;
};
constexpr double kSettledReach_m = 1.0;
// The spheres of the bodies that have a bounded one (GetBodyConstants's;
// the Moon's lies inside Earth's).
extern const double kMoonSoiRadius_m, kEarthSoiRadius_m;
inline DominantBody DominantBodyAt(const BodyStates& states, const Vec3& pos_global_m)
{
    // The bodies with a bounded sphere, smallest sphere first: the first
    // that holds the point dominates; each test also asks how far the point
    // lies from the sphere's surface.
    static_assert(kBodyCount == 3, "every body with a bounded sphere is tested");
    const double moon_m = Norm(pos_global_m - states[kMoon].pos_global_m);
    if (moon_m < kMoonSoiRadius_m) return DominantBody{kMoon, kMoonSoiRadius_m - moon_m > kSettledReach_m};
    const bool clearOfMoon = moon_m - kMoonSoiRadius_m > kSettledReach_m;
    const double earth_m = Norm(pos_global_m - states[kEarth].pos_global_m);
    if (earth_m < kEarthSoiRadius_m)
        return DominantBody{kEarth, clearOfMoon && kEarthSoiRadius_m - earth_m > kSettledReach_m};
    return DominantBody{kSun, clearOfMoon && earth_m - kEarthSoiRadius_m > kSettledReach_m};
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_SOLAR_SYSTEM_H
