// flight_model.h - how the World's objects move: the solar system's bodies,
// free vessels under gravity, thrust and drag, landed vessels on the turning
// surface, attached children with their parents; and where objects are.
//
// Every equation lives in the physics library (physics/); this is where the
// World's records meet it.  A vessel keeps its position and velocity
// relative to its reference body (global axes), so that scenario lines
// round-trip exactly wherever the body is; its global values are the body's
// plus these (with no reference body these are global).
//
// Frames (physics/solar_system.h): the global frame is the J2000 ecliptic,
// +x the vernal equinox, +y the ecliptic north pole, +z completing a
// left-handed set; a body's frame has +y its north pole and longitude
// atan2(z, x) growing eastward; a vessel's rotation maps its own axes into
// the global ones (the identity: the global axes).  Angular velocities and
// torques follow the left-hand rule of the component cross product.
//
// Without the solar system (a bare World) bodies stay where they are put and
// only landed vessels are placed, at load; a step moves nothing.  With it
// (EnableSolarSystem), the Sun, Earth and the Moon fly the ephemerides.  A
// step, from the date it began at to the date it ends at, runs in this
// order:
//   0. the bodies' motions at the step's start and end (positions,
//      velocities and spins: physics/solar_system.h, interpolated
//      ephemerides; the start is the last step's end) and from them their
//      positions in its middle (physics/gravity_integrator.h), once for the
//      whole step; their rotations, which nothing in a step reads but a
//      touchdown, are made where they are first read (CurrentRotation,
//      to the bit the ones the date gives);
//   1. every free vessel that is nobody's child: thrust and drag from its
//      state at the start, gravity over the step (physics/
//      gravity_integrator.h), attitude under the thrusters' torque
//      (physics/rigid_body.h; skipped for a vessel with neither spin nor
//      torque), tanks drained at the thrusters' specific impulse
//      (physics/thrust.h); then it refers to the body whose gravity
//      dominates where it ends up;
//   2. ground contact: a free vessel whose lowest touchdown point (its
//      centre without points) ends the step below its reference body's
//      mean radius touches down (Touchdowns());
//   3. the bodies move to the new date (their rotations as in 0);
//   4. every landed vessel stands on its body's turned surface (its place
//      in the body's axes is kept, so this is two matrix products) when
//      something next reads where it is (Current; a reader of its position
//      alone places the position alone, CurrentPosition);
//   5. every attached child takes its place in its parent's frame;
//   6. every vessel's dynamic pressure in Earth's air (physics/atmosphere.h),
//      at its new state, for GetDynPressure (0 for a landed vessel, which
//      moves with the air); a free vessel's is computed as it flies, and
//      the next step takes it up where it starts from the same state.
// A step allocates nothing once the vessels exist (unless a vessel touches
// down): the scratch lists keep their capacity.
//
// Touchdown: the vessel becomes landed (status 1) where it is, at the
// longitude and latitude below its centre, its compass heading that of its
// +z axis; from then on it stands upright on the surface and turns with it.
// Its speed of contact is its speed relative to the turning surface,
// interpolated to the moment in the step when its lowest point crossed the
// surface (linear in the lowest point's altitude).
//
// Assumptions and limitations
//   - A landed vessel stays landed: thrust does not lift it off again.
//   - Contact is with the sphere of the mean radius; no terrain, no bounce,
//     no friction or wheels, no damage at any speed.
//   - A date the ephemerides do not cover (EnableSolarSystem, MoveTo, a
//     step) throws std::out_of_range saying so.
#ifndef VHOST_FLIGHT_MODEL_H
#define VHOST_FLIGHT_MODEL_H

#include <cmath>
#include <cstddef>
#include <vector>

#include "object_table.h"
#include "physics/gravity_integrator.h"
#include "physics/solar_system.h"
#include "records.h"

// Inlined wherever it is called (the compiler's own estimate keeps
// RelativePos a call; where it is inlined, a module's step takes some 150
// instructions fewer).
#if defined(__GNUC__)
#define VHOST_INLINE_ALWAYS inline __attribute__((always_inline))
#else
#define VHOST_INLINE_ALWAYS inline
#endif

namespace vhost {

class FlightModel {
public:
    explicit FlightModel(ObjectTable& objects) : objects_(objects) {}
    FlightModel(const FlightModel&) = delete;
    FlightModel& operator=(const FlightModel&) = delete;

    // ---- The solar system ----------------------------------------------------

    // Adds the Sun, Earth and the Moon, placed at the date; throws
    // std::invalid_argument when a body of one of their names exists.
    void EnableSolarSystem(double mjd);
    bool SolarSystemEnabled() const { return solarSystem_; }
    // The bodies, the landed vessels and the attached children where the
    // date puts them (nothing without the solar system).
    void MoveTo(double mjd);
    // One step of dt seconds, from mjdStart to mjdEnd, for the vessels given
    // (those that are not live any more are skipped).
    void Step(const std::vector<VesselRecord*>& vessels, double dt_s, double mjdStart, double mjdEnd);
    // A body's rotation where it stands now.  A step moves the bodies and
    // makes their rotations (a matrix from an angle's cosine and sine) only
    // when they are first read: whatever reads a body's rot calls this first
    // (the readers here, HostCalls and World::BodyRecord do).  The value is
    // the one the step would have made, to the bit; a body's position,
    // velocity and spin are always current.  The record is one of the
    // table's: only its rot and rotationPending change.
    void CurrentRotation(const Body& body) const
    {
        if (body.rotationPending) MakeRotation(body);
    }

    // ---- Ground contact ----------------------------------------------------------

    // A vessel that touched down in the last step.
    struct Touchdown {
        VesselRecord* vessel;
        const char* body;  // the body's name
        double speed_m_s;  // relative to the turning surface, at contact
    };
    // The vessels that touched down in the last step, in the order flown.
    const std::vector<Touchdown>& Touchdowns() const { return touchdowns_; }

    // ---- Where objects are ------------------------------------------------------

    // (Inline, with RelativePos: modules ask for positions several times in
    // every step.)
    Vec3 GlobalPos(const ObjectRecord& obj) const
    {
        if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).pos_global_m;
        const auto& v = static_cast<const VesselRecord&>(obj);
        CurrentPosition(v);
        const Body* ref = objects_.ReferenceBody(v);
        return ref ? ref->pos_global_m + v.rpos_m : v.rpos_m;
    }
    Vec3 GlobalVel(const ObjectRecord& obj) const;
    // pos(a) - pos(b), computed through a shared reference body when there
    // is one, so that two vessels near a body far from the origin keep
    // their precision.
    VHOST_INLINE_ALWAYS Vec3 RelativePos(const ObjectRecord& a, const ObjectRecord& b) const
    {
        const Body* aRef = nullptr;
        const Body* bRef = nullptr;
        if (a.kind == ObjectRecord::Kind::Vessel) {
            const auto& av = static_cast<const VesselRecord&>(a);
            CurrentPosition(av);
            aRef = objects_.ReferenceBody(av);
            if (b.kind == ObjectRecord::Kind::Vessel) {
                const auto& bv = static_cast<const VesselRecord&>(b);
                CurrentPosition(bv);
                bRef = objects_.ReferenceBody(bv);
                if (aRef == bRef) return av.rpos_m - bv.rpos_m;
            } else if (aRef == &b) {
                return av.rpos_m;
            }
        } else if (b.kind == ObjectRecord::Kind::Vessel) {
            const auto& bv = static_cast<const VesselRecord&>(b);
            CurrentPosition(bv);
            bRef = objects_.ReferenceBody(bv);
            if (bRef == &a) return -bv.rpos_m;
        }
        return PlacedGlobalPos(a, aRef) - PlacedGlobalPos(b, bRef);
    }
    // A new reference body (null: none); the vessel stays where it is and
    // moves as it did.
    void SetReference(VesselRecord& v, OBJHANDLE body) const;
    // Whether the vessel's position is current as it stands, so that
    // CurrentPosition would leave it as it is (for the inline paths that
    // read a position without placing a vessel).
    bool PositionCurrent(const VesselRecord& v) const
    {
        return v.status != 1 || v.placedFor == placeSerial_ || v.positionFor == placeSerial_;
    }

    // ---- Landed vessels -------------------------------------------------------------

    // A landed vessel stands where its surface coordinates say.
    void PlaceLanded(VesselRecord& v) const;
    // A landed vessel's position, velocity, rotation, spin and dynamic
    // pressure (0: it moves with the air) follow its body when they are read,
    // not at every step: whatever reads or writes those fields of a vessel
    // that may be landed calls this first (GlobalVel and the others here do;
    // GlobalPos and RelativePos, which read the position alone, call
    // CurrentPosition).  The record is one of the table's, which are not
    // const: only those fields change.
    void Current(const VesselRecord& v) const
    {
        if (v.status == 1 && v.placedFor != placeSerial_) Refresh(v);
    }
    // The same for the position alone (the position Current gives, to the
    // bit): the other fields stay as they were until Current.  A module's
    // step mostly asks where a landed vessel is, not how it is turned.
    void CurrentPosition(const VesselRecord& v) const
    {
        if (v.status == 1 && v.placedFor != placeSerial_ && v.positionFor != placeSerial_) RefreshPosition(v);
    }
    // Whether the vessel's position, velocity, rotation and spin are finite.
    // A landed vessel not placed since the bodies last moved is judged
    // without placing it: while its place in its body's axes is still the one
    // of its surface coordinates and, like the body's rotation and spin, finite
    // and far inside the range of doubles (every entry at most 1e300), a turn
    // of the body cannot make its state infinite or not a number.  That its
    // place is still the one is found once and then taken as found while
    // nothing it depends on is written (VesselRecord::keptPlaceFound); a vessel
    // judged otherwise is placed (as Current would) and its state tested.
    bool StateFinite(const VesselRecord& v) const;
    // The first of the vessels, in their order, whose state is not finite
    // (StateFinite), or null; each body they stand on is judged once.
    const VesselRecord* FirstUnsound(const std::vector<VesselRecord*>& vessels) const;
    // A landed vessel loaded without a POS line stands below its position.
    void TakeSurfaceFromPosition(VesselRecord& v) const;
    // The vessel's three touchdown points (vessel axes): what its kept place
    // was found from changes (VesselRecord::keptPlaceFound).
    static void SetTouchdownPoints(VesselRecord& v, const Vec3& p1, const Vec3& p2, const Vec3& p3);

    // ---- Attachments -------------------------------------------------------------------

    // The vessel's to-parent point while it is attached, or null.
    static AttachmentRecord* ParentPoint(VesselRecord& v);
    // Attaches child by its to-parent point to the parent's child point and
    // moves it there, the parent as it stands: the points coincide, their
    // directions face each other and their rotation vectors are aligned
    // (physics/attachment.h); the child is no longer landed, and its own
    // children come along.  False, and nothing changes, when a point is of
    // the wrong kind or taken, the child has a parent or is the parent or
    // one of its ancestors.  Its cost is that of the child's own subtree (a
    // child without children of its own, as a scenario's vessel is when it
    // loads, costs one placement), not of the whole World.
    bool Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child, AttachmentRecord& childPoint);
    // Frees the point and the one at the other end.
    void Detach(AttachmentRecord& point);
    // An attached child takes its place in its parent's frame, its
    // ancestors having taken theirs first (the chain up to its root, placed
    // from the top).
    void FollowParent(VesselRecord& child);
    // The same, with the parent where it stands (placed already).
    void PlaceFromParent(VesselRecord& child);

private:
    // GlobalPos of an object already current, with its reference body (a
    // vessel's; null for a body).
    static Vec3 PlacedGlobalPos(const ObjectRecord& obj, const Body* ref)
    {
        if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).pos_global_m;
        const Vec3& rpos_m = static_cast<const VesselRecord&>(obj).rpos_m;
        return ref ? ref->pos_global_m + rpos_m : rpos_m;
    }
    void MoveBodiesTo(double mjd);
    void MakeRotation(const Body& body) const;
    // The rotation of solar body `index` at the running step's end.
    Mat3 EndRotation(std::size_t index) const { return phys::RotationOf(bodyTurns_, index); }
    void Refresh(const VesselRecord& v) const;
    void RefreshPosition(const VesselRecord& v) const;
    // A landed vessel's state from its kept place on the body as it is now.
    void StandOn(VesselRecord& v, const Body& body) const;
    // Whether v's kept place in its body's axes is that of its surface
    // coordinates and stand height on that body (a place is kept only when
    // every entry is at most 1e300 in size).
    static bool PlaceHolds(const VesselRecord& v, double stand_m, double radius_m);
    // The body a landed vessel stands on while its kept place holds, else
    // null (StateFinite).
    const Body* KeptPlaceBody(const VesselRecord& v) const;
    // The same, taken from the vessel's last finding while nothing it was
    // found from changed (VesselRecord::keptPlaceFound), else found anew.
    const Body* KnownKeptPlaceBody(const VesselRecord& v) const;
    // That last finding alone (null: none that still stands): found before,
    // on the body found for the same reference handle.
    static const Body* StandingKeptPlaceBody(const VesselRecord& v)
    {
        return v.keptPlaceFound && v.surfaceRef == v.refBodyOf ? v.refBody : nullptr;
    }
    // Whether the body's rotation and spin are far inside the range of
    // doubles (entries at most 2 and 1e3 in size), so that they cannot turn
    // a kept place into a state that is not finite.  A rotation still to be
    // made (CurrentRotation) is judged without making it: it is made of an
    // angle's cosine and sine and of unit axes, its entries at most 1.42.
    static bool TurnsBounded(const Body& body);
    // StateFinite with the judge of whether a vessel whose kept place holds
    // on a body (KnownKeptPlaceBody; null: none) is sound without placing
    // it: the body's turns bounded.
    template <typename BodyJudge>
    bool StateFinite(const VesselRecord& v, BodyJudge&& standsSound) const;
    // FirstUnsound vessel by vessel (FirstUnsound settles the common case
    // without it).
    [[gnu::noinline]] const VesselRecord* FirstUnsoundOneByOne(const std::vector<VesselRecord*>& vessels) const;
    // The bodies' states at the date; throws std::out_of_range for a date
    // the ephemerides do not cover.
    void StatesAt(double mjd, phys::BodyStates& states);
    // The same but for the rotations (SolarSystem::MotionsAt).
    void MotionsAt(double mjd, phys::BodyStates& states, phys::BodyTurns& turns);
    void FlyFreeVessel(VesselRecord& v, double dt_s);
    // Drains the vessel's tanks for its thrusters and adds up what they give.
    void FeedThrusters(VesselRecord& v, double dt_s, Vec3& force_vessel_n, Vec3& torque_vessel_nm);
    // Lands v if its lowest point ended the step below its reference body's
    // surface (solar body `index`; v is near it); pos0, vel0, rot0: its
    // global state at the step's start.
    void CheckGroundContact(VesselRecord& v, std::size_t index, const Vec3& pos0, const Vec3& vel0, const Mat3& rot0);

    ObjectTable& objects_;
    bool solarSystem_ = false;
    phys::SolarSystem sky_;
    // The running step's bodies (reused; between steps the start holds the
    // end's motions too, the next step's start).  Their rotations are not
    // kept here (no step reads them): they stay not a number, so that a
    // reader shows; the end's is EndRotation.
    phys::StepBodies stepBodies_;
    phys::StepPulls stepPulls_;          // and what its bodies pull alike on every vessel
    double endMjd_ = std::nan("");       // the date stepBodies_.end is of (not a number: none)
    unsigned long long stepSerial_ = 0;  // the steps taken (VesselRecord::airAtStepEnd)
    // The serial of the step whose end the running step starts at (a free
    // vessel's airAtStepEnd of that step holds), kNoStep when it starts
    // elsewhere.
    static constexpr unsigned long long kNoStep = ~0ull;
    unsigned long long knownAirStep_ = kNoStep;
    unsigned long long placeSerial_ = 1;  // counts the bodies' moves (VesselRecord::placedFor)
    std::vector<Touchdown> touchdowns_;
    std::vector<Body*> solarBodies_;  // by the physics library's body index
    // What the rotations of solarBodies_ are made from while rotationPending;
    // from the moment a step has its end's motions, those at the end.
    phys::BodyTurns bodyTurns_;
    // Per tank of the vessel being flown: what its thrusters ask of it at
    // full supply (reused, so that a step allocates nothing).
    struct TankDemand {
        Vec3 force_vessel_n;
        Vec3 torque_vessel_nm;
        double flow_kg_s = 0;
    };
    std::vector<TankDemand> tankDemand_;
    // The step's vessels with children (reused, as tankDemand_): each the
    // root of a tree of attached vessels, found while the free ones fly,
    // whose children are then placed from the top, each once (PlaceTree).
    std::vector<VesselRecord*> roots_;
    std::vector<VesselRecord*> placing_;  // the vessels yet to place, PlaceTree's and FollowParent's
    // Places every vessel attached below root, parents first; then(v) runs
    // after each.
    template <typename Then>
    void PlaceTree(VesselRecord& root, Then then);
    // Whether a vessel has a child on one of its points.
    static bool HasChildren(const VesselRecord& v);
    // Places the trees of every live vessel with children but no live parent.
    void PlaceAllTrees();
    // How many vessels have a parent (the to-parent points attached: Attach
    // and Detach count them), so that a step without children looks for none.
    std::size_t attachedToParent_ = 0;
};

}  // namespace vhost

#undef VHOST_INLINE_ALWAYS

#endif  // VHOST_FLIGHT_MODEL_H
