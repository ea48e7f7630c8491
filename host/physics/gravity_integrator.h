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
//   Method: classical fourth-order Runge-Kutta with a fixed step h; the
//   bodies are taken at the start, middle and end of the step (StepBodies,
//   computed once per step by the caller for all its vessels).  The central
//   pull -GM_c rho / |rho|^3 is evaluated at each of the four stages; the
//   sum of the third-body brackets (the tides) is evaluated once, with the
//   bodies of the step's middle at the second stage's point
//   rho(t) + w(t) h / 2, and held with the external force for the whole
//   step.  The global state at the end of the step is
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
//   - The tides are held over a step at their middle value: a tide T that
//     changes at the rate T' moves the point by T' h^3 / 12 a step (and its
//     velocity by T'' h^3 / 24), which over a day stays far below the
//     Runge-Kutta error of the same step.  Against the same steps with every
//     stage's tides at its own instant and point (gravity_integrator_test):
//     after a day a 400 km Earth orbit differs by less than the noise of
//     global positions (5 cm) at steps up to 60 s, by 0.46 m at 120 s
//     (where the step's own error is tens of kilometres) and 10 m at 300 s;
//     a 100 km lunar orbit by 0.21 m at 60 s; a 15,000 km lunar orbit,
//     where Earth's tide is 2e-4 m/s^2, by 0.36 m at 60 s and 36 m at 600 s.
//   - A mass of 0 or less takes no external acceleration.
//   - A point at the centre of a body is not handled (infinite acceleration).
//   - Fixed step: the caller chooses dt; no error control.  Allocates nothing.
//   - The vector arithmetic runs two numbers at a time (packed_vec3.h), the
//     pulls of two stages or two bodies side by side: the same operations
//     in the same order as written, so the same numbers to the bit as the
//     scalar expressions (no fused multiply-add).
#ifndef VHOST_PHYS_GRAVITY_INTEGRATOR_H
#define VHOST_PHYS_GRAVITY_INTEGRATOR_H

#include <array>
#include <cstddef>

#include "packed_vec3.h"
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
// count (the tides held over the step).
struct StepBodies {
    BodyStates start;
    BodyPositions midPos_global_m;
    BodyStates end;
};

// The bodies' positions in the middle of a step of dt_s seconds, from their
// states at its start and end: the cubic through both positions with both
// velocities, r = (r0 + r1) / 2 + (v0 - v1) dt / 8.  Within one of the
// ephemerides' sample intervals the bodies move on such a cubic
// (ephemeris.h), and this is their position to rounding; across a sample,
// where the interpolated motion changes its cubic, it differs by a few
// nanometres at 60 s.  (The ephemerides asked for the middle's date are
// only as close: a date near MJD 55000 resolves 3e-7 s, 1 cm of Earth's
// motion; gravity_integrator_test.)
BodyPositions MidStepPositions(const BodyStates& start, const BodyStates& end, double dt_s);
// The same positions made in place: bodies.midPos_global_m from bodies.start
// and bodies.end (a step's bodies are made once and kept, so this spares
// the copy of the result).
void SetMidStepPositions(StepBodies& bodies, double dt_s);

// Advances the state over one step of dt_s seconds, under gravity (the
// bodies at the step's start, middle and end) and the external force
// (global frame, newtons) on the given mass.  Returns the reference body
// the step was taken about.
std::size_t StepPointMass(const StepBodies& bodies, double dt_s, const Vec3& force_ext_global_n, double mass_kg,
                          PointMassState& state);

// What a step's bodies give every vessel alike, for each reference body c
// at the step's middle: the offsets d_k = r_k - r_c and the pulls
// GM_k d_k / |d_k|^3 of the other bodies on c's centre.  StepPullsOf readies
// it for a step; a reference body's values are computed when the first
// vessel of the step flies about it.  A step with them gives the same
// numbers to the bit as one without.
struct StepPulls {
    // The other bodies k, the one of the lower index first; held packed
    // for the integrator's arithmetic (packed_vec3.h).
    struct Stage {
        std::array<packed::Packed3, kBodyCount - 1> offset_m;
        std::array<packed::Packed3, kBodyCount - 1> pullOnRef_m_s2;
    };
    std::array<Stage, kBodyCount> mid;     // [c]
    std::array<bool, kBodyCount> ready{};  // [c]: computed for this step
};

void StepPullsOf(const StepBodies& bodies, StepPulls& pulls);

// StepPointMass with the step's pulls (readied by StepPullsOf for these
// bodies), completed as needed.
std::size_t StepPointMass(const StepBodies& bodies, StepPulls& pulls, double dt_s, const Vec3& force_ext_global_n,
                          double mass_kg, PointMassState& state);

// The same about the reference body ref, which the caller knows to be the
// one FindDominantBody gives for the bodies' start and the position of the
// state it steps from (to may be from).
void StepPointMassAbout(std::size_t ref, const StepBodies& bodies, StepPulls& pulls, double dt_s,
                        const Vec3& force_ext_global_n, double mass_kg, const PointMassState& from, PointMassState& to);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_GRAVITY_INTEGRATOR_H
