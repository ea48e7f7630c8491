// solar_system.h - the host's solar system: the Sun, Earth and the Moon, their
// constants and their states (position, velocity, orientation, spin) as
// functions of the Modified Julian Date.
//
// Global frame (right-handed, inertial, metres): the J2000 ecliptic with the
// Sun's centre at the origin.  +x points toward the vernal equinox of J2000,
// +z toward the north ecliptic pole, +y = z x x (ecliptic longitude 90 deg).
//
// Body frame (right-handed, fixed in the body): +y is the body's north pole,
// the axis it spins about counter-clockwise seen from above it (angular
// velocity along +y); +x lies in the equator on the prime meridian;
// +z = x cross y.  The body's rotation matrix has these axes as its columns in
// global coordinates: global = R * body + position.
//
// Equations (t = (MJD - 51544.5) x 86400 s since J2000.0)
//   Sun:   r = 0, v = 0; spin axis = ecliptic north; turn angle 2 pi t / 25.38 d.
//   Earth: circular orbit in the ecliptic plane,
//            L = L0 + n t,  n = 2 pi / sidereal year,
//            r = a (cos L, sin L, 0),  v = a n (-sin L, cos L, 0), a = 1 au.
//          R = RotX(-eps) RotZ(theta) P, theta = theta0 + 2 pi t / 86164.0905 s,
//            eps the axial tilt, P the body axes in the equatorial frame
//            (x -> equinox, y -> celestial north pole, z -> x cross y).
//          omega = (2 pi / sidereal day) R e_y = |omega| (0, sin eps, cos eps).
//   Moon:  circular orbit about Earth's centre, inclined by i to the
//          ecliptic, with a regressing node Omega and argument of latitude u:
//            Omega = Omega0 + dOmega t,  u = (L0 - Omega0) + (n - dOmega) t,
//            n = 2 pi / sidereal month,
//            r_rel = d Rz(Omega) Rx(i) (cos u, sin u, 0),
//            v_rel = dOmega e_z x r_rel + d du/dt Rz(Omega) Rx(i) (-sin u, cos u, 0).
//          Tidally locked: body +x toward Earth's centre, +y the orbit normal,
//          omega = dOmega e_z + du/dt (orbit normal).
//
// Assumptions and limitations
//   - Circular orbits from mean elements: Earth's position is good to about
//     2 deg of longitude over the year (the eccentricity 0.0167 is dropped),
//     the Moon's to several degrees (no eccentricity, no perturbations).
//   - Earth, not the Earth-Moon barycentre, follows the circular orbit; the
//     Sun stays at the origin.  The orbits are not integrated and do not
//     respond to one another.
//   - No precession or nutation: Earth's spin axis is fixed in the J2000
//     frame; the Sun's axis is taken as the ecliptic normal (its 7.25 deg
//     tilt is dropped); the Moon's equator lies in its orbit plane (no
//     libration, no 1.5 deg tilt).
//   - With the host's equatorial coordinates (longitude atan2(z, x),
//     latitude asin(y / r), see surface.h) in these right-handed body frames,
//     longitude grows toward the west: a point on a spinning body moves
//     toward decreasing longitude.
#ifndef VHOST_PHYS_SOLAR_SYSTEM_H
#define VHOST_PHYS_SOLAR_SYSTEM_H

#include <array>
#include <cstddef>
#include <string_view>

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
    Vec3 angvel_global_rad_s;
};

using BodyStates = std::array<BodyState, kBodyCount>;

// The constants of body i (i < kBodyCount).
const BodyConstants& GetBodyConstants(std::size_t i);

// The index of the body with this name, compared without regard to case;
// kNoBody if there is none.
std::size_t FindBody(std::string_view name);

// The state of body i at the given date.
BodyState GetBodyState(std::size_t i, double mjd);

// The states of all bodies at the given date.
void GetBodyStates(double mjd, BodyStates& states);

// The body whose gravity dominates at a global point: the body with the
// smallest sphere of influence that holds the point, else the Sun.  This is
// the reference body of the point-mass integrator and a vessel's surface
// reference body.
std::size_t FindDominantBody(const BodyStates& states, const Vec3& pos_global_m);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_SOLAR_SYSTEM_H
