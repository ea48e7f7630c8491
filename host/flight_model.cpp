// flight_model.cpp - the World's objects moving with the physics library.
#include "flight_model.h"

#include <cmath>
#include <stdexcept>

#include "physics/atmosphere.h"
#include "physics/attachment.h"
#include "physics/constants.h"
#include "physics/gravity_integrator.h"
#include "physics/rigid_body.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "physics/thrust.h"

namespace vhost {

namespace {

// Keeps bodies and vessels moving together: bodies are set from the physics library's states for a
// date, free vessels are integrated under thrust, drag and gravity, landed ones are placed anew on
// their turning body, and attached ones are derived from their parent. A vessel's position and
// velocity are stored relative to its reference body, so they mean something only together with
// that body's state at the same moment. This fixes the order in Step and MoveTo: bodies before
// landed vessels, and those before attached ones. Both do nothing until EnableSolarSystem has run.
phys::BodyState StateOf(const Body& b)
{
    phys::BodyState s;
    s.pos_global_m = b.pos_global_m;
    s.vel_global_m_s = b.vel_global_m_s;
    s.rot_body_to_global = b.rot;
    s.angvel_global_rad_s = b.angvel_global_rad_s;
    return s;
}

// The reverse of StateOf. It writes the motion alone; the body's other data, such as its radius,
// stays.
void SetState(Body& b, const phys::BodyState& s)
{
    b.pos_global_m = s.pos_global_m;
    b.vel_global_m_s = s.vel_global_m_s;
    b.rot = s.rot_body_to_global;
    b.angvel_global_rad_s = s.angvel_global_rad_s;
}

// Position and velocity are relative to the reference body, and the turn rate is in the vessel's
// own axes, unlike a Body's, which is global.
phys::VesselMotion MotionOf(const VesselRecord& v)
{
    return phys::VesselMotion{v.rpos_m, v.rvel_m_s, v.rot, v.vrot_local_rad_s};
}

}  // namespace

// ---------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------

void FlightModel::EnableSolarSystem(double mjd)
{
    // A second call does nothing, even with another date; MoveTo changes the date.
    if (solarSystem_) return;
    // All names are checked before the first body is added, so a throw leaves the object table as
    // it was.
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        if (objects_.BodyNamed(phys::GetBodyConstants(i).name))
            throw std::invalid_argument(std::string("EnableSolarSystem: a body named ") + phys::GetBodyConstants(i).name +
                                        " exists already");
    }
    solarBodies_.clear();
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        const phys::BodyConstants& c = phys::GetBodyConstants(i);
        // The order of solarBodies_ is the physics library's body index, by which the rest of this
        // code looks bodies up. The zero position lasts only until MoveBodiesTo below. The
        // pointers are kept, so the Body objects must stay at their addresses.
        solarBodies_.push_back(&objects_.AddBody(c.name, c.meanRadius_m, c.mass_kg, Vec3{}, Mat3::Identity()));
    }
    // Must be set before the next call, which returns at once while it is false.
    solarSystem_ = true;
    MoveBodiesTo(mjd);
}

// Vessel records are left alone: a vessel with a reference body is carried along, since its stored
// position is relative to it.
void FlightModel::MoveBodiesTo(double mjd)
{
    if (!solarSystem_) return;
    phys::BodyStates states;
    phys::GetBodyStates(mjd, states);
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) SetState(*solarBodies_[i], states[i]);
}

// Jumps to a date without flying. Free vessels keep their relative state; landed ones are placed
// again because their body has moved and turned.
void FlightModel::MoveTo(double mjd)
{
    if (!solarSystem_) return;
    MoveBodiesTo(mjd);
    for (VesselRecord* v : objects_.LiveVessels()) {
        if (v->status == 1 && !ParentPoint(*v)) PlaceLanded(*v);
    }
    // A loop of its own, after the landed vessels, because a parent may be one of them.
    for (VesselRecord* v : objects_.LiveVessels()) {
        if (ParentPoint(*v)) FollowParent(*v);
    }
}

// ---------------------------------------------------------------------------
// Where objects are
// ---------------------------------------------------------------------------

Vec3 FlightModel::GlobalPos(const ObjectRecord& obj) const
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).pos_global_m;
    const auto& v = static_cast<const VesselRecord&>(obj);
    // Without a reference body the stored position is already global; GlobalVel treats the
    // velocity the same way.
    const Body* ref = objects_.ReferenceBody(v);
    return ref ? ref->pos_global_m + v.rpos_m : v.rpos_m;
}

Vec3 FlightModel::GlobalVel(const ObjectRecord& obj) const
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).vel_global_m_s;
    const auto& v = static_cast<const VesselRecord&>(obj);
    const Body* ref = objects_.ReferenceBody(v);
    return ref ? ref->vel_global_m_s + v.rvel_m_s : v.rvel_m_s;
}

// Gives a minus b. The cases before the last line avoid subtracting two large global positions: at
// 1.5e11 m from the origin a double resolves only about 0.03 mm, and that rounding would show
// between two docked vessels.
Vec3 FlightModel::RelativePos(const ObjectRecord& a, const ObjectRecord& b) const
{
    const bool aVessel = a.kind == ObjectRecord::Kind::Vessel;
    const bool bVessel = b.kind == ObjectRecord::Kind::Vessel;
    const Body* aRef = aVessel ? objects_.ReferenceBody(static_cast<const VesselRecord&>(a)) : nullptr;
    const Body* bRef = bVessel ? objects_.ReferenceBody(static_cast<const VesselRecord&>(b)) : nullptr;
    // Also right when neither vessel has a reference body, as both positions are then global.
    if (aVessel && bVessel && aRef == bRef)
        return static_cast<const VesselRecord&>(a).rpos_m - static_cast<const VesselRecord&>(b).rpos_m;
    if (aVessel && aRef == &b) return static_cast<const VesselRecord&>(a).rpos_m;
    if (bVessel && bRef == &a) return -static_cast<const VesselRecord&>(b).rpos_m;
    return GlobalPos(a) - GlobalPos(b);
}

// Changes the reference body without moving the vessel. Along one axis, with the old body at 100
// and the vessel 5 from it, the global position is 105; a new body at 90 makes the stored value
// 15.
void FlightModel::SetReference(VesselRecord& v, OBJHANDLE body) const
{
    // Both are read before surfaceRef changes, since they are worked out through the old reference
    // body.
    const Vec3 pos = GlobalPos(v);
    const Vec3 vel = GlobalVel(v);
    v.surfaceRef = body;
    const Body* ref = objects_.ReferenceBody(v);
    v.rpos_m = ref ? pos - ref->pos_global_m : pos;
    v.rvel_m_s = ref ? vel - ref->vel_global_m_s : vel;
}

// ---------------------------------------------------------------------------
// Landed vessels
// ---------------------------------------------------------------------------

void FlightModel::PlaceLanded(VesselRecord& v) const
{
    // The result depends on the body's current position, motion and rotation, so the body must be
    // moved first. Without a reference body the vessel stays as it is.
    const Body* body = objects_.ReferenceBody(v);
    if (!body) return;
    // The scenario's longitude is positive toward the east; the host's
    // equatorial longitude grows toward the west (see scenario_lines.h).
    const phys::LandedState s =
        phys::GetLandedState(StateOf(*body), body->radius_m, -v.surfLng_rad, v.surfLat_rad, v.surfHeading_rad,
                             phys::StandHeight_m(v.touchdownPoints_local_m.data(), v.touchdownPoints_local_m.size()));
    v.rpos_m = s.pos_rel_m;
    v.rvel_m_s = s.vel_rel_m_s;
    v.rot = s.rot_vessel_to_global;
    v.vrot_local_rad_s = s.angvel_vessel_rad_s;
}

// The reverse of PlaceLanded: longitude, latitude and heading come from where the vessel is now.
// The closing PlaceLanded then sets it on its touchdown points, replacing the height and tilt it
// had. The status is left to the caller.
void FlightModel::TakeSurfaceFromPosition(VesselRecord& v) const
{
    const Body* body = objects_.ReferenceBody(v);
    if (!body) return;
    // The origin is zero because rpos_m is already measured from the body's centre.
    const phys::EquatorialCoords place = phys::EquatorialFromGlobal(body->rot, Vec3{0, 0, 0}, v.rpos_m);
    // Column 2 is the vessel's forward (z) axis in global axes; the transposed rotation is the
    // inverse and brings it into the body's axes.
    const Vec3 forward_body = body->rot.Transposed() * v.rot.Column(2);
    // The sign turns back what PlaceLanded negates. HeadingAt below takes the library's own
    // longitude, without the flip.
    v.surfLng_rad = -place.lng_rad;
    v.surfLat_rad = place.lat_rad;
    v.surfHeading_rad = phys::HeadingAt(forward_body, place.lng_rad, place.lat_rad);
    v.surfaceGiven = true;
    PlaceLanded(v);
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

AttachmentRecord* FlightModel::ParentPoint(VesselRecord& v)
{
    // Gives the point by which the vessel hangs on a parent, or null if it has none. Attach
    // refuses a second parent, so the first match is enough.
    for (AttachmentRecord& a : v.attachments) {
        if (a.toparent && a.attached) return &a;
    }
    return nullptr;
}

bool FlightModel::Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child,
                         AttachmentRecord& childPoint)
{
    // Nothing has been changed yet when any of these checks fails. The parent's point must face a
    // child and the child's point a parent, and both must be free.
    if (&parent == &child || point.toparent || !childPoint.toparent || point.attached || childPoint.attached)
        return false;
    for (const AttachmentRecord& a : child.attachments) {
        if (a.toparent && a.attached) return false;  // the child has a parent already
    }
    // The child must not be an ancestor of the parent.
    for (VesselRecord* up = &parent; up;) {
        // Stays null when the vessel has no parent, which ends the walk. If A carries B and B
        // carries C, hanging A on C walks from C to B to A, meets the child and is refused.
        VesselRecord* next = nullptr;
        for (const AttachmentRecord& a : up->attachments) {
            if (a.toparent && a.attached) next = objects_.Vessel(a.attached);
        }
        if (next == &child) return false;
        up = next;
    }
    // Each side keeps the other's vessel and the address of its point, which Detach needs to clear
    // both, so the points must not move in memory while attached.
    point.attached = ObjectTable::HandleOf(child);
    point.peer = reinterpret_cast<ATTACHMENTHANDLE>(&childPoint);
    childPoint.attached = ObjectTable::HandleOf(parent);
    childPoint.peer = reinterpret_cast<ATTACHMENTHANDLE>(&point);
    // The child stands at the parent's point (physics/attachment.h), flies
    // no more of its own (landed no more either) and from now on moves with
    // the parent.
    const phys::AttachPointGeometry parentGeometry{point.pos_local_m, point.dir_local, point.rot_local};
    const phys::AttachPointGeometry childGeometry{childPoint.pos_local_m, childPoint.dir_local, childPoint.rot_local};
    const phys::ChildPlacement placement = phys::PlaceByPoints(parentGeometry, childGeometry);
    // Worked out once and kept on the child's point; FollowParent reads these and not the geometry
    // of the points.
    childPoint.childOffset_parent_m = placement.offset_parent_m;
    childPoint.childRot_parent = placement.rot_child_to_parent;
    // Step would otherwise go on treating it as landed once it is detached; with 0 it flies freely
    // from then on.
    child.status = 0;
    FollowParent(child);
    // Its own children come along.
    for (VesselRecord* v : objects_.LiveVessels()) {
        if (ParentPoint(*v)) FollowParent(*v);
    }
    return true;
}

// Works from either side and clears both; if the other vessel can't be found, only this side is
// cleared. The motion is left alone, so a released child goes on from the state FollowParent last
// gave it.
void FlightModel::Detach(AttachmentRecord& point)
{
    if (VesselRecord* other = objects_.Vessel(point.attached)) {
        if (AttachmentRecord* peer = objects_.Attachment(*other, point.peer)) {
            peer->attached = nullptr;
            peer->peer = nullptr;
        }
    }
    point.attached = nullptr;
    point.peer = nullptr;
}

// Overwrites the child's whole motion from its parent's. Because parents are brought up to date
// first, callers may loop over the vessels in any order.
void FlightModel::FollowParent(VesselRecord& child, int depth)
{
    AttachmentRecord* point = ParentPoint(child);
    VesselRecord* parent = point ? objects_.Vessel(point->attached) : nullptr;
    if (!parent) return;
    // A parent that is a child itself goes first (the chain is bounded:
    // Attach refuses attachments that would make a loop).
    if (depth < 64 && ParentPoint(*parent)) FollowParent(*parent, depth + 1);
    const phys::VesselMotion m =
        phys::FollowParent(MotionOf(*parent), phys::ChildPlacement{point->childOffset_parent_m, point->childRot_parent});
    // The new position and velocity are relative to the parent's reference body, so the child must
    // take over that body too.
    const Body* parentRef = objects_.ReferenceBody(*parent);
    child.surfaceRef = parentRef ? ObjectTable::HandleOf(*parentRef) : nullptr;
    child.rpos_m = m.pos_rel_m;
    child.rvel_m_s = m.vel_rel_m_s;
    child.rot = m.rot_vessel_to_global;
    child.vrot_local_rad_s = m.angvel_vessel_rad_s;
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

void FlightModel::FlyFreeVessel(VesselRecord& v, double dt, double mjdStart, const void* endStatesPtr)
{
    // The pointer must be to a phys::BodyStates for the end of the step, while the Body objects
    // still hold the start; Step keeps to this.
    const auto& endStates = *static_cast<const phys::BodyStates*>(endStatesPtr);
    const Body* ref = objects_.ReferenceBody(v);
    const Vec3 pos0 = ref ? ref->pos_global_m + v.rpos_m : v.rpos_m;
    const Vec3 vel0 = ref ? ref->vel_global_m_s + v.rvel_m_s : v.rvel_m_s;

    // Thrust: every thruster's demand, summed per tank; then each tank feeds
    // its thrusters for the part of the step it can (the supply scales force,
    // torque and flow alike).
    double mass_kg = v.emptyMass_kg;
    // The mass at the start of the step, before the tanks are drained, is used for the whole step.
    for (const PropellantRecord& p : v.propellants) mass_kg += p.mass_kg;
    // Clears last vessel's sums; there is one entry per tank, in the order of v.propellants, which
    // propIndex must match.
    tankDemand_.assign(v.propellants.size(), TankDemand{});
    for (const ThrusterRecord& t : v.thrusters) {
        if (!t.prop || t.level <= 0) continue;
        const double dirLen = phys::Norm(t.dir_local);
        // The direction need not have unit length, as it is divided by its length; a zero one is
        // skipped to avoid dividing by zero.
        if (dirLen <= 0) continue;
        const phys::ThrusterParameters params{t.pos_local_m, t.dir_local / dirLen, t.max0_n, t.isp0_m_s};
        const phys::ThrusterOutput demand = phys::ThrusterDemand(params, t.level);
        TankDemand& tank = tankDemand_[t.propIndex];
        tank.force_vessel_n += demand.force_vessel_n;
        tank.torque_vessel_nm += demand.torque_vessel_nm;
        tank.flow_kg_s += demand.flow_kg_s;
    }
    Vec3 force_vessel_n, torque_vessel_nm;
    for (std::size_t i = 0; i < v.propellants.size(); ++i) {
        PropellantRecord& p = v.propellants[i];
        const TankDemand& tank = tankDemand_[i];
        // With a fraction of 0.5, a demand of 1000 N at 2 kg/s counts as 500 N, and the tank
        // drains at 1 kg/s over the step.
        const double fraction = phys::SupplyFraction(p.mass_kg, tank.flow_kg_s, dt);
        force_vessel_n += tank.force_vessel_n * fraction;
        torque_vessel_nm += tank.torque_vessel_nm * fraction;
        p.mass_kg = phys::DrainTank(p.mass_kg, tank.flow_kg_s * fraction, dt);
    }

    // Drag in Earth's air, from the state at the start of the step.
    const Mat3& rot = v.rot;
    const phys::BodyState earth = StateOf(*solarBodies_[phys::kEarth]);
    const double q_pa = phys::EarthDynamicPressure_pa(earth, pos0, vel0);
    if (q_pa > 0) {
        phys::DragParameters drag;
        drag.cwZPos = v.cwZPos;
        drag.cwZNeg = v.cwZNeg;
        drag.cwX = v.cwX;
        drag.cwY = v.cwY;
        drag.crossSections_m2 = v.crossSections_m2;
        // Drag is worked out in the vessel's axes, where its coefficients apply, so the airspeed
        // is turned from global axes first.
        const Vec3 air_vessel = rot.Transposed() * phys::Airspeed_global_m_s(earth, pos0, vel0);
        force_vessel_n += phys::DragForce_vessel_n(air_vessel, q_pa, drag);
    }

    phys::PointMassState state{pos0, vel0};
    // The path is integrated in global axes, so the force is turned with the attitude at the start
    // of the step; the torque below stays in vessel axes.
    phys::StepPointMass(mjdStart, dt, rot * force_vessel_n, mass_kg, state);
    phys::AttitudeState attitude{rot, v.vrot_local_rad_s};
    phys::StepAttitude(v.pmi_m2, mass_kg, torque_vessel_nm, dt, attitude);

    // Relative to the body that dominates where the vessel ends up.
    const std::size_t dominant = phys::FindDominantBody(endStates, state.pos_global_m);
    const Body& newRef = *solarBodies_[dominant];
    v.surfaceRef = ObjectTable::HandleOf(newRef);
    // Taken from endStates because newRef still stands where the step began. For a body moving at
    // 30 km/s, a 1 s step would otherwise put the vessel 30 km off. Until Step moves the bodies,
    // this vessel's GlobalPos mixes the two moments.
    v.rpos_m = state.pos_global_m - endStates[dominant].pos_global_m;
    v.rvel_m_s = state.vel_global_m_s - endStates[dominant].vel_global_m_s;
    v.rot = attitude.rot_body_to_global;
    v.vrot_local_rad_s = attitude.angvel_body_rad_s;
}

void FlightModel::Step(const std::vector<VesselRecord*>& vessels, double dt, double mjdStart, double mjdEnd)
{
    if (!solarSystem_) return;
    phys::BodyStates endStates;
    phys::GetBodyStates(mjdEnd, endStates);
    for (VesselRecord* v : vessels) {
        // Landed and attached vessels are not integrated; the loops below place them once the
        // bodies have moved.
        if (!v->live || v->status == 1 || ParentPoint(*v)) continue;
        FlyFreeVessel(*v, dt, mjdStart, &endStates);
    }
    // Only now, after the last free vessel: each of them needs the bodies at the start of the step
    // for its global position and drag.
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) SetState(*solarBodies_[i], endStates[i]);
    for (VesselRecord* v : vessels) {
        if (v->live && v->status == 1 && !ParentPoint(*v)) PlaceLanded(*v);
    }
    // Last of the moves, since a parent may be a free or a landed vessel and must have its end
    // state by now.
    for (VesselRecord* v : vessels) {
        if (v->live && ParentPoint(*v)) FollowParent(*v);
    }
    // Done when everything stands at the end of the step, so landed and attached vessels get their
    // pressure too. Only Earth's air counts.
    const phys::BodyState& earth = endStates[phys::kEarth];
    for (VesselRecord* v : vessels) {
        if (!v->live) continue;
        v->dynPressure_pa = phys::EarthDynamicPressure_pa(earth, GlobalPos(*v), GlobalVel(*v));
    }
}

}  // namespace vhost
