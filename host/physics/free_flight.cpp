// free_flight.cpp - a free vessel's frame relative to its reference body:
// sub-steps of an exact drag step followed by a Runge-Kutta step of gravity
// and thrust.
#include "free_flight.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "standard_atmosphere.h"

namespace vhost::phys {

namespace {

// The offsets of the other bodies at s (0 to 1) of the frame: the Hermite
// cubic through the offsets and velocities at its ends,
// h00 d_0 + h10 dt w_0 + h01 d_1 + h11 dt w_1.
std::array<Vec3, kBodyCount> OffsetsAt(const FrameAbout& f, double s)
{
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * f.dt_s;
    const double h01 = 3 * s2 - 2 * s3, h11 = (s3 - s2) * f.dt_s;
    const BodyStates& b0 = *f.start;
    const BodyStates& b1 = *f.end;
    const BodyState& c0 = b0[f.ref];
    const BodyState& c1 = b1[f.ref];
    std::array<Vec3, kBodyCount> d;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == f.ref) continue;
        d[k] = (b0[k].pos_global_m - c0.pos_global_m) * h00 + (b0[k].vel_global_m_s - c0.vel_global_m_s) * h10 +
               (b1[k].pos_global_m - c1.pos_global_m) * h01 + (b1[k].vel_global_m_s - c1.vel_global_m_s) * h11;
    }
    return d;
}

// CdA for an airspeed u in vessel axes, times |u|^2.
double DragAreaTimesSpeed2(const Vec3& u, const DragParameters& drag)
{
    const double cw_z = u.z > 0 ? drag.cwZPos : drag.cwZNeg;
    return cw_z * u.z * u.z * drag.crossSections_m2.z + drag.cwX * u.x * u.x * drag.crossSections_m2.x +
           drag.cwY * u.y * u.y * drag.crossSections_m2.y;
}

// u / (1 + k |u| s) for the rate k |u| already known.
Vec3 Decayed(const Vec3& u, double rate_per_s, double s_s)
{
    const double decay = 1 + rate_per_s * s_s;
    // A factor not above 1 (no drag, or a negative coefficient or time)
    // leaves the airspeed as it is: drag never speeds the vessel up.
    return decay > 1 ? u / decay : u;
}

// What the drag steps of one frame share: the vessel's drag and mass and
// its attitude (held over the frame), the air's turning.
struct Air {
    const DragParameters* drag;
    const Mat3* rot_vessel_to_global;
    double halfOverMass_per_kg;  // 1 / (2 m)
    Vec3 spin_rad_s;
};

// R^T u: a global vector in the axes of the rotation's frame.
inline Vec3 TransposedTimes(const Mat3& r, const Vec3& u)
{
    return Vec3{r.m[0][0] * u.x + r.m[1][0] * u.y + r.m[2][0] * u.z,
                r.m[0][1] * u.x + r.m[1][1] * u.y + r.m[2][1] * u.z,
                r.m[0][2] * u.x + r.m[1][2] * u.y + r.m[2][2] * u.z};
}

// The air at a state: its velocity there (it turns with the body), the
// airspeed and the drag rate k |u| (1/s).
struct AirHere {
    Vec3 airVel_m_s;
    Vec3 airspeed_m_s;
    double rate_per_s = 0;
};

// The air at the state with the density there (above 0): the airspeed, and
// k |u| = rho_air CdA |u| / (2 m).
AirHere AirAt(const Air& air, const RelativeState& s, double density_kg_m3)
{
    AirHere here;
    here.airVel_m_s = Cross(air.spin_rad_s, s.pos_m);
    here.airspeed_m_s = s.vel_m_s - here.airVel_m_s;
    const double speed2 = Dot(here.airspeed_m_s, here.airspeed_m_s);
    if (speed2 > 0) {
        const double cda_speed2 =
            DragAreaTimesSpeed2(TransposedTimes(*air.rot_vessel_to_global, here.airspeed_m_s), *air.drag);
        here.rate_per_s = density_kg_m3 * air.halfOverMass_per_kg * cda_speed2 / std::sqrt(speed2);
    }
    return here;
}

constexpr double kOrbitTurn = kOrbitFraction * kTwoPi, kTideTurn = kTideFraction * kTwoPi;
// h <= f_held P, P = 2 pi sqrt(r^3 / GM): r^3 (f_held 2 pi)^2 >= h^2 GM.
constexpr double kHeldTurn2 = (kHeldFraction * kTwoPi) * (kHeldFraction * kTwoPi);

// The sub-steps of the rule for the rest of a frame, duration_s, from the
// state at r_m from the reference body's centre (the other bodies where the
// frame's middle has them).
int SubStepsFor(double duration_s, const FrameAbout& frame, const RelativeState& state, double r_m,
                double dragRate_per_s)
{
    // (duration / h_max)^2 of every bound, the largest taken: for each body
    // duration^2 GM / ((f 2pi)^2 D^3), for the air (duration rate / f_drag)^2.
    const double t2 = duration_s * duration_s;
    double ratio2 = t2 * frame.figure.gm_m3_s2 / (kOrbitTurn * kOrbitTurn * (r_m * r_m * r_m));
    for (const ReferenceView::Other& o : frame.middle.others) {
        const Vec3 d = state.pos_m - o.offset_m;
        const double d2 = Dot(d, d);
        ratio2 = std::max(ratio2, t2 * o.gm_m3_s2 / (kTideTurn * kTideTurn * d2 * std::sqrt(d2)));
    }
    const double drag = duration_s * dragRate_per_s / kDragFraction;
    ratio2 = std::max(ratio2, drag * drag);
    if (!(ratio2 > 1)) return 1;  // (and a state that is not a number)
    const double ratio = std::sqrt(ratio2);
    if (!(ratio < kMaxSubSteps)) return kMaxSubSteps;
    return static_cast<int>(std::ceil(ratio));
}

// One Runge-Kutta step of h about the frame's reference body: the central
// pull (with J2) at every stage; the other bodies' tides, with the bodies
// of the step's middle at the point where the central pull puts the vessel
// then, rho + w h / 2 + a h^2 / 8, and the external acceleration held over
// the step.
void GravityStep(const ReferenceFigure& fig, const ReferenceView& middle, double h, const Vec3& accel_ext,
                 RelativeState& s)
{
    const Vec3 rho0 = s.pos_m, w0 = s.vel_m_s;
    const Vec3 rho2 = rho0 + w0 * (0.5 * h);
    const Vec3 central0 = CentralAcceleration_m_s2(fig, rho0);
    const Vec3 held = TidalAcceleration_m_s2(middle, rho2 + central0 * (h * h / 8)) + accel_ext;
    const Vec3 k1r = w0, k1v = central0 + held;
    const Vec3 k2r = w0 + k1v * (0.5 * h), k2v = CentralAcceleration_m_s2(fig, rho2) + held;
    const Vec3 k3r = w0 + k2v * (0.5 * h), k3v = CentralAcceleration_m_s2(fig, rho0 + k2r * (0.5 * h)) + held;
    const Vec3 k4r = w0 + k3v * h, k4v = CentralAcceleration_m_s2(fig, rho0 + k3r * h) + held;
    s.pos_m = rho0 + (k1r + k2r * 2 + k3r * 2 + k4r) * (h / 6);
    s.vel_m_s = w0 + (k1v + k2v * 2 + k3v * 2 + k4v) * (h / 6);
}

}  // namespace

namespace {

// One Runge-Kutta step of h seconds for a short sub-step: the central pull
// -GM rho / |rho|^3 at every stage; J2 and the other bodies' tides, at the
// point where the central pull puts the vessel in the step's middle, held
// with the external acceleration (global axes) over the step.  From a state
// whose |rho|^2 (Dot(rho, rho)) and |rho| (its square root) are known.
void StepHeldFrom(const ReferenceFigure& fig, const ReferenceView& middle, double h, const Vec3& accel_ext,
                  double r2_m2, double r_m, RelativeState& s)
{
    const double gm = fig.gm_m3_s2;
    const auto pull = [gm](const Vec3& rho) {
        const double r2 = Dot(rho, rho);
        return rho * (-gm / (r2 * std::sqrt(r2)));
    };
    const Vec3 rho0 = s.pos_m, w0 = s.vel_m_s;
    const Vec3 rho2 = rho0 + w0 * (0.5 * h);
    const Vec3 central0 = rho0 * (-gm / (r2_m2 * r_m));
    const Vec3 mid = rho2 + central0 * (h * h / 8);
    const Vec3 held = TidalAcceleration_m_s2(middle, mid) + OblatenessAcceleration_m_s2(fig, mid) + accel_ext;
    const Vec3 k1r = w0, k1v = central0 + held;
    const Vec3 k2r = w0 + k1v * (0.5 * h), k2v = pull(rho2) + held;
    const Vec3 k3r = w0 + k2v * (0.5 * h), k3v = pull(rho0 + k2r * (0.5 * h)) + held;
    const Vec3 k4r = w0 + k3v * h, k4v = pull(rho0 + k3r * h) + held;
    s.pos_m = rho0 + (k1r + k2r * 2 + k3r * 2 + k4r) * (h / 6);
    s.vel_m_s = w0 + (k1v + k2v * 2 + k3v * 2 + k4v) * (h / 6);
}

}  // namespace

namespace {

// Whether the vessel's lowest point at the state (r2_m2 = |rho|^2) is at or
// below the ground (first the test that its centre is farther than every
// point can reach).
bool AtGround(const Ground& ground, const Mat3& rot, const RelativeState& s, double r2_m2)
{
    const double clear_m = ground.radius_m + ground.reach_m;
    if (r2_m2 >= clear_m * clear_m) return false;
    return !(LowestAltitude_m(ground, rot, s.pos_m) > 0);
}

}  // namespace

void SetFrameAbout(FrameAbout& f, const GravityModel& model, std::size_t ref, const BodyStates& start,
                   const BodyStates& end, double dt_s)
{
    f.ref = ref;
    f.dt_s = dt_s;
    f.figure = FigureOf(model, ref, start[ref].angvel_global_rad_s);
    f.spin_rad_s = start[ref].angvel_global_rad_s;
    f.start = &start;
    f.end = &end;
    // The view at the frame's middle: the cubic at s = 1/2,
    // (r_0 + r_1) / 2 + (v_0 - v_1) dt / 8, for each body; with the
    // bounds of a frame of one sub-step.  A state flies the whole frame in
    // one sub-step when each bound of the rule holds for dt (SubStepsFor's
    // ratios at most 1): r^3 >= dt^2 GM / (f 2pi)^2 for the reference body,
    // and the same for every other body k with the state's distance from
    // it, which is at least |d_k| / 2 for r <= |d_k| / 2.  The bounds are
    // taken a thousandth inside, so that the rounding of this test and of
    // the rule's cannot disagree: a state this finds flies one sub-step by
    // the rule too (FirstSubSteps).  A body whose bound does not hold at
    // |d_k| / 2 leaves every state to the rule.
    // (Each body's middle first, then the others' offsets from ref's: the
    // bodies' heliocentric numbers round them by some 3e-5 m, a part in
    // 1e13 of the Moon's, and the tides by as little.)
    const double eighth_s = dt_s / 8, t2 = dt_s * dt_s;
    const auto middleOf = [&](std::size_t k) {
        return (start[k].pos_global_m + end[k].pos_global_m) * 0.5 +
               (start[k].vel_global_m_s - end[k].vel_global_m_s) * eighth_s;
    };
    const Vec3 c = middleOf(ref);
    f.middle.ref = ref;
    f.oneStepTo_m = HUGE_VAL;
    static_assert(kBodyCount == 3, "two other bodies");
    const std::size_t others[2] = {ref == kSun ? kEarth : kSun, ref == kMoon ? kEarth : kMoon};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t k = others[i];
        const Vec3 d = middleOf(k) - c;
        const double gm = GmOf(k), d2 = Dot(d, d), dist_m = std::sqrt(d2);
        f.middle.others[i] = ReferenceView::Other{k, gm, d, d * (gm / (d2 * dist_m))};
        const double half_m = 0.5 * dist_m;
        const bool far = half_m * half_m * half_m >= 1.001 * t2 * gm / (kTideTurn * kTideTurn);
        f.oneStepTo_m = std::min(f.oneStepTo_m, far ? half_m : -HUGE_VAL);
    }
    f.oneStepFromCube_m3 = 1.001 * t2 * f.figure.gm_m3_s2 / (kOrbitTurn * kOrbitTurn);
    f.oneStepDragRate_per_s = dt_s > 0 ? 0.999 * kDragFraction / dt_s : HUGE_VAL;
}

FrameAbout FrameAboutBody(const GravityModel& model, std::size_t ref, const BodyStates& start, const BodyStates& end,
                          double dt_s)
{
    FrameAbout f;
    SetFrameAbout(f, model, ref, start, end, dt_s);
    return f;
}

ReferenceView ViewAt(const FrameAbout& frame, double t_s)
{
    return ViewFromOffsets(frame.ref, OffsetsAt(frame, frame.dt_s > 0 ? t_s / frame.dt_s : 0));
}

double DragArea_m2(const Vec3& airspeed_vessel_m_s, const DragParameters& drag)
{
    const double speed2 = Dot(airspeed_vessel_m_s, airspeed_vessel_m_s);
    return speed2 > 0 ? DragAreaTimesSpeed2(airspeed_vessel_m_s, drag) / speed2 : 0.0;
}

Vec3 DecayedAirspeed_m_s(const Vec3& airspeed_m_s, double k_per_m, double s_s)
{
    return Decayed(airspeed_m_s, k_per_m * Norm(airspeed_m_s), s_s);
}

namespace {

// No sample: the density is the standard atmosphere's.
const AirSample kNoAirSample;

// DensityAt with |rho| known (r_m, Norm(rho_m)'s number).
double DensityAtRadius(const Vec3& rho_m, double r_m, const AirSample& sample)
{
    if (sample.known && SameBits(sample.pos_m, rho_m)) return sample.density_kg_m3;
    return StandardDensity1976_kg_m3(r_m - kEarthMeanRadius_m);
}

}  // namespace

double DensityAt(const Vec3& rho_m, const AirSample& sample) { return DensityAtRadius(rho_m, Norm(rho_m), sample); }

double LowestAltitude_m(const Ground& ground, const Mat3& rot_vessel_to_global, const Vec3& rho_m)
{
    if (ground.pointCount == 0) return Norm(rho_m) - ground.radius_m;
    double lowest_m = HUGE_VAL;
    for (std::size_t i = 0; i < ground.pointCount; ++i)
        lowest_m = std::min(lowest_m, Norm(rho_m + rot_vessel_to_global * ground.points_vessel_m[i]));
    return lowest_m - ground.radius_m;
}

int SubStepCount(const FrameAbout& frame, const RelativeState& state, double dragRate_per_s)
{
    return SubStepsFor(frame.dt_s, frame, state, Norm(state.pos_m), dragRate_per_s);
}

int FirstSubSteps(const FrameAbout& frame, const RelativeState& state, double r_m, double dragRate_per_s)
{
    if (r_m * r_m * r_m >= frame.oneStepFromCube_m3 && r_m <= frame.oneStepTo_m &&
        dragRate_per_s <= frame.oneStepDragRate_per_s)
        return 1;
    return SubStepsFor(frame.dt_s, frame, state, r_m, dragRate_per_s);
}

namespace {

// One sub-step of gravity and thrust from the state at r_m from the centre
// (r2_m2 = |rho|^2, r_m its root): J2 held with the tides where the sub-step
// is short enough (a fraction kHeldFraction of the orbit's time scale
// there), else at every stage.
void StepGravity(const FrameAbout& frame, const ReferenceView& view, double r2_m2, double r_m, double h,
                 const Vec3& accel_ext, RelativeState& state)
{
    if (r_m * r_m * r_m * kHeldTurn2 >= h * h * frame.figure.gm_m3_s2) {
        StepHeldFrom(frame.figure, view, h, accel_ext, r2_m2, r_m, state);
    } else {
        GravityStep(frame.figure, view, h, accel_ext, state);
    }
}

}  // namespace

FrameFlown FlyFrame(const FrameAbout& frame, const FlightForces& forces, const Ground& ground, RelativeState& state,
                    const AirSample& startAir)
{
    FrameFlown flown;
    const bool massive = forces.mass_kg > 0;
    const double perMass = massive ? 1 / forces.mass_kg : 0.0;
    const Vec3 accel_ext = forces.force_global_n * perMass;
    const bool drags = frame.ref == kEarth && forces.drag && massive;
    const Air air{forces.drag, forces.rot_vessel_to_global, 0.5 * perMass, frame.spin_rad_s};
    const double dt = frame.dt_s;

    double t = 0;
    // |rho|^2 where the sub-step starts (a drag step turns the velocity
    // alone), then where it ended: for the ground, the next sub-step and the
    // air at the frame's end.
    double r2_m2 = Dot(state.pos_m, state.pos_m);
    for (;;) {
        // The air where the sub-step starts: its drag rate chooses the
        // sub-step with the rest of the rule, and its drag step opens it.
        const bool first = flown.subSteps == 0;
        const double r_m = std::sqrt(r2_m2);
        double density_kg_m3 = 0;
        if (drags) density_kg_m3 = DensityAtRadius(state.pos_m, r_m, first ? startAir : kNoAirSample);
        AirHere here;
        if (density_kg_m3 > 0) here = AirAt(air, state, density_kg_m3);
        const int n = first                               ? FirstSubSteps(frame, state, r_m, here.rate_per_s)
                      : flown.subSteps + 1 < kMaxSubSteps ? SubStepsFor(dt - t, frame, state, r_m, here.rate_per_s)
                                                          : 1;
        const double h = n == 1 ? dt - t : (dt - t) / n;
        if (density_kg_m3 > 0) state.vel_m_s = here.airVel_m_s + Decayed(here.airspeed_m_s, here.rate_per_s, h);
        const RelativeState before = state;
        if (first && n == 1) {
            // The whole frame in one: its middle made once for every vessel.
            StepGravity(frame, frame.middle, r2_m2, r_m, h, accel_ext, state);
        } else {
            StepGravity(frame, ViewAt(frame, t + 0.5 * h), r2_m2, r_m, h, accel_ext, state);
        }
        ++flown.subSteps;
        t = n == 1 ? dt : t + h;
        r2_m2 = Dot(state.pos_m, state.pos_m);
        if (ground.radius_m > 0 && AtGround(ground, *forces.rot_vessel_to_global, state, r2_m2)) {
            flown.reachedGround = true;
            flown.lastStart = before;
            flown.lastStep_s = h;
            break;
        }
        if (n == 1) break;
    }
    flown.flown_s = t;
    // The air where the frame ended, for its dynamic pressure and the next
    // frame (which starts there).
    if (drags) {
        const double density_kg_m3 = StandardDensity1976_kg_m3(std::sqrt(r2_m2) - kEarthMeanRadius_m);
        if (density_kg_m3 > 0) {
            flown.density_kg_m3 = density_kg_m3;
            flown.airspeed_m_s = state.vel_m_s - Cross(air.spin_rad_s, state.pos_m);
        }
        flown.endAir = AirSample{true, state.pos_m, density_kg_m3};
    }
    return flown;
}

RelativeState ChangeReference(const BodyStates& bodies, std::size_t from, std::size_t to, const RelativeState& state)
{
    const Vec3 offset_m = bodies[from].pos_global_m - bodies[to].pos_global_m;
    const Vec3 vel_m_s = bodies[from].vel_global_m_s - bodies[to].vel_global_m_s;
    return RelativeState{offset_m + state.pos_m, vel_m_s + state.vel_m_s};
}

}  // namespace vhost::phys
