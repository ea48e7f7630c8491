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

// CdA for a unit direction of the airspeed in vessel axes.
double DragAreaAlong(const Vec3& u, const DragParameters& drag)
{
    const double cw_z = u.z > 0 ? drag.cwZPos : drag.cwZNeg;
    return cw_z * u.z * u.z * drag.crossSections_m2.z + drag.cwX * u.x * u.x * drag.crossSections_m2.x +
           drag.cwY * u.y * u.y * drag.crossSections_m2.y;
}

// u / (1 + k |u| s) for a speed |u| already known.
Vec3 Decayed(const Vec3& u, double speed_m_s, double k_per_m, double s_s)
{
    const double decay = 1 + k_per_m * speed_m_s * s_s;
    // A factor not above 1 (no drag, or a negative coefficient or time)
    // leaves the airspeed as it is: drag never speeds the vessel up.
    return decay > 1 ? u / decay : u;
}

// The air at a state: its density, the airspeed and its length, the drag
// factor k.
struct AirHere {
    double density_kg_m3 = 0;
    Vec3 airspeed_m_s;
    double speed_m_s = 0;
    double k_per_m = 0;
};

// The air at the state (the density from the sample where it holds it):
// false out of the air.
bool AirAt(const Air& air, const RelativeState& s, const AirSample& sample, AirHere& here)
{
    here.density_kg_m3 = DensityAt(s.pos_m, sample);
    if (!(here.density_kg_m3 > 0)) return false;
    here.airspeed_m_s = s.vel_m_s - Cross(air.spin_rad_s, s.pos_m);
    here.speed_m_s = Norm(here.airspeed_m_s);
    const double cda_m2 =
        here.speed_m_s > 0 ? DragAreaAlong(air.rot_global_to_vessel * (here.airspeed_m_s / here.speed_m_s), *air.drag)
                           : 0.0;
    here.k_per_m = here.density_kg_m3 * cda_m2 * air.halfOverMass_per_kg;
    return true;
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

constexpr double kOrbitTurn = kOrbitFraction * kTwoPi, kTideTurn = kTideFraction * kTwoPi;

// The sub-steps of the rule for the rest of a frame, duration_s, from the
// state (the other bodies where the frame's middle has them).
int SubStepsFor(double duration_s, const FrameAbout& frame, const RelativeState& state, double dragRate_per_s)
{
    // (duration / h_max)^2 of every bound, the largest taken: for each body
    // duration^2 GM / ((f 2pi)^2 D^3), for the air (duration rate / f_drag)^2.
    const double t2 = duration_s * duration_s;
    const double r2 = Dot(state.pos_m, state.pos_m);
    double ratio2 = t2 * frame.figure.gm_m3_s2 / (kOrbitTurn * kOrbitTurn * r2 * std::sqrt(r2));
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
    f.middle = ViewFromOffsets(ref, OffsetsAt(f, 0.5));
    return f;
}

ReferenceView ViewAt(const FrameAbout& frame, double t_s)
{
    return ViewFromOffsets(frame.ref, OffsetsAt(frame, frame.dt_s > 0 ? t_s / frame.dt_s : 0));
}

double DragArea_m2(const Vec3& airspeed_vessel_m_s, const DragParameters& drag)
{
    return DragAreaAlong(Unit(airspeed_vessel_m_s), drag);
}

Vec3 DecayedAirspeed_m_s(const Vec3& airspeed_m_s, double k_per_m, double s_s)
{
    return Decayed(airspeed_m_s, Norm(airspeed_m_s), k_per_m, s_s);
}

double DensityAt(const Vec3& rho_m, const AirSample& sample)
{
    if (sample.known && SameBits(sample.pos_m, rho_m)) return sample.density_kg_m3;
    return StandardDensity1976_kg_m3(Norm(rho_m) - kEarthMeanRadius_m);
}

int SubStepCount(const FrameAbout& frame, const RelativeState& state, double dragRate_per_s)
{
    return SubStepsFor(frame.dt_s, frame, state, dragRate_per_s);
}

FrameFlown FlyFrame(const FrameAbout& frame, const FlightForces& forces, double groundRadius_m, RelativeState& state,
                    const AirSample& startAir)
{
    FrameFlown flown;
    const bool massive = forces.mass_kg > 0;
    const Vec3 accel_ext = massive ? forces.force_global_n / forces.mass_kg : Vec3{};
    const Air air{forces.drag, forces.rot_vessel_to_global.Transposed(), massive ? 0.5 / forces.mass_kg : 0,
                  frame.spin_rad_s};
    const bool inAir = frame.ref == kEarth && forces.drag && massive;
    const double dt = frame.dt_s;

    double t = 0, lastStep_s = 0;
    bool finished = false;
    for (;;) {
        // The air here: its drag rate chooses the next sub-step with the
        // rest, and one drag step closes the last sub-step and opens the
        // next (their halves at one place).
        AirHere here;
        const bool inAirHere = inAir && AirAt(air, state, flown.subSteps == 0 ? startAir : AirSample{}, here);
        double h = 0;
        int n = 1;
        if (!finished) {
            const double rate_per_s = inAirHere ? here.k_per_m * here.speed_m_s : 0.0;
            n = flown.subSteps + 1 < kMaxSubSteps ? SubStepsFor(dt - t, frame, state, rate_per_s) : 1;
            h = n == 1 ? dt - t : (dt - t) / n;
        }
        if (inAirHere) {
            here.airspeed_m_s = Decayed(here.airspeed_m_s, here.speed_m_s, here.k_per_m, 0.5 * (lastStep_s + h));
            state.vel_m_s = Cross(air.spin_rad_s, state.pos_m) + here.airspeed_m_s;
        }
        if (finished) {
            if (inAirHere) {
                flown.density_kg_m3 = here.density_kg_m3;
                flown.airspeed_m_s = here.airspeed_m_s;
                flown.endAir = AirSample{true, state.pos_m, here.density_kg_m3};
            }
            return flown;
        }
        if (n == 1 && flown.subSteps == 0) {
            // The whole frame in one: its middle made once for every vessel.
            GravityStep(frame.figure, frame.middle, h, accel_ext, state);
        } else {
            GravityStep(frame.figure, ViewAt(frame, t + 0.5 * h), h, accel_ext, state);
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
    // The bodies' offsets (the reference body's 0); the Moon's sphere lies
    // inside Earth's (solar_system.h).
    std::array<Vec3, kBodyCount> offset_m;
    for (const ReferenceView::Other& o : view.others) offset_m[o.body] = o.offset_m;
    if (Norm(rho_m - offset_m[kMoon]) < kMoonSoiRadius_m) return kMoon;
    if (Norm(rho_m - offset_m[kEarth]) < kEarthSoiRadius_m) return kEarth;
    return kSun;
}

}  // namespace vhost::phys
