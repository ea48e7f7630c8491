// gravity_integrator.cpp - fourth-order Runge-Kutta point-mass propagation
// relative to the dominant body.
#include "gravity_integrator.h"

#include <cmath>

#include "constants.h"
#include "packed_vec3.h"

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

using packed::Packed3;
using packed::Pair;
using packed::Splat;

// The scales GM / (d2 sqrt(d2)) (d2 = |r|^2) of the pulls GM r / |r|^3 of
// two bodies at offsets r_1 and r_2 from a point (or of one body on two
// points), side by side: PullToward's numbers, two at a time.
inline Pair PullScales(const Packed3& r_1, const Packed3& r_2, const Pair& gm)
{
    const Pair d2 = Dots(r_1, r_1, r_2, r_2);
    return gm / (d2 * Sqrt(d2));
}

// The third bodies' tides at rho relative to the reference body Ref (see
// the header's equations): the pull of each other body k on the point less
// its pull on Ref's centre (none less for the Sun's inertial frame), each
// difference taken before they are added, with the offsets and pulls on Ref
// of the step's middle.
template <std::size_t Ref>
inline Packed3 Tides(const StepPulls::Stage& mid, const Packed3& rho_m)
{
    constexpr std::size_t a = Ref == kSun ? kEarth : kSun;
    constexpr std::size_t b = Ref == kMoon ? kEarth : kMoon;
    const Packed3 d_a = mid.offset_m[0] - rho_m, d_b = mid.offset_m[1] - rho_m;
    const Pair s = PullScales(d_a, d_b, packed::PairOf(kGm_m3_s2[a], kGm_m3_s2[b]));
    const Packed3 pull_a = d_a * FirstSplat(s), pull_b = d_b * SecondSplat(s);
    if (Ref == kSun) return pull_a + pull_b;
    return (pull_a - mid.pullOnRef_m_s2[0]) + (pull_b - mid.pullOnRef_m_s2[1]);
}

// One Runge-Kutta step of rho and w about the reference body Ref: the
// central pull at every stage, the tides and the external force held at
// their values in the step's middle (at the second stage's point).  The
// central pull at r (the point's offset from the body's centre, the pull
// toward -r) added to the held acceleration is held - GM r / |r|^3, the
// same to the bit as PullToward(-r, GM) + held; the first two stages' points
// are known at the start and the last two's after them, so the pulls are
// made two at a time.
template <std::size_t Ref>
void StepAbout(const StepPulls::Stage& mid, double h, const Packed3& accel_ext, Packed3& rho, Packed3& w)
{
    const Pair gm = packed::PairOf(kGm_m3_s2[Ref], kGm_m3_s2[Ref]);
    const Splat halfStep(0.5 * h), step(h), sixthStep(h / 6), two(2);
    const Packed3 rho0 = rho, w0 = w;
    const Packed3 rho2 = rho0 + w0 * halfStep;
    const Packed3 held = Tides<Ref>(mid, rho2) + accel_ext;
    const Pair s12 = PullScales(rho0, rho2, gm);
    const Packed3 k1r = w0;
    const Packed3 k1v = held - rho0 * FirstSplat(s12);
    const Packed3 k2r = w0 + k1v * halfStep;
    const Packed3 k2v = held - rho2 * SecondSplat(s12);
    const Packed3 k3r = w0 + k2v * halfStep;
    const Packed3 rho3 = rho0 + k2r * halfStep, rho4 = rho0 + k3r * step;
    const Pair s34 = PullScales(rho3, rho4, gm);
    const Packed3 k3v = held - rho3 * FirstSplat(s34);
    const Packed3 k4r = w0 + k3v * step;
    const Packed3 k4v = held - rho4 * SecondSplat(s34);
    rho = rho0 + (((k1r + k2r * two) + k3r * two) + k4r) * sixthStep;
    w = w0 + (((k1v + k2v * two) + k3v * two) + k4v) * sixthStep;
}

// The step's pulls about the reference body Ref: the offsets of the bodies
// from Ref and the pulls of the other two on Ref's centre.
template <std::size_t Ref>
void StagePullsOf(const BodyPositions& pos_global_m, StepPulls::Stage& stage)
{
    constexpr std::size_t a = Ref == kSun ? kEarth : kSun;
    constexpr std::size_t b = Ref == kMoon ? kEarth : kMoon;
    const Packed3 ref(pos_global_m[Ref]);
    const Packed3 d_a = Packed3(pos_global_m[a]) - ref, d_b = Packed3(pos_global_m[b]) - ref;
    const Pair s = PullScales(d_a, d_b, packed::PairOf(kGm_m3_s2[a], kGm_m3_s2[b]));
    stage.offset_m = {d_a, d_b};
    stage.pullOnRef_m_s2 = {d_a * FirstSplat(s), d_b * SecondSplat(s)};
}

// StepPointMassAbout about Ref.
template <std::size_t Ref>
void StepAboutRef(const StepBodies& bodies, StepPulls& pulls, double dt_s, const Vec3& force_ext_global_n,
                  double mass_kg, const PointMassState& from, PointMassState& to)
{
    const BodyState& at_start = bodies.start[Ref];
    const BodyState& at_end = bodies.end[Ref];
    StepPulls::Stage& mid = pulls.mid[Ref];
    if (!pulls.ready[Ref]) {
        StagePullsOf<Ref>(bodies.midPos_global_m, mid);
        pulls.ready[Ref] = true;
    }
    const Packed3 accel_ext = mass_kg > 0 ? Packed3(force_ext_global_n) / Splat(mass_kg) : Packed3(Vec3{});
    // The reference body's own motion over the step is carried by its
    // tabulated states; rho and w are integrated in its (non-rotating) frame.
    Packed3 rho = Packed3(from.pos_global_m) - Packed3(at_start.pos_global_m);
    Packed3 w = Packed3(from.vel_global_m_s) - Packed3(at_start.vel_global_m_s);
    StepAbout<Ref>(mid, dt_s, accel_ext, rho, w);
    to.pos_global_m = (Packed3(at_end.pos_global_m) + rho).Unpacked();
    to.vel_global_m_s = (Packed3(at_end.vel_global_m_s) + w).Unpacked();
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
    const Splat half(0.5), eighthStep(dt_s * 0.125);
    const auto middle = [&](std::size_t k) {
        const Packed3 sum = Packed3(start[k].pos_global_m) + Packed3(end[k].pos_global_m);
        const Packed3 change = Packed3(start[k].vel_global_m_s) - Packed3(end[k].vel_global_m_s);
        mid[k] = (sum * half + change * eighthStep).Unpacked();
    };
    static_assert(kBodyCount == 3, "every body's middle is made");
    middle(0);
    middle(1);
    middle(2);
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
                        const Vec3& force_ext_global_n, double mass_kg, const PointMassState& from, PointMassState& to)
{
    switch (ref) {
    case kSun:
        StepAboutRef<kSun>(bodies, pulls, dt_s, force_ext_global_n, mass_kg, from, to);
        break;
    case kEarth:
        StepAboutRef<kEarth>(bodies, pulls, dt_s, force_ext_global_n, mass_kg, from, to);
        break;
    default:
        StepAboutRef<kMoon>(bodies, pulls, dt_s, force_ext_global_n, mass_kg, from, to);
        break;
    }
}

}  // namespace vhost::phys
