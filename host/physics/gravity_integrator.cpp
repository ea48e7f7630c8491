// gravity_integrator.cpp - fourth-order Runge-Kutta point-mass propagation
// relative to the dominant body.
#include "gravity_integrator.h"

#include <cmath>

#include "constants.h"

namespace vhost::phys {

namespace {

// GM r / |r|^3: the pull toward a body at offset r from the point.
Vec3 PullToward(const Vec3& r_m, double gm_m3_s2)
{
    const double d2 = Dot(r_m, r_m);
    return r_m * (gm_m3_s2 / (d2 * std::sqrt(d2)));
}

// The bodies' GM (GetBodyConstants's), by body index.
static_assert(kBodyCount == 3 && kSun == 0 && kEarth == 1 && kMoon == 2, "the table and StepPointMass's cases");
constexpr std::array<double, kBodyCount> kGm_m3_s2{kSunGM_m3_s2, kEarthGM_m3_s2, kMoonGM_m3_s2};

// The third bodies' tides at rho relative to the reference body Ref (see
// the header's equations): the pull of each other body k on the point less
// its pull on Ref's centre (none less for the Sun's inertial frame), each
// difference taken before they are added, with the offsets and pulls on Ref
// of the step's middle.
template <std::size_t Ref>
inline Vec3 Tides(const StepPulls::Stage& mid, const Vec3& rho_m)
{
    constexpr std::size_t a = Ref == kSun ? kEarth : kSun;
    constexpr std::size_t b = Ref == kMoon ? kEarth : kMoon;
    // PullToward of each, written out side by side (the same numbers; it
    // compiles to a few instructions fewer than two calls of it).
    const Vec3 d_a = mid.offset_m[a] - rho_m, d_b = mid.offset_m[b] - rho_m;
    const double d2_a = Dot(d_a, d_a), d2_b = Dot(d_b, d_b);
    const double s_a = kGm_m3_s2[a] / (d2_a * std::sqrt(d2_a)), s_b = kGm_m3_s2[b] / (d2_b * std::sqrt(d2_b));
    const Vec3 pull_a = d_a * s_a, pull_b = d_b * s_b;
    if (Ref == kSun) return pull_a + pull_b;
    return (pull_a - mid.pullOnRef_m_s2[a]) + (pull_b - mid.pullOnRef_m_s2[b]);
}

// held - GM r / |r|^3: the central pull at r (the point's offset from the
// body's centre, the pull being toward -r) added to the held acceleration;
// the same to the bit as PullToward(-r, GM) + held.
inline Vec3 CentralPullPlus(const Vec3& held, const Vec3& r_m, double gm_m3_s2)
{
    const double d2 = Dot(r_m, r_m);
    return held - r_m * (gm_m3_s2 / (d2 * std::sqrt(d2)));
}

// One Runge-Kutta step of rho and w about the reference body Ref: the
// central pull at every stage, the tides and the external force held at
// their values in the step's middle (at the second stage's point).
template <std::size_t Ref>
void StepAbout(const StepPulls::Stage& mid, double h, const Vec3& accel_ext, Vec3& rho, Vec3& w)
{
    constexpr double gm = kGm_m3_s2[Ref];
    const Vec3 rho0 = rho, w0 = w;
    const Vec3 rho2 = rho0 + w0 * (0.5 * h);
    const Vec3 held = Tides<Ref>(mid, rho2) + accel_ext;
    const Vec3 k1r = w0;
    const Vec3 k1v = CentralPullPlus(held, rho0, gm);
    const Vec3 k2r = w0 + k1v * (0.5 * h);
    const Vec3 k2v = CentralPullPlus(held, rho2, gm);
    const Vec3 k3r = w0 + k2v * (0.5 * h);
    const Vec3 k3v = CentralPullPlus(held, rho0 + k2r * (0.5 * h), gm);
    const Vec3 k4r = w0 + k3v * h;
    const Vec3 k4v = CentralPullPlus(held, rho0 + k3r * h, gm);
    rho = rho0 + (k1r + 2 * k2r + 2 * k3r + k4r) * (h / 6);
    w = w0 + (k1v + 2 * k2v + 2 * k3v + k4v) * (h / 6);
}

void StagePullsOf(const BodyPositions& pos_global_m, std::size_t ref, StepPulls::Stage& stage)
{
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        const Vec3 d_k = pos_global_m[k] - pos_global_m[ref];
        stage.offset_m[k] = d_k;
        stage.pullOnRef_m_s2[k] = k == ref ? Vec3{} : PullToward(d_k, kGm_m3_s2[k]);
    }
}

}  // namespace

Vec3 GravityAcceleration_global(const BodyStates& states, const Vec3& pos_global_m)
{
    Vec3 a;
    for (std::size_t k = 0; k < kBodyCount; ++k)
        a += PullToward(states[k].pos_global_m - pos_global_m, GetBodyConstants(k).gm_m3_s2);
    return a;
}

namespace {

void MakeMidStepPositions(const BodyStates& start, const BodyStates& end, double dt_s, BodyPositions& mid)
{
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        mid[k] = (start[k].pos_global_m + end[k].pos_global_m) * 0.5 +
                 (start[k].vel_global_m_s - end[k].vel_global_m_s) * (dt_s * 0.125);
    }
}

}  // namespace

BodyPositions MidStepPositions(const BodyStates& start, const BodyStates& end, double dt_s)
{
    BodyPositions mid;
    MakeMidStepPositions(start, end, dt_s, mid);
    return mid;
}

void SetMidStepPositions(StepBodies& bodies, double dt_s)
{
    MakeMidStepPositions(bodies.start, bodies.end, dt_s, bodies.midPos_global_m);
}

void StepPullsOf(const StepBodies&, StepPulls& pulls) { pulls.ready.fill(false); }

std::size_t StepPointMass(const StepBodies& bodies, double dt_s, const Vec3& force_ext_global_n, double mass_kg,
                          PointMassState& state)
{
    StepPulls pulls;
    return StepPointMass(bodies, pulls, dt_s, force_ext_global_n, mass_kg, state);
}

std::size_t StepPointMass(const StepBodies& bodies, StepPulls& pulls, double dt_s, const Vec3& force_ext_global_n,
                          double mass_kg, PointMassState& state)
{
    const std::size_t ref = FindDominantBody(bodies.start, state.pos_global_m);
    StepPointMassAbout(ref, bodies, pulls, dt_s, force_ext_global_n, mass_kg, state, state);
    return ref;
}

void StepPointMassAbout(std::size_t ref, const StepBodies& bodies, StepPulls& pulls, double dt_s,
                        const Vec3& force_ext_global_n, double mass_kg, const PointMassState& from,
                        PointMassState& to)
{
    const BodyStates& at_start = bodies.start;
    const BodyStates& at_end = bodies.end;
    const StepPulls::Stage& mid = pulls.mid[ref];
    if (!pulls.ready[ref]) {
        StagePullsOf(bodies.midPos_global_m, ref, pulls.mid[ref]);
        pulls.ready[ref] = true;
    }
    const Vec3 accel_ext = mass_kg > 0 ? force_ext_global_n / mass_kg : Vec3{};
    const Vec3 rho0 = from.pos_global_m - at_start[ref].pos_global_m;
    const Vec3 w0 = from.vel_global_m_s - at_start[ref].vel_global_m_s;

    // The reference body's own motion over the step is carried by its
    // tabulated states; rho and w are integrated in its (non-rotating) frame.
    Vec3 rho1 = rho0, w1 = w0;
    switch (ref) {
    case kSun: StepAbout<kSun>(mid, dt_s, accel_ext, rho1, w1); break;
    case kEarth: StepAbout<kEarth>(mid, dt_s, accel_ext, rho1, w1); break;
    default: StepAbout<kMoon>(mid, dt_s, accel_ext, rho1, w1); break;
    }
    to.pos_global_m = at_end[ref].pos_global_m + rho1;
    to.vel_global_m_s = at_end[ref].vel_global_m_s + w1;
}

}  // namespace vhost::phys
