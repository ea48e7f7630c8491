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

// d w / dt relative to the reference body Ref (see the header's equations),
// with the step instant's offsets and pulls on the reference body.
template <std::size_t Ref>
inline Vec3 RelativeAcceleration(const StepPulls::Stage& stage, const Vec3& rho_m, const Vec3& accel_ext_m_s2)
{
    Vec3 a = PullToward(-rho_m, kGm_m3_s2[Ref]);
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == Ref) continue;
        a += PullToward(stage.offset_m[k] - rho_m, kGm_m3_s2[k]);
        if (Ref != kSun) a -= stage.pullOnRef_m_s2[k];
    }
    return a + accel_ext_m_s2;
}

// One Runge-Kutta step of rho and w about the reference body Ref.
template <std::size_t Ref>
void StepAbout(const std::array<StepPulls::Stage, 3>& stage, double h, const Vec3& accel_ext, Vec3& rho, Vec3& w)
{
    const Vec3 rho0 = rho, w0 = w;
    const Vec3 k1r = w0;
    const Vec3 k1v = RelativeAcceleration<Ref>(stage[0], rho0, accel_ext);
    const Vec3 k2r = w0 + k1v * (0.5 * h);
    const Vec3 k2v = RelativeAcceleration<Ref>(stage[1], rho0 + k1r * (0.5 * h), accel_ext);
    const Vec3 k3r = w0 + k2v * (0.5 * h);
    const Vec3 k3v = RelativeAcceleration<Ref>(stage[1], rho0 + k2r * (0.5 * h), accel_ext);
    const Vec3 k4r = w0 + k3v * h;
    const Vec3 k4v = RelativeAcceleration<Ref>(stage[2], rho0 + k3r * h, accel_ext);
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
    const BodyStates& at_start = bodies.start;
    const BodyStates& at_end = bodies.end;
    const std::size_t ref = FindDominantBody(at_start, state.pos_global_m);
    const std::array<StepPulls::Stage, 3>& stage = pulls.ref[ref];
    if (!pulls.ready[ref]) {
        StagePullsOf(PositionsOf(bodies.start), ref, pulls.ref[ref][0]);
        StagePullsOf(bodies.midPos_global_m, ref, pulls.ref[ref][1]);
        StagePullsOf(PositionsOf(bodies.end), ref, pulls.ref[ref][2]);
        pulls.ready[ref] = true;
    }
    const Vec3 accel_ext = mass_kg > 0 ? force_ext_global_n / mass_kg : Vec3{};
    const Vec3 rho0 = state.pos_global_m - at_start[ref].pos_global_m;
    const Vec3 w0 = state.vel_global_m_s - at_start[ref].vel_global_m_s;

    // The reference body's own motion over the step is carried by its
    // tabulated states; rho and w are integrated in its (non-rotating) frame.
    Vec3 rho1 = rho0, w1 = w0;
    switch (ref) {
    case kSun: StepAbout<kSun>(stage, dt_s, accel_ext, rho1, w1); break;
    case kEarth: StepAbout<kEarth>(stage, dt_s, accel_ext, rho1, w1); break;
    default: StepAbout<kMoon>(stage, dt_s, accel_ext, rho1, w1); break;
    }
    state.pos_global_m = at_end[ref].pos_global_m + rho1;
    state.vel_global_m_s = at_end[ref].vel_global_m_s + w1;
    return ref;
}

}  // namespace vhost::phys
