// free_flight.h - one frame of a free vessel's flight, its state kept
// relative to its reference body: gravity (gravity_field.h), thrust and
// Earth's air, over sub-steps chosen from the vessel's state.
//
// State: rho = r - r_c and w = v - v_c, global axes, relative to the
// reference body c.  The caller keeps it so between frames; a global
// position is r_c + rho, formed only where one is asked for, and no step
// rounds through the bodies' distances from the origin (near 1 au a global
// position resolves 3e-5 m, a low orbit's rho 1e-9 m).  ChangeReference
// converts the state once when the vessel passes into another body's
// sphere of influence.
//
// Equations
//   Frame of dt seconds, divided into sub-steps, each chosen at its start
//   from the state there: the rest of the frame, T, is taken in n parts,
//     n = ceil(T / h_max), 1 <= n (kMaxSubSteps in all), the next sub-step
//     h = T / n (so a state that keeps its time scales flies n equal
//     sub-steps, and one that drops into denser air within a frame
//     shortens them as it goes),
//     h_max = min( f_orbit P_c,  f_tide P_k for every other body k,
//                  f_drag tau ),
//     P_k = 2 pi sqrt(D_k^3 / GM_k), D_k the vessel's distance from body k
//       (the period of a circular orbit at that distance: about the
//       reference body c the orbit's own time scale where it is, which on
//       an eccentric orbit is shorter at the near point than the whole
//       orbit's period; about the others, the time in which their pull
//       turns),
//     tau = 1 / (k |u|), the drag time constant (below),
//     f_orbit = 1/1000, f_tide = 1/10000, f_drag = 1/5.
//   Bodies: the other bodies' offsets d_k(t) from c over the frame are the
//     cubic through their offsets and relative velocities at the frame's
//     start and end (the bodies' StepBodies), d(s) = h00 d_0 + h10 dt w_0 +
//     h01 d_1 + h11 dt w_1 with s = t / dt (ephemeris.h's Hermite basis);
//     within one of the ephemerides' sample intervals the bodies move on
//     such a cubic.  Each sub-step takes them at its middle.
//   Gravity and thrust: classical fourth-order Runge-Kutta on (rho, w) with
//     gravity_field.h's equations: the reference body's pull (J2 with it)
//     at every stage; the other bodies' tides once, with the bodies of the
//     sub-step's middle at the point where the central pull a_0 puts the
//     vessel then, rho + w h / 2 + a_0 h^2 / 8, held with the thrust's
//     acceleration F / m (global axes, held over the frame; the caller
//     turns the vessel-axes force by the attitude at the frame's start).  A
//     tide T held so moves the vessel by about T' h^3 / 12 a sub-step: in
//     low orbit (T about 1e-6 m/s^2, turning with the orbit) 1e-8 m; f_tide
//     keeps it as small where a third body's pull is as large as the
//     reference body's (near the edge of a sphere of influence).  (Taken
//     at rho + w h / 2 alone, the tide would be off by its gradient times
//     a_0 h^2 / 8 at every sub-step, always the same way: 260 m in 30 days
//     near the Sun-Earth L2 point at 600 s.)
//   Drag in Earth's air, split from the rest (Strang): each sub-step is
//     half a drag step, the Runge-Kutta step, half a drag step.  The drag
//     step of length s solves the quadratic drag along the airspeed's
//     direction exactly:
//       u = w - omega x rho         (the airspeed: the air turns with Earth)
//       du/dt = -k |u| u,   k = rho_air CdA / (2 m)
//       u(s) = u / (1 + k |u| s),  w(s) = omega x rho + u(s)
//     with rho_air the standard atmosphere's density at |rho| - R_mean
//     (standard_atmosphere.h) and CdA the blend of the vessel's drag
//     coefficients and cross sections by the airspeed's direction in its
//     axes (atmosphere.h), the attitude held at the frame's start.  It only
//     shortens the airspeed, never turns or lengthens it, whatever s: the
//     air takes energy from the vessel at every step.  Two drag steps at
//     one place are one step of their summed length (the solution
//     composes), so between two sub-steps one drag step of (h_i + h_i+1) / 2
//     is taken.
//   Ground: a frame given a ground distance stops after the first sub-step
//     that ends nearer to the reference body's centre than it.
//
// Accuracy (free_flight_test, against a reference integration of the same
// equations with every force at every stage): a day of a 400 km orbit in
// the ecliptic or the equator ends within 0.1 mm of it at frames of 1/60 s
// to 1 s and within 4 cm at 10 s, 60 s and 600 s; a vessel near the
// Sun-Earth L2 point after 30 days within 0.1 m at 60 s and 8 m at 600 s
// (where Earth's tide, 1.8e-4 m/s^2, is held over each frame).  Cost at
// coarse frames: in
// low orbit h_max is about 5.5 s (P = 5,545 s), so a 10 s frame flies 2
// sub-steps, 60 s 11 and 600 s 109; at 1/60 s, 0.1 s and 1 s one.  A day at
// 600 s frames flies as many sub-steps as a day at 5.5 s (15,700).  On the
// build machine (callgrind, a 400 km orbit, J2 and drag on) a sub-step
// costs about 1,200 instructions, so a vessel's day costs some 19 million
// at 60 s or 600 s frames and 6,100 million at 1/60 s (1,185 a frame).
//
// Assumptions and limitations
//   - Mass, thrust and attitude are held over the frame (the attitude and
//     the tanks are the caller's, stepped once per frame).
//   - Only Earth has air; drag acts on a vessel whose reference body is
//     Earth, below the atmosphere's top (1000 km).  No lift, no wind.
//   - The split is second order in h / tau: at h = tau / 5 a vessel falling
//     at its terminal speed is within a few tenths of a per cent of it.
//   - The bodies between a frame's start and end are the cubic's: within
//     an ephemeris sample interval (1.5 h) that is the ephemerides' own
//     motion to rounding; over a longer frame the cubic departs from it
//     with the fourth power of the frame's length (the Moon about Earth by
//     some 1e-5 m at 600 s).
//   - A mass of 0 or less takes neither thrust nor drag.
//   - The sub-steps are bounded (kMaxSubSteps), so that a vessel at a body's
//     centre or in air too dense for its mass still costs a bounded frame;
//     the drag step stays exact there, the Runge-Kutta step does not.
//   - Allocates nothing.
#ifndef VHOST_PHYS_FREE_FLIGHT_H
#define VHOST_PHYS_FREE_FLIGHT_H

#include <array>
#include <cstddef>

#include "atmosphere.h"
#include "gravity_field.h"
#include "solar_system.h"
#include "vector_math.h"

namespace vhost::phys {

// A free vessel's state relative to its reference body (global axes).
struct RelativeState {
    Vec3 pos_m;    // rho = r - r_ref
    Vec3 vel_m_s;  // w = v - v_ref
};

// The sub-step rule's constants.
constexpr double kOrbitFraction = 1.0 / 1000;
constexpr double kTideFraction = 1.0 / 10000;
constexpr double kDragFraction = 1.0 / 5;
constexpr int kMaxSubSteps = 10000;

// The bodies over one frame seen from the reference body ref: what every
// vessel flying about ref in that frame shares.  The view at the frame's
// middle is made once (a frame of one sub-step needs no other).
struct FrameAbout {
    std::size_t ref = kEarth;
    double dt_s = 0;
    ReferenceFigure figure;
    Vec3 spin_rad_s;  // ref's angular velocity: its air turns with it
    // The other bodies' offsets from ref and velocities relative to it at
    // the frame's start and end (0 for ref).
    std::array<Vec3, kBodyCount> offset0_m, vel0_m_s, offset1_m, vel1_m_s;
    ReferenceView middle;
};

// The frame's bodies about ref from the bodies' states at its start and end
// (positions, velocities and angular velocities; rotations are not read).
FrameAbout FrameAboutBody(const GravityModel& model, std::size_t ref, const BodyStates& start, const BodyStates& end,
                          double dt_s);

// The view from ref at t_s after the frame's start (0 <= t_s <= dt_s), by
// the cubic.
ReferenceView ViewAt(const FrameAbout& frame, double t_s);

// What acts on a vessel over the frame besides gravity.
struct FlightForces {
    double mass_kg = 0;
    Vec3 force_global_n;                   // thrust, held over the frame
    const DragParameters* drag = nullptr;  // none: no drag
    Mat3 rot_vessel_to_global = Mat3::Identity();
};

// CdA of the equations (m^2) for an airspeed given in vessel axes; 0 for no
// airspeed.
double DragArea_m2(const Vec3& airspeed_vessel_m_s, const DragParameters& drag);

// The airspeed after a drag step of s_s seconds with the drag factor k
// (1/m): u / (1 + k |u| s).
Vec3 DecayedAirspeed_m_s(const Vec3& airspeed_m_s, double k_per_m, double s_s);

// The sub-steps a frame of the vessel flies if its time scales stay those of
// its state at the frame's start (FlyFrame's first choice; drag rate
// 1 / tau, 1/s: 0 out of the air).
int SubStepCount(const FrameAbout& frame, const RelativeState& state, double dragRate_per_s);

// The air's density at a place about Earth, as a frame found it at its end.
struct AirSample {
    bool known = false;
    Vec3 pos_m;  // the place, relative to Earth's centre
    double density_kg_m3 = 0;
};

// The density at rho (relative to Earth's centre): the sample's, taken at
// rho to the bit, else the standard atmosphere's at |rho| - R_mean (0 above
// its top).  A frame that starts where the last one ended so needs no
// density of its own; the two give the same number.
double DensityAt(const Vec3& rho_m, const AirSample& sample);

struct FrameFlown {
    int subSteps = 0;
    double flown_s = 0;  // dt unless the frame stopped at the ground
    bool reachedGround = false;
    // At the end: the air's density (0 out of Earth's air) and the airspeed
    // (global axes), for the dynamic pressure 1/2 rho |u|^2.
    double density_kg_m3 = 0;
    Vec3 airspeed_m_s;
    AirSample endAir;  // known where the frame ended in Earth's air
};

// Flies the frame: state from the frame's start to its end (or to the end of
// the sub-step that reached groundRadius_m from the centre; 0 for no
// ground).  startAir: the last frame's endAir, if the caller has it
// (DensityAt).
FrameFlown FlyFrame(const FrameAbout& frame, const FlightForces& forces, double groundRadius_m, RelativeState& state,
                    const AirSample& startAir = AirSample{});

// The state relative to body to of a state relative to body from, the
// bodies as given (converted once: the offset between the bodies, then the
// state added).
RelativeState ChangeReference(const BodyStates& bodies, std::size_t from, std::size_t to, const RelativeState& state);

// The body whose sphere of influence holds a point given relative to
// ref (FindDominantBody's answer for r_ref + rho).
std::size_t DominantBodyOf(const ReferenceView& view, const Vec3& rho_m);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_FREE_FLIGHT_H
