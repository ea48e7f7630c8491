// gravity_field.h - the acceleration of a point relative to a reference body
// under the gravity of the Sun, Earth and the Moon, Earth's and the Moon's
// oblateness included: the equations of motion of a free vessel, the same
// about every body.
//
// Equations (global axes; c the reference body, rho = r - r_c the point's
// offset from c's centre, d_k = r_k - r_c the other bodies' offsets)
//   d^2 rho / dt^2 = -GM_c rho / |rho|^3 + J2_c(rho)
//                    + sum_{k != c} [ GM_k (d_k - rho) / |d_k - rho|^3
//                                     - GM_k d_k / |d_k|^3 ]
//   The sum of the second terms, a_c = sum_{k != c} GM_k d_k / |d_k|^3, is
//   the reference body's own acceleration by the other bodies: the
//   frame whose origin stays at c's centre is not inertial, about the Sun
//   (held at the global origin) as about Earth or the Moon.  So the motion
//   in space is the same whichever body the point is taken about, and
//   nothing changes at the edge of a sphere of influence but the numbers'
//   origin (see the limitations for what does).  Each bracket (a third
//   body's tide) is taken before the sums: a small difference of nearly
//   equal pulls, kept apart from the central pull.
//   Oblateness (the second zonal harmonic) of body c with pole p (unit),
//   reference radius R, form factor J2, at offset rho (r = |rho|, z = rho.p):
//     J2_c(rho) = -(3/2) J2 GM R^2 / r^5 [ (1 - 5 z^2 / r^2) rho + 2 z p ]
//   Earth: J2 1.0826359e-3, R 6378136.6 m, pole from its rotation (the
//   celestial intermediate pole, ephemeris.h); the Moon: J2 2.0321568e-4,
//   R 1738 km, pole the one of its mean rotation (solar_system.h: the
//   ecliptic pole).  constants.h cites them.
//
// Assumptions and limitations
//   - Point masses but for the reference body's J2; the Sun's J2 (about
//     2e-7) and the higher harmonics of Earth (J3 is 2.5e-6) and the Moon
//     are left out, as are the other planets and relativity.
//   - A body's oblateness acts only on points taken about it; as a third
//     body it is a point mass (Earth's J2 at the Moon's sphere of influence
//     pulls with about 2e-9 m/s^2, the Moon's at Earth's low orbits with
//     2e-13).  Crossing the Moon's sphere changes the acceleration by that
//     much.
//   - The bodies follow the ephemerides, not these equations, and a point
//     taken about a body moves with that body's tabulated path.  Earth's
//     heliocentric motion includes the other planets' pull (of order 1e-7
//     m/s^2), which a point taken about Earth shares and a point taken
//     about the Sun does not; the ephemerides' Moon departs from the
//     point-mass motion about Earth by a few 1e-7 m/s^2 (the series' own
//     terms and truncation).  Crossing Earth's or the Moon's sphere of
//     influence changes the acceleration by that much (free_flight_test:
//     a vessel flown 22 h about the Moon, 100,000 km from it, ends 1.2 km
//     from where the same equations about Earth put it); within one frame
//     the equations hold as written.
//   - A point at a body's centre is not handled (infinite acceleration).
//   - The equations hold in the left-handed global frame as written (no
//     cross product appears).
#ifndef VHOST_PHYS_GRAVITY_FIELD_H
#define VHOST_PHYS_GRAVITY_FIELD_H

#include <array>
#include <cmath>
#include <cstddef>

#include "constants.h"
#include "solar_system.h"
#include "vector_math.h"

namespace vhost::phys {

// Which gravity the flight model flies: the point masses, and with
// oblateness on (the default) the reference body's J2.
struct GravityModel {
    bool oblateness = true;
};

// The other bodies seen from a reference body at one instant: for each,
// its offset d_k and its pull on the reference body's centre.
struct ReferenceView {
    struct Other {
        std::size_t body = kSun;
        double gm_m3_s2 = 0;
        Vec3 offset_m;        // d_k = r_k - r_c
        Vec3 pullOnRef_m_s2;  // GM_k d_k / |d_k|^3
    };
    std::size_t ref = kEarth;
    std::array<Other, kBodyCount - 1> others;  // by body index
};

// The bodies' GM (GetBodyConstants's), by body index.
inline double GmOf(std::size_t body)
{
    static_assert(kBodyCount == 3 && kSun == 0 && kEarth == 1 && kMoon == 2, "the table's order");
    constexpr double kGm_m3_s2[kBodyCount] = {kSunGM_m3_s2, kEarthGM_m3_s2, kMoonGM_m3_s2};
    return kGm_m3_s2[body];
}

// Body k at offset d_k from the reference body, as a view holds it.
inline ReferenceView::Other OtherAt(std::size_t body, const Vec3& offset_m)
{
    const double gm_m3_s2 = GmOf(body);
    const double d2 = Dot(offset_m, offset_m);
    return ReferenceView::Other{body, gm_m3_s2, offset_m, offset_m * (gm_m3_s2 / (d2 * std::sqrt(d2)))};
}

// The view from body ref of bodies at these positions.
ReferenceView ViewFrom(std::size_t ref, const BodyPositions& pos_global_m);
// The same from the bodies' offsets from ref (offset_m[ref] ignored).
ReferenceView ViewFromOffsets(std::size_t ref, const std::array<Vec3, kBodyCount>& offset_m);

// What the equations need of the reference body beside the view: its pole
// (unit, global axes) and its J2 as the model flies it.
struct ReferenceFigure {
    double gm_m3_s2 = 0;
    double j2GmR2_m5_s2 = 0;  // J2 GM R^2; 0 with oblateness off or for the Sun
    Vec3 pole;
};
// Body ref's figure, its pole from its angular velocity (-omega / |omega|,
// solar_system.h's convention).  (Inline: made once per frame and body.)
inline ReferenceFigure FigureOf(const GravityModel& model, std::size_t ref, const Vec3& angvel_global_rad_s)
{
    // J2 GM R^2 by body (the Sun's 0).
    static_assert(kBodyCount == 3 && kSun == 0 && kEarth == 1 && kMoon == 2, "the table's order");
    constexpr double kJ2GmR2[kBodyCount] = {0, kEarthJ2 * kEarthGM_m3_s2 * kEarthJ2Radius_m * kEarthJ2Radius_m,
                                            kMoonJ2 * kMoonGM_m3_s2 * kMoonJ2Radius_m * kMoonJ2Radius_m};
    ReferenceFigure f;
    f.gm_m3_s2 = GmOf(ref);
    const double spin = Norm(angvel_global_rad_s);
    f.pole = spin > 0 ? angvel_global_rad_s * (-1 / spin) : Vec3{};
    f.j2GmR2_m5_s2 = model.oblateness ? kJ2GmR2[ref] : 0.0;
    return f;
}

// J2_c(rho) of the equations alone (0 for a figure without J2).
// (Inline, as the next three: the flight model takes them every sub-step.)
inline Vec3 OblatenessAcceleration_m_s2(const ReferenceFigure& figure, const Vec3& rho_m)
{
    if (figure.j2GmR2_m5_s2 == 0) return Vec3{};
    // -(3/2) J2 GM R^2 / r^5 [(1 - 5 z^2 / r^2) rho + 2 z p]
    const double r2 = Dot(rho_m, rho_m);
    const double inv_r2 = 1 / r2;
    const double z = Dot(rho_m, figure.pole);
    const double s = -1.5 * figure.j2GmR2_m5_s2 * inv_r2 * inv_r2 / std::sqrt(r2);
    return rho_m * (s * (1 - 5 * z * z * inv_r2)) + figure.pole * (s * 2 * z);
}

// The reference body's own pull at rho: -GM rho / |rho|^3 + J2_c(rho).
inline Vec3 CentralAcceleration_m_s2(const ReferenceFigure& figure, const Vec3& rho_m)
{
    const double r2 = Dot(rho_m, rho_m);
    const double inv_r2 = 1 / r2;
    const double inv_r3 = inv_r2 / std::sqrt(r2);
    Vec3 a = rho_m * (-figure.gm_m3_s2 * inv_r3);
    if (figure.j2GmR2_m5_s2 != 0) {
        // -(3/2) J2 GM R^2 / r^5 [(1 - 5 z^2 / r^2) rho + 2 z p]
        const double z = Dot(rho_m, figure.pole);
        const double s = -1.5 * figure.j2GmR2_m5_s2 * inv_r2 * inv_r3;
        a += rho_m * (s * (1 - 5 * z * z * inv_r2)) + figure.pole * (s * 2 * z);
    }
    return a;
}

// The other bodies' tides at rho: sum of GM_k (d_k - rho) / |d_k - rho|^3
// - GM_k d_k / |d_k|^3, each difference taken before the sum.
inline Vec3 TidalAcceleration_m_s2(const ReferenceView& view, const Vec3& rho_m)
{
    Vec3 tides;
    for (const ReferenceView::Other& o : view.others) {
        const Vec3 d = o.offset_m - rho_m;
        const double d2 = Dot(d, d);
        tides += d * (o.gm_m3_s2 / (d2 * std::sqrt(d2))) - o.pullOnRef_m_s2;
    }
    return tides;
}

// d^2 rho / dt^2 of the equations, without an external force.
inline Vec3 RelativeGravity_m_s2(const ReferenceFigure& figure, const ReferenceView& view, const Vec3& rho_m)
{
    return CentralAcceleration_m_s2(figure, rho_m) + TidalAcceleration_m_s2(view, rho_m);
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_GRAVITY_FIELD_H
