// free_flight.cpp - a free vessel's frame relative to its reference body:
// sub-steps of Runge-Kutta gravity and thrust between exact drag steps.
#include "free_flight.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "standard_atmosphere.h"

namespace vhost::phys {

namespace {

// The offsets of the other bodies at s (0 to 1) of the frame: the Hermite
// cubic through the offsets and velocities at its ends.
std::array<Vec3, kBodyCount> OffsetsAt(const FrameAbout& f, double s)
{
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * f.dt_s;
    const double h01 = 3 * s2 - 2 * s3, h11 = (s3 - s2) * f.dt_s;
    std::array<Vec3, kBodyCount> d;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == f.ref) continue;
        d[k] = f.offset0_m[k] * h00 + f.vel0_m_s[k] * h10 + f.offset1_m[k] * h01 + f.vel1_m_s[k] * h11;
    }
    return d;
}

// What the drag steps of one frame share: the vessel's drag and mass and
// the air's turning.
struct Air {
    const DragParameters* drag;
    Mat3 rot_global_to_vessel;
    double halfOverMass_per_kg;  // 1 / (2 m)
    Vec3 spin_rad_s;
};

// The airspeed at the state, the density there and the drag factor k:
// false (nothing set) out of the air.
bool AirAt(const Air& air, const RelativeState& s, Vec3& airspeed_m_s, double& density_kg_m3, double& k_per_m)
{
    const double alt_m = Norm(s.pos_m) - kEarthMeanRadius_m;
    if (!(alt_m <= kStandardAtmosphereTop_m)) return false;
    density_kg_m3 = StandardDensity1976_kg_m3(alt_m);
    airspeed_m_s = s.vel_m_s - Cross(air.spin_rad_s, s.pos_m);
    k_per_m = density_kg_m3 * DragArea_m2(air.rot_global_to_vessel * airspeed_m_s, *air.drag) * air.halfOverMass_per_kg;
    return true;
}

// One Runge-Kutta step of h about the frame's reference body, the bodies
// as the three views give them at the step's start, middle and end.
void GravityStep(const ReferenceFigure& fig, const ReferenceView& v0, const ReferenceView& vm, const ReferenceView& v1,
                 double h, const Vec3& accel_ext, RelativeState& s)
{
    const Vec3 rho0 = s.pos_m, w0 = s.vel_m_s;
    const Vec3 k1r = w0, k1v = RelativeGravity_m_s2(fig, v0, rho0) + accel_ext;
    const Vec3 k2r = w0 + k1v * (0.5 * h), k2v = RelativeGravity_m_s2(fig, vm, rho0 + k1r * (0.5 * h)) + accel_ext;
    const Vec3 k3r = w0 + k2v * (0.5 * h), k3v = RelativeGravity_m_s2(fig, vm, rho0 + k2r * (0.5 * h)) + accel_ext;
    const Vec3 k4r = w0 + k3v * h, k4v = RelativeGravity_m_s2(fig, v1, rho0 + k3r * h) + accel_ext;
    s.pos_m = rho0 + (k1r + k2r * 2 + k3r * 2 + k4r) * (h / 6);
    s.vel_m_s = w0 + (k1v + k2v * 2 + k3v * 2 + k4v) * (h / 6);
}

constexpr double kOrbitFractionTurn = kOrbitFraction * kTwoPi;

// The bodies' GM (GetBodyConstants's), by body index.
static_assert(kBodyCount == 3 && kSun == 0 && kEarth == 1 && kMoon == 2, "the table's order");
constexpr std::array<double, kBodyCount> kGm_m3_s2{kSunGM_m3_s2, kEarthGM_m3_s2, kMoonGM_m3_s2};

// The sub-steps of the rule for the rest of a frame, duration_s, from the
// state where the bodies are as the view gives them.
int SubStepsFor(double duration_s, const ReferenceView& view, const RelativeState& state, double dragRate_per_s)
{
    // (duration / h_max)^2 of every bound, the largest taken:
    // duration^2 GM / ((f 2pi)^2 D^3) for each body, (duration rate /
    // f_drag)^2 for the air.
    const double t2 = duration_s * duration_s;
    double ratio2 = 0;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        const Vec3 d = state.pos_m - view.offset_m[k];  // the reference body's offset is 0
        const double d2 = Dot(d, d);
        ratio2 = std::max(ratio2, t2 * kGm_m3_s2[k] / (kOrbitFractionTurn * kOrbitFractionTurn * d2 * std::sqrt(d2)));
    }
    const double drag = duration_s * dragRate_per_s / kDragFraction;
    ratio2 = std::max(ratio2, drag * drag);
    const double ratio = std::sqrt(ratio2);
    if (!(ratio > 1)) return 1;  // (and a state that is not a number)
    if (!(ratio < kMaxSubSteps)) return kMaxSubSteps;
    return static_cast<int>(std::ceil(ratio));
}

}  // namespace

FrameAbout FrameAboutBody(const GravityModel& model, std::size_t ref, const BodyStates& start, const BodyStates& end,
                          double dt_s)
{
    FrameAbout f;
    f.ref = ref;
    f.dt_s = dt_s;
    f.figure = FigureOf(model, ref, start[ref].angvel_global_rad_s);
    f.spin_rad_s = start[ref].angvel_global_rad_s;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == ref) continue;
        f.offset0_m[k] = start[k].pos_global_m - start[ref].pos_global_m;
        f.vel0_m_s[k] = start[k].vel_global_m_s - start[ref].vel_global_m_s;
        f.offset1_m[k] = end[k].pos_global_m - end[ref].pos_global_m;
        f.vel1_m_s[k] = end[k].vel_global_m_s - end[ref].vel_global_m_s;
    }
    f.start = ViewFromOffsets(ref, f.offset0_m);
    f.middle = ViewFromOffsets(ref, OffsetsAt(f, 0.5));
    f.end = ViewFromOffsets(ref, f.offset1_m);
    return f;
}

ReferenceView ViewAt(const FrameAbout& frame, double t_s)
{
    return ViewFromOffsets(frame.ref, OffsetsAt(frame, frame.dt_s > 0 ? t_s / frame.dt_s : 0));
}

double DragArea_m2(const Vec3& airspeed_vessel_m_s, const DragParameters& drag)
{
    const Vec3 u = Unit(airspeed_vessel_m_s);
    const double cw_z = u.z > 0 ? drag.cwZPos : drag.cwZNeg;
    return cw_z * u.z * u.z * drag.crossSections_m2.z + drag.cwX * u.x * u.x * drag.crossSections_m2.x +
           drag.cwY * u.y * u.y * drag.crossSections_m2.y;
}

Vec3 DecayedAirspeed_m_s(const Vec3& airspeed_m_s, double k_per_m, double s_s)
{
    const double decay = 1 + k_per_m * Norm(airspeed_m_s) * s_s;
    // A factor not above 1 (no drag, or a negative coefficient or time)
    // leaves the airspeed as it is: drag never speeds the vessel up.
    return decay > 1 ? airspeed_m_s / decay : airspeed_m_s;
}

int SubStepCount(const FrameAbout& frame, const RelativeState& state, double dragRate_per_s)
{
    return SubStepsFor(frame.dt_s, frame.start, state, dragRate_per_s);
}

FrameFlown FlyFrame(const FrameAbout& frame, const FlightForces& forces, double groundRadius_m, RelativeState& state)
{
    FrameFlown flown;
    const bool massive = forces.mass_kg > 0;
    const Vec3 accel_ext = massive ? forces.force_global_n / forces.mass_kg : Vec3{};
    const Air air{forces.drag, forces.rot_vessel_to_global.Transposed(), massive ? 0.5 / forces.mass_kg : 0,
                  frame.spin_rad_s};
    const bool inAir = frame.ref == kEarth && forces.drag && massive;
    const double dt = frame.dt_s;

    ReferenceView from = frame.start;
    double t = 0, lastStep_s = 0;
    bool finished = false;
    for (;;) {
        // The air here: its drag rate chooses the next sub-step with the
        // rest, and one drag step closes the last sub-step and opens the
        // next (their halves at one place).
        Vec3 u;
        double density = 0, k = 0;
        const bool inAirHere = inAir && AirAt(air, state, u, density, k);
        double h = 0;
        int n = 1;
        if (!finished) {
            n = flown.subSteps + 1 < kMaxSubSteps ? SubStepsFor(dt - t, from, state, inAirHere ? k * Norm(u) : 0.0) : 1;
            h = n == 1 ? dt - t : (dt - t) / n;
        }
        if (inAirHere) {
            u = DecayedAirspeed_m_s(u, k, 0.5 * (lastStep_s + h));
            state.vel_m_s = Cross(air.spin_rad_s, state.pos_m) + u;
        }
        if (finished) {
            if (inAirHere) {
                flown.density_kg_m3 = density;
                flown.airspeed_m_s = u;
            }
            return flown;
        }
        if (n == 1 && flown.subSteps == 0) {
            // The whole frame in one: its views made once for every vessel.
            GravityStep(frame.figure, frame.start, frame.middle, frame.end, h, accel_ext, state);
        } else {
            const ReferenceView middle = ViewAt(frame, t + 0.5 * h);
            const ReferenceView to = n == 1 ? frame.end : ViewAt(frame, t + h);
            GravityStep(frame.figure, from, middle, to, h, accel_ext, state);
            from = to;
        }
        ++flown.subSteps;
        lastStep_s = h;
        t = n == 1 ? dt : t + h;
        flown.flown_s = t;
        finished = n == 1;
        if (groundRadius_m > 0 && Dot(state.pos_m, state.pos_m) < groundRadius_m * groundRadius_m) {
            flown.reachedGround = true;
            finished = true;
        }
    }
}

RelativeState ChangeReference(const BodyStates& bodies, std::size_t from, std::size_t to, const RelativeState& state)
{
    const Vec3 offset_m = bodies[from].pos_global_m - bodies[to].pos_global_m;
    const Vec3 vel_m_s = bodies[from].vel_global_m_s - bodies[to].vel_global_m_s;
    return RelativeState{offset_m + state.pos_m, vel_m_s + state.vel_m_s};
}

std::size_t DominantBodyOf(const ReferenceView& view, const Vec3& rho_m)
{
    // The Moon's sphere lies inside Earth's (solar_system.h).
    if (Norm(rho_m - view.offset_m[kMoon]) < kMoonSoiRadius_m) return kMoon;
    if (Norm(rho_m - view.offset_m[kEarth]) < kEarthSoiRadius_m) return kEarth;
    return kSun;
}

}  // namespace vhost::phys
