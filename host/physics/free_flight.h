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
//     start and end (FrameAbout's states), d(s) = h00 d_0 + h10 dt w_0 +
//     h01 d_1 + h11 dt w_1 with s = t / dt (ephemeris.h's Hermite basis);
//     within one of the ephemerides' sample intervals the bodies move on
//     such a cubic.  Each sub-step takes them at its middle.
//   Gravity and thrust: classical fourth-order Runge-Kutta on (rho, w) with
//     gravity_field.h's equations: the reference body's pull at every
//     stage (its J2 too but in short sub-steps, below); the other bodies'
//     tides once, with the bodies of the sub-step's middle at the point
//     where the central pull a_0 puts the vessel then,
//     rho + w h / 2 + a_0 h^2 / 8, held with the thrust's
//     acceleration F / m (global axes, held over the frame; the caller
//     turns the vessel-axes force by the attitude at the frame's start).  A
//     tide T held so moves the vessel by about T' h^3 / 12 a sub-step: in
//     low orbit (T about 1e-6 m/s^2, turning with the orbit) 1e-8 m; f_tide
//     keeps it as small where a third body's pull is as large as the
//     reference body's (near the edge of a sphere of influence).  (Taken
//     at rho + w h / 2 alone, the tide would be off by its gradient times
//     a_0 h^2 / 8 at every sub-step, always the same way: 260 m in 30 days
//     near the Sun-Earth L2 point at 600 s.)
//   J2: held with the tides over a sub-step of at most f_held P_c
//     (f_held = 1/50,000: 0.11 s in a 400 km orbit, so every frame of 1/60
//     s and 0.1 s there), at every stage of a longer one.  Held, it moves a
//     low orbit by about (2 pi h / P)^2 of J2's own effect, which grows to
//     1,160 km in a day: 2 mm a day at 0.1 s, 0.2 m at 1 s (were it held
//     there).
//   Drag in Earth's air, split from the rest: each sub-step is a drag step
//     of its length h at its start, then the Runge-Kutta step.  The drag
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
//     air takes energy from the vessel at every step.  The split is of
//     first order, but its sequence of sub-steps is the symmetric
//     (second-order) one's, half a drag step after each, seen half a drag
//     step earlier: its error does not build up from sub-step to sub-step,
//     and the state it gives is off by at most half a drag step's change,
//     h / (2 tau) of the airspeed: a tenth at h = tau / 5, 2 % for the
//     telescope cover falling at its terminal speed at 1/60 s frames.
//   Ground: a frame given a ground stops after the first sub-step that ends
//     with the vessel's lowest touchdown point (its centre without points)
//     at or below the ground's sphere about the reference body's centre.
//   The first sub-step's choice is tested first against bounds made once
//     per frame (FrameAbout's oneStep...: the rule's bounds taken a
//     thousandth inside), which spare a vessel in low orbit the rule's
//     distances; where they do not hold the rule decides.
//
// Accuracy (free_flight_test, against a reference integration of the same
// equations with every force at every stage): a day of a 400 km orbit in
// the ecliptic or the equator ends within 2 mm of it at frames of 1/60 s to
// 1 s (J2 held at 1/60 s and 0.1 s, 1.3 mm and 2 mm of it) and within 4 cm
// at 10 s, 60 s and 600 s; a vessel near the Sun-Earth L2 point after 30
// days within 0.1 m at 60 s and 8 m at 600 s (where Earth's tide, 1.8e-4
// m/s^2, is held over each frame).
// Cost (callgrind, a 400 km orbit in the air, J2 on, RelWithDebInfo): a
// frame of one sub-step about 800 instructions (the Runge-Kutta step with
// the held J2 and tides about 320, the air's density at the frame's end
// about 110), the frame's bodies about 280 once for every vessel about the
// body.  In low orbit h_max is about 5.5 s (P = 5,545 s), so a 10 s frame
// flies 2 sub-steps, 60 s 11 and 600 s 109, about 1,180 instructions each
// (J2 at every stage, the rule's distances, the bodies from the cubic):
// some 13,000 a frame at 60 s and 127,000 at 600 s.  A day at 600 s frames
// flies as many sub-steps as a day at 5.5 s (15,700), some 18 million
// instructions a vessel at 60 s or 600 s frames against 4,100 million at
// 1/60 s.
//
// Assumptions and limitations
//   - Mass, thrust and attitude are held over the frame (the attitude and
//     the tanks are the caller's, stepped once per frame).
//   - Only Earth has air; drag acts on a vessel whose reference body is
//     Earth, below the atmosphere's top (1000 km).  No lift, no wind.
//   - The drag's split leaves a state off by up to half a drag step's
//     change (above); the touchdown time of a falling stage is the same at
//     0.1 s, 10 s and 60 s frames within 0.5 % (free_flight_test).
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
// The reference body's J2 is held over a sub-step of at most this fraction
// of the orbit's time scale P_c (the held step in free_flight.cpp).
constexpr double kHeldFraction = 1.0 / 50000;

// The bodies over one frame seen from the reference body ref: what every
// vessel flying about ref in that frame shares.  The view at the frame's
// middle is made once (a frame of one sub-step needs no other).
struct FrameAbout {
    std::size_t ref = kEarth;
    double dt_s = 0;
    ReferenceFigure figure;
    Vec3 spin_rad_s;  // ref's angular velocity: its air turns with it
    // The bodies at the frame's start and end: the caller's, which stay
    // while vessels fly the frame.
    const BodyStates* start = nullptr;
    const BodyStates* end = nullptr;
    ReferenceView middle;
    // A state at r from ref's centre with the drag rate k |u| flies the
    // frame in one sub-step when r^3 >= oneStepFromCube_m3, r <=
    // oneStepTo_m and the rate is at most oneStepDragRate_per_s
    // (FirstSubSteps).
    double oneStepFromCube_m3 = 0, oneStepTo_m = 0, oneStepDragRate_per_s = 0;
};

// The frame's bodies about ref from the bodies' states at its start and end
// (positions, velocities and angular velocities; rotations are not read),
// made in place; the frame keeps the states by address.
void SetFrameAbout(FrameAbout& frame, const GravityModel& model, std::size_t ref, const BodyStates& start,
                   const BodyStates& end, double dt_s);
FrameAbout FrameAboutBody(const GravityModel& model, std::size_t ref, const BodyStates& start, const BodyStates& end,
                          double dt_s);

// The view from ref at t_s after the frame's start (0 <= t_s <= dt_s), by
// the cubic.
ReferenceView ViewAt(const FrameAbout& frame, double t_s);

// The global axes as a vessel's attitude.
inline constexpr Mat3 kGlobalAxes = Mat3::Identity();

// What acts on a vessel over the frame besides gravity.
struct FlightForces {
    double mass_kg = 0;
    Vec3 force_global_n;                   // thrust, held over the frame
    const DragParameters* drag = nullptr;  // none: no drag
    // The attitude, held over the frame (the caller's, kept while it flies).
    const Mat3* rot_vessel_to_global = &kGlobalAxes;
};

// The ground a frame stops at: the sphere of radius_m about the reference
// body's centre, met by the lowest of the vessel's touchdown points (vessel
// axes; none: its centre), reach_m the farthest point's distance from the
// centre.  A radius of 0: no ground.
struct Ground {
    double radius_m = 0;
    const Vec3* points_vessel_m = nullptr;
    std::size_t pointCount = 0;
    double reach_m = 0;
};

// The height of the vessel's lowest touchdown point (its centre without
// points) above the ground, at rho_m turned as given.
double LowestAltitude_m(const Ground& ground, const Mat3& rot_vessel_to_global, const Vec3& rho_m);

// CdA of the equations (m^2) for an airspeed given in vessel axes; 0 for no
// airspeed.
double DragArea_m2(const Vec3& airspeed_vessel_m_s, const DragParameters& drag);

// The airspeed after a drag step of s_s seconds with the drag factor k
// (1/m): u / (1 + k |u| s).
Vec3 DecayedAirspeed_m_s(const Vec3& airspeed_m_s, double k_per_m, double s_s);

// The sub-steps a frame of the vessel flies if its time scales stay those of
// its state at the frame's start (the rule's first choice; drag rate
// 1 / tau, 1/s: 0 out of the air).
int SubStepCount(const FrameAbout& frame, const RelativeState& state, double dragRate_per_s);
// The same choice as FlyFrame makes it, r_m the state's distance from the
// reference body's centre: 1 straight away where the frame's one-sub-step
// bounds hold (FrameAbout), else SubStepCount's answer (which is 1 there
// too).
int FirstSubSteps(const FrameAbout& frame, const RelativeState& state, double r_m, double dragRate_per_s);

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
    // Where the frame reached the ground: the state its last sub-step
    // started from and that sub-step's length (the touchdown lies within
    // it).
    RelativeState lastStart;
    double lastStep_s = 0;
    // At the end: the air's density (0 out of Earth's air) and the airspeed
    // (global axes, 0 out of the air), for the dynamic pressure
    // 1/2 rho |u|^2.
    double density_kg_m3 = 0;
    Vec3 airspeed_m_s;
    AirSample endAir;  // known where a vessel in Earth's air ended
};

// Flies the frame: state from the frame's start to its end (or to the end of
// the sub-step that reached the ground).  startAir: the last frame's endAir,
// if the caller has it (DensityAt).
FrameFlown FlyFrame(const FrameAbout& frame, const FlightForces& forces, const Ground& ground, RelativeState& state,
                    const AirSample& startAir = AirSample{});

// The state relative to body to of a state relative to body from, the
// bodies as given (converted once: the offset between the bodies, then the
// state added).
RelativeState ChangeReference(const BodyStates& bodies, std::size_t from, std::size_t to, const RelativeState& state);

// The body whose sphere of influence holds a point given relative to body
// ref, the bodies as given (FindDominantBody's answer for r_ref + rho, the
// bodies' offsets taken first).
// (Inline: every free vessel asks at the end of every frame.)
inline std::size_t DominantBodyOf(const BodyStates& states, std::size_t ref, const Vec3& rho_m)
{
    // The point's offsets from the Moon and from Earth; the Moon's sphere
    // lies inside Earth's (solar_system.h).
    const Vec3& origin = states[ref].pos_global_m;
    const Vec3 fromMoon = rho_m - (states[kMoon].pos_global_m - origin);
    if (Dot(fromMoon, fromMoon) < kMoonSoiRadius_m * kMoonSoiRadius_m) return kMoon;
    const Vec3 fromEarth = ref == kEarth ? rho_m : rho_m - (states[kEarth].pos_global_m - origin);
    if (Dot(fromEarth, fromEarth) < kEarthSoiRadius_m * kEarthSoiRadius_m) return kEarth;
    return kSun;
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_FREE_FLIGHT_H
