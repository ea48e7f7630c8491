// gravity_integrator.h - a point mass (a vessel's centre of mass) moving
// under the gravity of the Sun, Earth and Moon and an external force.
//
// Equations
//   Gravity of the bodies k at a global point r (global frame):
//     a_grav(r) = sum_k GM_k (r_k - r) / |r_k - r|^3
//   Integration happens relative to the reference body c, the body whose
//   gravity dominates at the start of the step (FindDominantBody), with
//   rho = r - r_c and w = v - v_c:
//     d rho / dt = w
//     d w / dt   = -GM_c rho / |rho|^3
//                  + sum_{k != c} GM_k [ (d_k - rho) / |d_k - rho|^3 - d_k / |d_k|^3 ]
//                  + F / m,              d_k = r_k - r_c
//   The bracket is the third-body perturbation: the pull of body k on the
//   point less its pull on the reference body's centre.  When the reference
//   is the Sun, which is held at the origin, the second term is dropped (the
//   Sun's frame is inertial).
//   Method: classical fourth-order Runge-Kutta with a fixed step; the bodies
//   are taken at the start, middle and end of the step (StepBodies, computed
//   once per step by the caller for all its vessels), the external force
//   is held for the whole step.  The global state at the end of the step is
//   r_c(t + dt) + rho, v_c(t + dt) + w.
//
// Why this way: relative to the dominant body the numbers stay small (a low
// orbit's radius is kept to far better than a metre, where global positions
// near 1 au carry only about 3e-5 m of resolution), and the perturbations,
// tiny against the central term, are computed as small differences rather
// than as large nearly cancelling sums.  A 400 km orbit keeps its radius to
// about 2e-7 over a day with steps of 1 to 30 s, the Sun's and Moon's tides
// being most of that.
//
// Assumptions and limitations
//   - Point-mass gravity only: no oblateness (J2), no relativity, no drag
//     (drag comes in as part of the external force).
//   - The reference body's centre is taken as freely falling under the other
//     bodies' gravity, as a real body does; the ephemerides' bodies obey
//     this to their accuracy.  A vessel follows its reference body's
//     tabulated path, not an exact Newtonian solution of the whole system.
//   - The equations hold in the left-handed global frame as written (no
//     cross product appears).
//   - The external force is constant in the global frame over a step.
//   - A mass of 0 or less takes no external acceleration.
//   - A point at the centre of a body is not handled (infinite acceleration).
//   - Fixed step: the caller chooses dt; no error control.  Allocates nothing.
#ifndef VHOST_PHYS_GRAVITY_INTEGRATOR_H
#define VHOST_PHYS_GRAVITY_INTEGRATOR_H

#include <array>
#include <cstddef>

#include "solar_system.h"
#include "vector_math.h"

namespace vhost::phys {

struct PointMassState {
    Vec3 pos_global_m;
    Vec3 vel_global_m_s;
};

// The bodies' gravitational acceleration at a global point, global frame.
Vec3 GravityAcceleration_global(const BodyStates& states, const Vec3& pos_global_m);

// The bodies at the start, middle and end of a step: computed once per step
// for every vessel the step flies.  In the middle only their positions
// count (the pulls of the middle stages).
struct StepBodies {
    BodyStates start;
    BodyPositions midPos_global_m;
    BodyStates end;
};

// Advances the state over one step of dt_s seconds, under gravity (the
// bodies at the step's start, middle and end) and the external force
// (global frame, newtons) on the given mass.  Returns the reference body
// the step was taken about.
std::size_t StepPointMass(const StepBodies& bodies, double dt_s, const Vec3& force_ext_global_n, double mass_kg,
                          PointMassState& state);

// What a step's bodies give every vessel alike, for each reference body c
// and each of the step's three instants (start, middle, end): the offsets
// d_k = r_k - r_c and the pulls GM_k d_k / |d_k|^3 of the other bodies on
// c's centre.  StepPullsOf readies it for a step; a reference body's values
// are computed when the first vessel of the step flies about it.  A step
// with them gives the same numbers to the bit as one without.
struct StepPulls {
    struct Stage {
        std::array<Vec3, kBodyCount> offset_m;        // [k]
        std::array<Vec3, kBodyCount> pullOnRef_m_s2;  // [k]
    };
    std::array<std::array<Stage, 3>, kBodyCount> ref;  // [c][start, middle, end]
    std::array<bool, kBodyCount> ready{};              // [c]: computed for this step
};

void StepPullsOf(const StepBodies& bodies, StepPulls& pulls);

// StepPointMass with the step's pulls (readied by StepPullsOf for these
// bodies), completed as needed.
std::size_t StepPointMass(const StepBodies& bodies, StepPulls& pulls, double dt_s, const Vec3& force_ext_global_n,
                          double mass_kg, PointMassState& state);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_GRAVITY_INTEGRATOR_H
