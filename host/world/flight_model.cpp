// flight_model.cpp - the World's objects moving with the physics library.
#include "flight_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "physics/atmosphere.h"
#include "physics/attachment.h"
#include "physics/constants.h"
#include "physics/free_flight.h"
#include "physics/gravity_field.h"
#include "physics/rigid_body.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "physics/thrust.h"

namespace vhost {

namespace {

void SetState(Body& b, const phys::BodyState& s)
{
    b.pos_global_m = s.pos_global_m;
    b.vel_global_m_s = s.vel_global_m_s;
    b.rot = s.rot_body_to_global;
    b.angvel_global_rad_s = s.angvel_global_rad_s;
}

[[noreturn]] void ThrowNotCovered(double mjd)
{
    char what[160];
    std::snprintf(what, sizeof what,
                  "the date MJD %.6f lies outside the dates the ephemerides cover (MJD %.1f to %.1f)", mjd,
                  phys::Ephemeris::kFirstMjd, phys::Ephemeris::kLastMjd);
    throw std::out_of_range(what);
}

// Every entry at most the bound in size (false for one that is not a
// number).  A rotation applied to a vector bounded by 1e300, or a product of
// matrices bounded so, stays far from overflowing.
constexpr double kPlaceBound = 1e300;

bool Bounded(const Vec3& v, double bound)
{
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}

bool Bounded(const Mat3& m, double bound)
{
    for (int r = 0; r < 3; ++r)
        if (!Bounded(Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}, bound)) return false;
    return true;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const Mat3& m)
{
    for (int r = 0; r < 3; ++r)
        if (!Finite(Vec3{m.m[r][0], m.m[r][1], m.m[r][2]})) return false;
    return true;
}

bool Finite(const Vec3& pos, const Vec3& vel, const Mat3& rot, const Vec3& angvel)
{
    return Finite(pos) && Finite(vel) && Finite(rot) && Finite(angvel);
}

}  // namespace

// ---------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------

void FlightModel::StatesAt(double mjd, phys::BodyStates& states)
{
    if (!sky_.StatesAt(mjd, states)) ThrowNotCovered(mjd);
}

void FlightModel::MotionsAt(double mjd, phys::BodyStates& states, phys::BodyTurns& turns)
{
    if (!sky_.MotionsAt(mjd, states, turns)) ThrowNotCovered(mjd);
}

std::size_t FlightModel::SolarIndex(const Body& body) const
{
    // The solar bodies were made one after the other (EnableSolarSystem):
    // their creation indices follow the first's.
    if (solarBodies_.empty()) return phys::kBodyCount;
    const std::size_t i = body.Index() - solarBodies_.front()->Index();
    return i < phys::kBodyCount && solarBodies_[i] == &body ? i : phys::kBodyCount;
}

const Mat3& FlightModel::BodyRotation(const Body& body)
{
    const std::size_t i = SolarIndex(body);
    if (i < phys::kBodyCount && rotationPending_[i]) {
        solarBodies_[i]->rot = phys::RotationOf(endTurns_, i);
        rotationPending_[i] = false;
    }
    return body.rot;
}

void FlightModel::EnableSolarSystem(double mjd)
{
    if (solarSystem_) return;
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        if (objects_.BodyNamed(phys::GetBodyConstants(i).name))
            throw std::invalid_argument(std::string("EnableSolarSystem: a body named ") +
                                        phys::GetBodyConstants(i).name + " exists already");
    }
    phys::BodyStates states;
    StatesAt(mjd, states);
    solarBodies_.clear();
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        const phys::BodyConstants& c = phys::GetBodyConstants(i);
        solarBodies_.push_back(&objects_.AddBody(c.name, c.meanRadius_m, c.mass_kg, Vec3{}, Mat3::Identity()));
        SetState(*solarBodies_[i], states[i]);
    }
    // The step's bodies keep no rotation (startStates_, endStates_).
    const double nan = std::nan("");
    const Mat3 notANumber{{{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}};
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        (*startStates_)[i].rot_body_to_global = notANumber;
        (*endStates_)[i].rot_body_to_global = notANumber;
    }
    solarSystem_ = true;
}

void FlightModel::MoveBodiesTo(double mjd)
{
    if (!solarSystem_) return;
    phys::BodyStates states;
    StatesAt(mjd, states);
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) SetState(*solarBodies_[i], states[i]);
    rotationPending_.fill(false);
}

void FlightModel::MoveTo(double mjd)
{
    if (!solarSystem_) return;
    MoveBodiesTo(mjd);
    if (attachedToParent_ > 0) PlaceAllTrees();
}

// ---------------------------------------------------------------------------
// Where objects are
// ---------------------------------------------------------------------------

FlightModel::VesselNotes& FlightModel::NotesAdded(const VesselRecord& v)
{
    notes_.resize(v.Index() + 1);
    return notes_[v.Index()];
}

void FlightModel::MakePlace(const VesselRecord& v, VesselNotes& notes)
{
    const TouchdownPointList& points = v.TouchdownPoints();
    notes.place = phys::PlaceOnSurface(v.ReferenceBody()->radius_m, v.SurfLng(), v.SurfLat(), v.SurfHeading(),
                                       phys::StandHeight_m(points.data(), points.size()));
    notes.placeBounded =
        Bounded(notes.place.pos_body_m, kPlaceBound) && Bounded(notes.place.rot_vessel_to_body, kPlaceBound);
    notes.placeSerial = v.Serial();
}

phys::LandedMotion FlightModel::LandedMotion(const VesselRecord& v)
{
    const Body& body = *v.ReferenceBody();
    const phys::SurfacePlace& place = PlaceOf(v).place;
    return phys::LandedMotionAt(BodyRotation(body), body.angvel_global_rad_s, place.pos_body_m,
                                place.rot_vessel_to_body);
}

phys::VesselMotion FlightModel::Motion(const VesselRecord& v)
{
    if (StandsOnOwnPlace(v)) {
        const phys::LandedMotion m = LandedMotion(v);
        return phys::VesselMotion{m.pos_rel_m, m.vel_rel_m_s, m.rot_vessel_to_global, m.angvel_vessel_rad_s};
    }
    return phys::VesselMotion{v.RelPos(), v.RelVel(), v.Rot(), v.AngVel()};
}

Vec3 FlightModel::LandedPositionNow(const VesselRecord& v)
{
    return phys::LandedPositionAt(BodyRotation(*v.ReferenceBody()), PlaceOf(v).place.pos_body_m);
}

Vec3 FlightModel::GlobalVel(const ObjectRecord& obj)
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).vel_global_m_s;
    const auto& v = static_cast<const VesselRecord&>(obj);
    const Vec3 vel = StandsOnOwnPlace(v) ? LandedMotion(v).vel_rel_m_s : v.RelVel();
    const Body* ref = v.ReferenceBody();
    return ref ? ref->vel_global_m_s + vel : vel;
}

Mat3 FlightModel::Rotation(const ObjectRecord& obj)
{
    if (obj.kind == ObjectRecord::Kind::Body) return BodyRotation(static_cast<const Body&>(obj));
    const auto& v = static_cast<const VesselRecord&>(obj);
    return StandsOnOwnPlace(v) ? LandedMotion(v).rot_vessel_to_global : v.Rot();
}

Vec3 FlightModel::RelativePos(const ObjectRecord& a, const ObjectRecord& b)
{
    // Through the vessels' reference bodies where they share one, or where
    // the other is the body a vessel refers to.
    const bool aVessel = a.kind == ObjectRecord::Kind::Vessel;
    const bool bVessel = b.kind == ObjectRecord::Kind::Vessel;
    if (aVessel && bVessel) {
        const auto& av = static_cast<const VesselRecord&>(a);
        const auto& bv = static_cast<const VesselRecord&>(b);
        if (av.ReferenceBody() == bv.ReferenceBody()) return RelativePos(av) - RelativePos(bv);
    } else if (aVessel) {
        const auto& av = static_cast<const VesselRecord&>(a);
        if (av.ReferenceBody() == &b) return RelativePos(av);
    } else if (bVessel) {
        const auto& bv = static_cast<const VesselRecord&>(b);
        if (bv.ReferenceBody() == &a) return -RelativePos(bv);
    }
    return GlobalPos(a) - GlobalPos(b);
}

void FlightModel::SetReference(VesselRecord& v, const Body* body)
{
    const Vec3 pos = GlobalPos(v);
    const Vec3 vel = GlobalVel(v);
    v.SetReferenceBody(body);
    v.SetRelPos(body ? pos - body->pos_global_m : pos);
    v.SetRelVel(body ? vel - body->vel_global_m_s : vel);
}

// ---------------------------------------------------------------------------
// Landed vessels
// ---------------------------------------------------------------------------

void FlightModel::TakeSurfaceFromPosition(VesselRecord& v)
{
    const Body* body = v.ReferenceBody();
    if (!body) return;
    const Mat3& rot = BodyRotation(*body);
    const phys::EquatorialCoords place = phys::EquatorialFromGlobal(rot, Vec3{0, 0, 0}, v.RelPos());
    const Vec3 forward_body = rot.Transposed() * v.Rot().Column(2);
    v.SetSurfacePos(place.lng_rad, place.lat_rad);
    v.SetSurfaceHeading(phys::HeadingAt(forward_body, place.lng_rad, place.lat_rad));
}

// ---------------------------------------------------------------------------
// A finite state
// ---------------------------------------------------------------------------

bool FlightModel::TurnsBounded(const Body& body) const
{
    const std::size_t i = SolarIndex(body);
    const bool pending = i < phys::kBodyCount && rotationPending_[i];
    return (pending || Bounded(body.rot, 2.0)) && Bounded(body.angvel_global_rad_s, 1e3);
}

const VesselRecord* FlightModel::FirstNotFinite(const std::vector<VesselRecord*>& vessels)
{
    ++checks_;
    for (const VesselRecord* v : vessels) {
        if (!StandsOnOwnPlace(*v)) {
            if (!Finite(v->RelPos(), v->RelVel(), v->Rot(), v->AngVel())) return v;
            continue;
        }
        // Its place is multiplied by the body's rotation (entries at most 2
        // when bounded) and its slow spin.
        const Body& body = *v->ReferenceBody();
        if (body.Index() >= turnsJudged_.size()) turnsJudged_.resize(body.Index() + 1);
        TurnsJudged& turns = turnsJudged_[body.Index()];
        if (turns.check != checks_) turns = TurnsJudged{checks_, TurnsBounded(body)};
        if (turns.bounded && PlaceOf(*v).placeBounded) continue;
        const phys::LandedMotion m = LandedMotion(*v);
        if (!Finite(m.pos_rel_m, m.vel_rel_m_s, m.rot_vessel_to_global, m.angvel_vessel_rad_s)) return v;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

AttachmentRecord* FlightModel::ParentPoint(VesselRecord& v)
{
    for (AttachmentRecord& a : v.attachments) {
        if (a.toparent && a.attached) return &a;
    }
    return nullptr;
}

bool FlightModel::HasParent(const VesselRecord& v)
{
    for (const AttachmentRecord& a : v.attachments) {
        if (a.toparent && a.attached) return true;
    }
    return false;
}

bool FlightModel::Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child,
                         AttachmentRecord& childPoint)
{
    if (&parent == &child || point.toparent || !childPoint.toparent || point.attached || childPoint.attached)
        return false;
    if (HasParent(child)) return false;
    // The child must not be an ancestor of the parent (which it cannot be
    // without children: it has no parent either).
    for (VesselRecord* up = HasChildren(child) ? &parent : nullptr; up;) {
        VesselRecord* next = nullptr;
        for (const AttachmentRecord& a : up->attachments) {
            if (a.toparent && a.attached) next = objects_.Vessel(a.attached);
        }
        if (next == &child) return false;
        up = next;
    }
    point.attached = ObjectTable::HandleOf(child);
    point.peer = reinterpret_cast<ATTACHMENTHANDLE>(&childPoint);
    childPoint.attached = ObjectTable::HandleOf(parent);
    ++attachedToParent_;
    childPoint.peer = reinterpret_cast<ATTACHMENTHANDLE>(&point);
    // The child stands at the parent's point (physics/attachment.h), flies
    // no more of its own (landed no more either) and from now on moves with
    // the parent.
    const phys::AttachPointGeometry parentGeometry{point.pos_local_m, point.dir_local, point.rot_local};
    const phys::AttachPointGeometry childGeometry{childPoint.pos_local_m, childPoint.dir_local, childPoint.rot_local};
    const phys::ChildPlacement placement = phys::PlaceByPoints(parentGeometry, childGeometry);
    childPoint.childOffset_parent_m = placement.offset_parent_m;
    childPoint.childRot_parent = placement.rot_child_to_parent;
    child.SetStatus(FlightStatus::Free);
    PlaceFromParent(child);
    // Its own children come along.
    if (HasChildren(child)) PlaceTree(child, [](VesselRecord&) {});
    return true;
}

void FlightModel::Detach(AttachmentRecord& point)
{
    if (VesselRecord* other = objects_.Vessel(point.attached)) {
        if (AttachmentRecord* peer = objects_.Attachment(*other, point.peer)) {
            if (peer->toparent && peer->attached) --attachedToParent_;
            peer->attached = nullptr;
            peer->peer = nullptr;
        }
    }
    if (point.toparent && point.attached) --attachedToParent_;
    point.attached = nullptr;
    point.peer = nullptr;
}

void FlightModel::FollowParent(VesselRecord& child)
{
    // The chain up to the root (it ends: Attach refuses attachments that
    // would make a loop), then placed from the top.
    placing_.clear();
    for (VesselRecord* v = &child; v;) {
        AttachmentRecord* point = ParentPoint(*v);
        VesselRecord* parent = point ? objects_.Vessel(point->attached) : nullptr;
        if (!parent) break;
        placing_.push_back(v);
        v = parent;
    }
    for (auto it = placing_.rbegin(); it != placing_.rend(); ++it) PlaceFromParent(**it);
    placing_.clear();
}

bool FlightModel::HasChildren(const VesselRecord& v)
{
    for (const AttachmentRecord& a : v.attachments) {
        if (!a.toparent && a.attached) return true;
    }
    return false;
}

template <typename Then>
void FlightModel::PlaceTree(VesselRecord& root, Then then)
{
    placing_.clear();
    placing_.push_back(&root);
    while (!placing_.empty()) {
        VesselRecord& v = *placing_.back();
        placing_.pop_back();
        for (AttachmentRecord& a : v.attachments) {
            if (a.toparent || !a.attached) continue;
            VesselRecord* child = objects_.Vessel(a.attached);
            if (!child) continue;
            PlaceFromParent(*child);
            then(*child);
            placing_.push_back(child);
        }
    }
}

void FlightModel::PlaceAllTrees()
{
    for (VesselRecord* v : objects_.LiveVessels()) {
        const AttachmentRecord* up = ParentPoint(*v);
        const VesselRecord* parent = up ? objects_.Vessel(up->attached) : nullptr;
        if (parent && parent->live) continue;  // placed with its parent's tree
        if (parent) PlaceFromParent(*v);
        if (HasChildren(*v)) PlaceTree(*v, [](VesselRecord&) {});
    }
}

void FlightModel::PlaceFromParent(VesselRecord& child)
{
    AttachmentRecord* point = ParentPoint(child);
    VesselRecord* parent = point ? objects_.Vessel(point->attached) : nullptr;
    if (!parent) return;
    const phys::VesselMotion m =
        phys::FollowParent(Motion(*parent), phys::ChildPlacement{point->childOffset_parent_m, point->childRot_parent});
    child.SetReferenceBody(parent->ReferenceBody());
    child.SetRelPos(m.pos_rel_m);
    child.SetRelVel(m.vel_rel_m_s);
    child.SetRot(m.rot_vessel_to_global);
    child.SetAngVel(m.angvel_vessel_rad_s);
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

namespace {

bool AllZero(const Vec3& a) { return a.x == 0 && a.y == 0 && a.z == 0; }

// Whether a thruster of the vessel fires: a level above 0 and a tank.  (A
// level that is not a number fires nothing on its own; beside a thruster
// that fires it makes the thrust not a number, FeedThrusters.)
bool AThrusterFires(const VesselRecord& v)
{
    for (const ThrusterRecord& t : v.thrusters) {
        if (t.prop && t.Level() > 0) return true;
    }
    return false;
}

// What a landed vessel's thrusters do: whether one fires, and whether one
// that fires gives thrust, its tank holding propellant (a tank at 0 or below
// feeds nothing, FeedThrusters).
struct ThrustersLit {
    bool fire = false, push = false;
};
ThrustersLit LitThrusters(const VesselRecord& v)
{
    ThrustersLit lit;
    for (const ThrusterRecord& t : v.thrusters) {
        if (!t.prop || !(t.Level() > 0)) continue;
        lit.fire = true;
        if (v.propellants[t.propIndex].mass_kg > 0) {
            lit.push = true;
            break;
        }
    }
    return lit;
}

double MassOf(const VesselRecord& v)
{
    double mass_kg = v.emptyMass_kg;
    for (const PropellantRecord& p : v.propellants) mass_kg += p.mass_kg;
    return mass_kg;
}

}  // namespace

void FlightModel::FeedThrusters(VesselRecord& v, double dt, Vec3& force_vessel_n, Vec3& torque_vessel_nm)
{
    // Every thruster's demand, summed per tank; then each tank feeds its
    // thrusters for the part of the step it can (the supply scales force,
    // torque and flow alike).
    const std::size_t tanks = v.propellants.size();
    tankDemand_.assign(tanks, TankDemand{});
    for (const ThrusterRecord& t : v.thrusters) {
        if (!t.prop || t.Level() <= 0) continue;
        const double dirLen = phys::Norm(t.dir_local);
        if (dirLen <= 0) continue;
        const phys::ThrusterParameters params{t.pos_local_m, t.dir_local / dirLen, t.max0_n, t.isp0_m_s};
        const phys::ThrusterOutput demand = phys::ThrusterDemand(params, t.Level());
        TankDemand& tank = tankDemand_[t.propIndex];
        tank.force_vessel_n += demand.force_vessel_n;
        tank.torque_vessel_nm += demand.torque_vessel_nm;
        tank.flow_kg_s += demand.flow_kg_s;
    }
    for (std::size_t i = 0; i < tanks; ++i) {
        PropellantRecord& p = v.propellants[i];
        const TankDemand& tank = tankDemand_[i];
        const double fraction = phys::SupplyFraction(p.mass_kg, tank.flow_kg_s, dt);
        force_vessel_n += tank.force_vessel_n * fraction;
        torque_vessel_nm += tank.torque_vessel_nm * fraction;
        p.mass_kg = phys::DrainTank(p.mass_kg, tank.flow_kg_s * fraction, dt);
    }
}

const phys::FrameAbout& FlightModel::FrameFor(std::size_t index)
{
    if (frameStep_[index] != stepSerial_) {
        phys::SetFrameAbout(frames_[index], gravity_, index, *startStates_, *endStates_, dt_s_);
        frameStep_[index] = stepSerial_;
    }
    return frames_[index];
}

void FlightModel::FlyFreeVessel(VesselRecord& v, double dt)
{
    // Thrust, with the mass at the start of the step.  Whether a thruster
    // fires depends on the levels alone (and on the thrusters there are).
    const double mass_kg = MassOf(v);
    VesselNotes& notes = NotesOf(v);
    const bool firing = !IdleNoted(notes, v) && AThrusterFires(v);
    Vec3 force_vessel_n, torque_vessel_nm;
    if (firing) {
        FeedThrusters(v, dt, force_vessel_n, torque_vessel_nm);
    } else {
        // No demand: what FeedThrusters gives a tank that feeds nothing.
        for (PropellantRecord& p : v.propellants) p.mass_kg = phys::DrainTank(p.mass_kg, 0.0, dt);
    }
    Fly(v, notes, dt, mass_kg, firing, force_vessel_n, torque_vessel_nm);
}

void FlightModel::Fly(VesselRecord& v, VesselNotes& notes, double dt, double mass_kg, bool firing,
                      const Vec3& force_vessel_n, const Vec3& torque_vessel_nm)
{
    // About a solar body: a vessel about none (its state global) or about
    // another body is taken about the one whose sphere holds it, once.
    const Body* ref = v.ReferenceBody();
    std::size_t index = ref ? SolarIndex(*ref) : phys::kBodyCount;
    if (index == phys::kBodyCount) {
        const Vec3 pos = GlobalPos(v), vel = GlobalVel(v);
        index = phys::FindDominantBody(*startStates_, pos);
        v.SetReferenceBody(solarBodies_[index]);
        v.SetRelPos(pos - (*startStates_)[index].pos_global_m);
        v.SetRelVel(vel - (*startStates_)[index].vel_global_m_s);
    }
    const phys::FrameAbout& frame = FrameFor(index);

    // The frame, its forces held: thrust turned by the attitude at the
    // start, drag with that attitude, the ground the body's mean radius.
    phys::DragParameters drag;
    drag.cwZPos = v.cwZPos;
    drag.cwZNeg = v.cwZNeg;
    drag.cwX = v.cwX;
    drag.cwY = v.cwY;
    drag.crossSections_m2 = v.crossSections_m2;
    phys::FlightForces forces;
    forces.mass_kg = mass_kg;
    // (No thruster firing: no force to turn.)
    if (firing) forces.force_global_n = v.Rot() * force_vessel_n;
    forces.drag = &drag;
    forces.rot_vessel_to_global = &v.Rot();
    const TouchdownPointList& points = v.TouchdownPoints();
    const phys::Ground ground{solarBodies_[index]->radius_m, points.data(), points.size(), points.Reach_m()};
    phys::AirSample startAir;
    if (notes.airSerial == v.Serial()) startAir = phys::AirSample{true, v.RelPos(), notes.density_kg_m3};
    phys::RelativeState state{v.RelPos(), v.RelVel()};
    const phys::FrameFlown flown = phys::FlyFrame(frame, forces, ground, state, startAir);
    if (flown.reachedGround) {
        // (It stands upright from now on, whatever its attitude did.)
        TouchDown(v, index, frame, ground, flown, v.Rot(), state);
        return;
    }

    // A vessel that neither turns nor feels a torque keeps its attitude
    // (without a thruster firing it feels none).
    if (!(AllZero(v.AngVel()) && (!firing || AllZero(torque_vessel_nm)))) {
        phys::AttitudeState attitude{v.Rot(), v.AngVel()};
        phys::StepAttitude(v.pmi_m2, mass_kg, torque_vessel_nm, dt, attitude);
        v.SetRot(attitude.rot_body_to_global);
        v.SetAngVel(attitude.angvel_body_rad_s);
    }

    // Relative to the body whose sphere holds the vessel where it ends up.
    const std::size_t now = phys::DominantBodyOf(*endStates_, index, state.pos_m);
    if (now != index) {
        state = phys::ChangeReference(*endStates_, index, now, state);
        v.SetReferenceBody(solarBodies_[now]);
    }
    v.SetRelPos(state.pos_m);
    v.SetRelVel(state.vel_m_s);
    v.dynPressure_pa = phys::DynamicPressure_pa(flown.density_kg_m3, phys::Norm(flown.airspeed_m_s));
    if (!firing) {
        // (This step's writes changed no level.)
        notes.idleSerial = v.Serial();
    }
    // The air where it ended, for the next step that starts there.
    notes.airSerial = flown.endAir.known && now == index ? v.Serial() : 0;
    notes.density_kg_m3 = flown.endAir.density_kg_m3;
}

void FlightModel::TouchDown(VesselRecord& v, std::size_t index, const phys::FrameAbout& frame,
                            const phys::Ground& ground, const phys::FrameFlown& flown, const Mat3& held,
                            const phys::RelativeState& end)
{
    // The moment within the last sub-step when the lowest point crossed the
    // surface, linear in its altitude, and the motion relative to the
    // turning surface then.
    const phys::RelativeState& from = flown.lastStart;
    const double h0_m = phys::LowestAltitude_m(ground, held, from.pos_m);
    const double h1_m = phys::LowestAltitude_m(ground, held, end.pos_m);
    const double f = h0_m > 0 && h0_m > h1_m ? h0_m / (h0_m - h1_m) : 0.0;
    const Vec3& spin = frame.spin_rad_s;
    const Vec3 surf0 = from.vel_m_s - phys::Cross(spin, from.pos_m);
    const Vec3 surf1 = end.vel_m_s - phys::Cross(spin, end.pos_m);
    const double speed_m_s = phys::Norm(surf0 + (surf1 - surf0) * f);
    const double time_s = flown.flown_s - flown.lastStep_s + f * flown.lastStep_s;
    const Vec3 contact_m = from.pos_m + (end.pos_m - from.pos_m) * f;

    // The place below the vessel then, in the body's axes as they stood at
    // that moment (the step's end where it is the end).
    Mat3 rot = phys::RotationOf(endTurns_, index);
    if (time_s < dt_s_) {
        phys::BodyStates states;
        phys::BodyTurns turns;
        MotionsAt(startMjd_ + time_s / phys::kSecondsPerDay, states, turns);
        rot = phys::RotationOf(turns, index);
    }
    const phys::EquatorialCoords place = phys::EquatorialFromGlobal(rot, Vec3{}, contact_m);
    v.SetRelPos(end.pos_m);
    v.SetRelVel(end.vel_m_s);
    v.SetStatus(FlightStatus::Landed);
    v.SetSurfacePos(place.lng_rad, place.lat_rad);
    v.SetSurfaceHeading(phys::HeadingAt(rot.Transposed() * held.Column(2), place.lng_rad, place.lat_rad));
    v.altitude_m.reset();
    v.dynPressure_pa = 0.0;
    touchdowns_.push_back(Touchdown{&v, solarBodies_[index]->name.c_str(), speed_m_s, time_s});
}

void FlightModel::StepLanded(VesselRecord& v, VesselNotes& notes, double dt)
{
    // Only thrust can move a landed vessel: most have none firing (noted as
    // in flight), and a thruster whose tank is empty gives none.
    const ThrustersLit lit = LitThrusters(v);
    if (!lit.fire) {
        notes.idleSerial = v.Serial();
        return;
    }
    if (!lit.push || !StandsOnOwnPlace(v)) return;
    const std::size_t index = SolarIndex(*v.ReferenceBody());
    if (index == phys::kBodyCount) return;
    const double mass_kg = MassOf(v);
    Vec3 force_vessel_n, torque_vessel_nm;
    FeedThrusters(v, dt, force_vessel_n, torque_vessel_nm);
    // Up is against the body's pull at its place: it lifts off where the
    // thrust's part along up is more than its weight, m |g|.
    const phys::VesselMotion m = Motion(v);
    const Vec3 pull_m_s2 = phys::CentralAcceleration_m_s2(FrameFor(index).figure, m.pos_rel_m);
    const Vec3 thrust_n = m.rot_vessel_to_global * force_vessel_n;
    if (!(-phys::Dot(thrust_n, pull_m_s2) > mass_kg * phys::Dot(pull_m_s2, pull_m_s2))) return;
    v.SetStatus(FlightStatus::Free);
    v.SetRelPos(m.pos_rel_m);
    v.SetRelVel(m.vel_rel_m_s);
    v.SetRot(m.rot_vessel_to_global);
    v.SetAngVel(m.angvel_vessel_rad_s);
    liftOffs_.push_back(LiftOff{&v, solarBodies_[index]->name.c_str()});
    Fly(v, notes, dt, mass_kg, true, force_vessel_n, torque_vessel_nm);
}

void FlightModel::Step(const std::vector<VesselRecord*>& vessels, double dt, double mjdStart, double mjdEnd)
{
    touchdowns_.clear();
    liftOffs_.clear();
    if (!solarSystem_) return;
    // The last step's end is this one's start: the last step left its end's
    // motions in startStates_ (below).  A step from elsewhere takes them
    // from the date; till it has them, no step ends anywhere (should the
    // dates not be covered).
    const bool continued = mjdStart == endMjd_;
    if (!continued) {
        endMjd_ = std::nan("");
        phys::BodyTurns startTurns;
        MotionsAt(mjdStart, *startStates_, startTurns);
    }
    // (MotionsAt writes nothing for a date it does not cover.)
    MotionsAt(mjdEnd, *endStates_, endTurns_);
    endMjd_ = mjdEnd;
    startMjd_ = mjdStart;
    dt_s_ = dt;
    ++stepSerial_;  // the frames about the bodies are made anew
    // Free vessels (each with its dynamic pressure at the new state), landed
    // ones that may lift off, then the bodies move, children follow their
    // parents.
    roots_.clear();
    for (VesselRecord* v : vessels) {
        if (!v->live) continue;
        const AttachmentRecord* up = attachedToParent_ > 0 ? ParentPoint(*v) : nullptr;
        if (!up) {
            if (!v->Landed()) {
                FlyFreeVessel(*v, dt);
            } else if (VesselNotes& notes = NotesOf(*v); !IdleNoted(notes, *v)) {
                StepLanded(*v, notes, dt);
            }
            if (attachedToParent_ > 0 && HasChildren(*v)) roots_.push_back(v);
        } else if (const VesselRecord* parent = objects_.Vessel(up->attached); parent && !parent->live) {
            roots_.push_back(v);  // its parent is not flown: it follows it as it stands
        }
    }
    // The bodies at the end, which is also the next step's start: the two
    // lists trade places (the next step writes its end over this start).
    for (std::size_t i = 0; i < phys::kBodyCount; ++i) {
        const phys::BodyState& e = (*endStates_)[i];
        Body& b = *solarBodies_[i];
        b.pos_global_m = e.pos_global_m;
        b.vel_global_m_s = e.vel_global_m_s;
        b.angvel_global_rad_s = e.angvel_global_rad_s;
        rotationPending_[i] = true;
    }
    std::swap(startStates_, endStates_);
    const phys::BodyState& earth = (*startStates_)[phys::kEarth];
    auto pressure = [this, &earth](VesselRecord& v) {
        v.dynPressure_pa = phys::EarthDynamicPressure_pa(earth, GlobalPos(v), GlobalVel(v));
    };
    for (VesselRecord* root : roots_) {
        if (ParentPoint(*root)) {
            PlaceFromParent(*root);
            pressure(*root);
        }
        PlaceTree(*root, pressure);
    }
}

}  // namespace vhost
