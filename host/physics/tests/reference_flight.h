// reference_flight.h - a reference integration of a free vessel's motion for
// the physics tests, written apart from the flight model: the same forces
// (the Sun, Earth and the Moon as point masses, the reference body's J2,
// the reference body's own acceleration by the others), the bodies taken
// from the ephemerides at every stage's own date, integrated by the
// fifth-order Dormand-Prince formulas at a small fixed step.
#ifndef VHOST_PHYS_TESTS_REFERENCE_FLIGHT_H
#define VHOST_PHYS_TESTS_REFERENCE_FLIGHT_H

#include <array>
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/ephemeris.h"
#include "physics/vector_math.h"

namespace vhost::phys::testing {

class ReferenceFlight {
public:
    enum class About { kSun, kEarth, kMoon };

    struct State {
        Vec3 pos_m, vel_m_s;
    };

    // Relative to the Sun, Earth or the Moon from the date mjd0, with or
    // without the reference body's J2 (the Sun has none; the Moon's pole is
    // the ecliptic pole of its mean rotation).
    ReferenceFlight(About about, double mjd0, bool oblateness) : about_(about), mjd0_(mjd0), oblateness_(oblateness) {}

    // The acceleration relative to the reference body at t_s after the start.
    Vec3 Acceleration(double t_s, const Vec3& rho)
    {
        EphemerisMotion m;
        EXPECT_TRUE(eph_.MotionAt(mjd0_ + t_s / kSecondsPerDay, m));
        // The bodies' offsets from the reference body and their GM.
        struct Other {
            Vec3 d;
            double gm;
        };
        std::array<Other, 2> others;
        double gm = 0;
        if (about_ == About::kEarth) {
            gm = kEarthGM_m3_s2;
            others = {Other{-m.earthPos_helio_m, kSunGM_m3_s2}, Other{m.moonPos_geo_m, kMoonGM_m3_s2}};
        } else if (about_ == About::kMoon) {
            gm = kMoonGM_m3_s2;
            others = {Other{-(m.earthPos_helio_m + m.moonPos_geo_m), kSunGM_m3_s2},
                      Other{-m.moonPos_geo_m, kEarthGM_m3_s2}};
        } else {
            gm = kSunGM_m3_s2;
            others = {Other{m.earthPos_helio_m, kEarthGM_m3_s2},
                      Other{m.earthPos_helio_m + m.moonPos_geo_m, kMoonGM_m3_s2}};
        }
        const auto pull = [](const Vec3& toward, double mu) {
            const double r = std::sqrt(Dot(toward, toward));
            return toward * (mu / (r * r * r));
        };
        Vec3 a = pull(-rho, gm);
        for (const Other& o : others) a = a + (pull(o.d - rho, o.gm) - pull(o.d, o.gm));
        if (about_ != About::kSun && oblateness_) {
            // a = grad of GM J2 R^2 (3 sin^2 phi - 1) / (2 r^3), sin phi = z / r.
            const bool earth = about_ == About::kEarth;
            const Vec3 p = earth ? m.earth.pole : Vec3{0, 1, 0};
            const double j2 = earth ? kEarthJ2 : kMoonJ2, radius = earth ? kEarthJ2Radius_m : kMoonJ2Radius_m;
            const double r = std::sqrt(Dot(rho, rho)), z = Dot(rho, p);
            const double c = 1.5 * j2 * gm * radius * radius / std::pow(r, 5);
            a = a + (rho * (5 * z * z / (r * r) - 1) - p * (2 * z)) * c;
        }
        return a;
    }

    // Flies the state for duration_s in steps of h_s (the last one shorter).
    State Fly(State s, double duration_s, double h_s)
    {
        double t = 0;
        while (t < duration_s) {
            const double h = std::fmin(h_s, duration_s - t);
            s = Step(t, h, s);
            t += h;
        }
        return s;
    }

private:
    // One Dormand-Prince step: its fifth-order solution.
    State Step(double t, double h, const State& s)
    {
        static constexpr double c[7] = {0, 1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1, 1};
        static constexpr double a[7][6] = {
            {},
            {1.0 / 5},
            {3.0 / 40, 9.0 / 40},
            {44.0 / 45, -56.0 / 15, 32.0 / 9},
            {19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
            {9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656},
            {35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84},
        };
        Vec3 kr[6], kv[6];
        for (int i = 0; i < 6; ++i) {
            Vec3 r = s.pos_m, v = s.vel_m_s;
            for (int j = 0; j < i; ++j) {
                r = r + kr[j] * (h * a[i][j]);
                v = v + kv[j] * (h * a[i][j]);
            }
            kr[i] = v;
            kv[i] = Acceleration(t + c[i] * h, r);
        }
        State out = s;
        for (int j = 0; j < 6; ++j) {
            out.pos_m = out.pos_m + kr[j] * (h * a[6][j]);
            out.vel_m_s = out.vel_m_s + kv[j] * (h * a[6][j]);
        }
        return out;
    }

    About about_;
    double mjd0_;
    bool oblateness_;
    Ephemeris eph_;
};

}  // namespace vhost::phys::testing

#endif  // VHOST_PHYS_TESTS_REFERENCE_FLIGHT_H
