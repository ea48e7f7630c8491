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
// Frames: docs/architecture.md, "Frames" (physics/solar_system.h defines
// them for the physics); a vessel's rotation maps its own axes into the
// global ones.
//
// Without the solar system (a bare World) bodies stay where they are put,
// landed vessels stand on them; a step moves nothing.  With it
// (EnableSolarSystem), the Sun, Earth and the Moon fly the ephemerides.  A
// step, from the date it began at to the date it ends at, runs in this
// order:
//   0. the bodies' motions at the step's start and end (positions,
//      velocities and spins: physics/solar_system.h, interpolated
//      ephemerides; the start is the last step's end), and for each body a
//      free vessel flies about, once, what every vessel about it shares
//      over the step (physics/free_flight.h: the other bodies at the
//      step's middle, the body's figure and spin);
//   1. every free vessel that is nobody's child: its thrusters fed from its
//      tanks at the thrusters' specific impulse (physics/thrust.h), thrust
//      turned by its attitude at the start; then its frame flown relative
//      to its reference body in sub-steps (physics/free_flight.h: gravity
//      with the body's J2 unless the gravity model leaves it out, thrust,
//      drag in Earth's standard air), stopping where its lowest touchdown
//      point (its centre without points) reaches the body's mean radius;
//      its attitude under the thrusters' torque (physics/rigid_body.h;
//      skipped for a vessel with neither spin nor torque); then it refers
//      to the body whose sphere of influence holds it at the end, its state
//      converted once;
//   2. ground contact: a free vessel whose frame stopped at the ground
//      touches down (Touchdowns());
//   3. every landed vessel standing on its own place whose thrusters fire:
//      fed as in flight, and where their thrust pushes it up harder than
//      its weight (its mass times the body's pull there, J2 included) it
//      lifts off, freed with the motion it had on the turning surface, and
//      flies the step as in 1;
//   4. the bodies move to the new date; their rotations, which nothing in a
//      step reads but a touchdown, are made where they are first read
//      (Rotation, BodyRotation: to the bit the ones the date gives);
//   5. every landed vessel stands on its body's turned surface: its motion
//      follows from its place in the body's axes whenever it is read
//      (Motion), so that a step spends nothing on it;
//   6. every attached child takes its place in its parent's frame;
//   7. every vessel's dynamic pressure in Earth's air (physics/atmosphere.h),
//      at its new state, for GetDynPressure (0 for a landed vessel, which
//      moves with the air); a free vessel's is the one its frame ended in,
//      and the next step takes the air's density up where it starts from
//      the same state.
// A free vessel's position and velocity stay relative to its reference
// body from step to step: the global values (the body's plus these) are
// formed only where something asks for them, so that no step rounds a
// low orbit through heliocentric numbers.
// A step allocates nothing once the vessels exist (unless a vessel touches
// down): the scratch lists keep their capacity.
//
// What the flight model derives from a vessel's state (the place of a
// landed vessel in its body's axes, the air where a step ended) it keeps
// with the state's serial (VesselRecord::Serial) and derives again once the
// serial changed: no writer of the state need know of it.
//
// Touchdown: the vessel becomes landed where it is at the moment of
// contact, at the longitude and latitude below its centre then, its compass
// heading that of its +z axis; from then on it stands upright on the
// surface and turns with it.  The moment and the speed of contact (relative
// to the turning surface) are interpolated within the sub-step that reached
// the ground, linear in the lowest point's altitude.
//
// Assumptions and limitations
//   - Contact is with the sphere of the mean radius; no terrain, no bounce,
//     no friction or wheels, no damage at any speed.
//   - A landed vessel lifts off on its thrust alone: its weight is its mass
//     times the gravity at its place, the surface's turning (which lightens
//     it at the equator by 0.3 %) left out.
//   - A date the ephemerides do not cover (EnableSolarSystem, MoveTo, a
//     step) throws std::out_of_range saying so.
#ifndef VHOST_FLIGHT_MODEL_H
#define VHOST_FLIGHT_MODEL_H

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "object_table.h"
#include "physics/attachment.h"
#include "physics/free_flight.h"
#include "physics/gravity_field.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "records.h"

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
    // The bodies and the attached children where the date puts them
    // (nothing without the solar system).
    void MoveTo(double mjd);
    // The gravity free vessels fly in (the default: J2 on); from the next
    // step on.
    void SetGravityModel(const phys::GravityModel& model) { gravity_ = model; }
    const phys::GravityModel& GravityModel() const { return gravity_; }
    // One step of dt seconds, from mjdStart to mjdEnd, for the vessels given
    // (those that are not live any more are skipped).
    void Step(const std::vector<VesselRecord*>& vessels, double dt_s, double mjdStart, double mjdEnd);

    // ---- Ground contact ----------------------------------------------------------

    // A vessel that touched down in the last step.
    struct Touchdown {
        VesselRecord* vessel;
        const char* body;  // the body's name
        double speed_m_s;  // relative to the turning surface, at contact
        double time_s;     // the moment of contact, seconds after the step's start
    };
    // The vessels that touched down in the last step, in the order flown.
    const std::vector<Touchdown>& Touchdowns() const { return touchdowns_; }
    // A landed vessel that lifted off at the start of the last step.
    struct LiftOff {
        VesselRecord* vessel;
        const char* body;  // the body's name
    };
    const std::vector<LiftOff>& LiftOffs() const { return liftOffs_; }

    // ---- Where objects are ------------------------------------------------------

    // Whether the vessel stands on its own place: landed, its surface
    // coordinates given, on a reference body and attached to no parent (a
    // child follows its parent).  Its motion then follows from that place
    // on the turning body; every other vessel's is its record's.
    bool StandsOnOwnPlace(const VesselRecord& v) const
    {
        return v.Landed() && v.SurfaceGiven() && v.ReferenceBody() && (attachedToParent_ == 0 || !HasParent(v));
    }
    // The vessel's motion now: position and velocity relative to its
    // reference body (global axes), rotation, angular velocity (vessel axes).
    phys::VesselMotion Motion(const VesselRecord& v);
    // Its position alone (Motion's, to the bit).
    Vec3 RelativePos(const VesselRecord& v) { return StandsOnOwnPlace(v) ? LandedPositionNow(v) : v.RelPos(); }
    Vec3 GlobalPos(const ObjectRecord& obj)
    {
        if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).pos_global_m;
        const auto& v = static_cast<const VesselRecord&>(obj);
        const Body* ref = v.ReferenceBody();
        return ref ? ref->pos_global_m + RelativePos(v) : RelativePos(v);
    }
    Vec3 GlobalVel(const ObjectRecord& obj);
    // Columns: the object's axes in global coordinates.
    Mat3 Rotation(const ObjectRecord& obj);
    // A body's rotation where it stands now.  A step moves the bodies and
    // makes their rotations (a matrix from an angle's cosine and sine) where
    // they are first read: whatever reads a body's rot calls this first (the
    // readers here and World::BodyRecord do).  The value is the one the
    // step's date gives, to the bit.
    const Mat3& BodyRotation(const Body& body);
    // pos(a) - pos(b), computed through a shared reference body when there
    // is one, so that two vessels near a body far from the origin keep
    // their precision.
    Vec3 RelativePos(const ObjectRecord& a, const ObjectRecord& b);
    // The dynamic pressure on the vessel (0 for a landed vessel, which moves
    // with the air; a child's and a free vessel's as the last step left it).
    static double DynPressure(const VesselRecord& v) { return v.Landed() && !HasParent(v) ? 0.0 : v.dynPressure_pa; }
    // A new reference body (null: none); the vessel stays where it is and
    // moves as it did.
    void SetReference(VesselRecord& v, const Body* body);

    // ---- Landed vessels -------------------------------------------------------------

    // A landed vessel loaded without a POS line stands below its position.
    void TakeSurfaceFromPosition(VesselRecord& v);

    // ---- A finite state -------------------------------------------------------------

    // The first of the vessels, in their order, whose position, velocity,
    // rotation or angular velocity is not finite, or null.  A vessel
    // standing on its own place is judged without working its motion out
    // where its place in its body's axes and the body's rotation and spin
    // are far inside the range of doubles (every entry at most 1e300, 2 and
    // 1e3): a turn of the body cannot make its motion infinite or not a
    // number then.  Each body is judged once.
    const VesselRecord* FirstNotFinite(const std::vector<VesselRecord*>& vessels);

    // ---- Attachments -------------------------------------------------------------------

    // The vessel's to-parent point while it is attached, or null.
    static AttachmentRecord* ParentPoint(VesselRecord& v);
    static bool HasParent(const VesselRecord& v);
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
    // What the flight model derives from a vessel's state, each part with
    // the state's serial it was derived at (0: never).
    struct VesselNotes {
        // The place of a landed vessel's surface coordinates and stand
        // height in its body's axes (physics/surface.h), and whether its
        // every entry is at most 1e300 in size.
        std::uint64_t placeSerial = 0;
        phys::SurfacePlace place;
        bool placeBounded = false;
        // The air's density where a free vessel's last step ended in
        // Earth's air, at the state of that serial (0: none).
        std::uint64_t airSerial = 0;
        double density_kg_m3 = 0;
        // The serial at which no thruster of the vessel fired (0: none; a
        // level set or a thruster added changes the serial).
        std::uint64_t idleSerial = 0;
    };
    VesselNotes& NotesOf(const VesselRecord& v)
    {
        return v.Index() < notes_.size() ? notes_[v.Index()] : NotesAdded(v);
    }
    VesselNotes& NotesAdded(const VesselRecord& v);
    // The place of a vessel standing on its own place, derived anew when its
    // state changed.
    const VesselNotes& PlaceOf(const VesselRecord& v)
    {
        VesselNotes& notes = NotesOf(v);
        if (notes.placeSerial != v.Serial()) MakePlace(v, notes);
        return notes;
    }
    void MakePlace(const VesselRecord& v, VesselNotes& notes);
    phys::LandedMotion LandedMotion(const VesselRecord& v);
    // A vessel standing on its own place: its position (LandedMotion's).
    Vec3 LandedPositionNow(const VesselRecord& v);
    void MoveBodiesTo(double mjd);
    // Whether the body's rotation and spin are far inside the range of
    // doubles (entries at most 2 and 1e3 in size), so that they cannot turn
    // a place bounded by 1e300 into a motion that is not finite.  A rotation
    // still to be made (BodyRotation) is judged without making it: it is
    // made of an angle's cosine and sine and of unit axes, its entries at
    // most 1.42.
    bool TurnsBounded(const Body& body) const;
    // The solar body's index (phys::kSun ...), or phys::kBodyCount for
    // another body.
    std::size_t SolarIndex(const Body& body) const;
    // The bodies' states at the date; throws std::out_of_range for a date
    // the ephemerides do not cover.
    void StatesAt(double mjd, phys::BodyStates& states);
    // The same but for the rotations (SolarSystem::MotionsAt).
    void MotionsAt(double mjd, phys::BodyStates& states, phys::BodyTurns& turns);
    // The step's frame about solar body index, made when a vessel first
    // flies about it in the step.
    const phys::FrameAbout& FrameFor(std::size_t index);
    void FlyFreeVessel(VesselRecord& v, double dt_s);
    // Flies v's step (notes: its own) with its mass at the start and the
    // thrust and torque its thrusters give (vessel axes; firing: a thruster
    // with a level above 0 and a tank, dry or not: AThrusterFires).
    void Fly(VesselRecord& v, VesselNotes& notes, double dt_s, double mass_kg, bool firing, const Vec3& force_vessel_n,
             const Vec3& torque_vessel_nm);
    // A landed vessel's thrusters, and its lift-off (step 3 above).
    void StepLanded(VesselRecord& v, VesselNotes& notes, double dt_s);
    // Whether no thruster of the vessel fired at its state's serial (notes:
    // the vessel's): no thruster fires now either.
    static bool IdleNoted(const VesselNotes& notes, const VesselRecord& v) { return notes.idleSerial == v.Serial(); }
    // Drains the vessel's tanks for its thrusters and adds up what they give.
    void FeedThrusters(VesselRecord& v, double dt_s, Vec3& force_vessel_n, Vec3& torque_vessel_nm);
    // Lands v, whose frame about solar body index stopped at the ground
    // (held: its attitude over the frame; end: the state where it stopped).
    void TouchDown(VesselRecord& v, std::size_t index, const phys::FrameAbout& frame, const phys::Ground& ground,
                   const phys::FrameFlown& flown, const Mat3& held, const phys::RelativeState& end);

    ObjectTable& objects_;
    bool solarSystem_ = false;
    phys::SolarSystem sky_;
    phys::GravityModel gravity_;
    // The running step's bodies (reused: a step's end becomes the next
    // step's start, the two lists trading places, and the next end is
    // written over the last start).  Their rotations are not kept here (no
    // step reads them): they stay not a number, so that a reader shows; the
    // end's are made from endTurns_.
    std::array<phys::BodyStates, 2> stepStates_;
    phys::BodyStates* startStates_ = &stepStates_[0];
    phys::BodyStates* endStates_ = &stepStates_[1];
    double startMjd_ = 0, dt_s_ = 0;  // the running step's
    // What the bodies' rotations at the running step's end are made of; from
    // the step's end, those of the solar bodies whose rotations are still to
    // be made (rotationPending_).
    phys::BodyTurns endTurns_;
    std::array<bool, phys::kBodyCount> rotationPending_{};
    double endMjd_ = std::nan("");  // the date endStates_ is of (not a number: none)
    // The frames about each solar body, with the step (stepSerial_) each was
    // made for.
    unsigned long long stepSerial_ = 0;
    std::array<phys::FrameAbout, phys::kBodyCount> frames_;
    std::array<unsigned long long, phys::kBodyCount> frameStep_{};
    std::vector<Touchdown> touchdowns_;
    std::vector<LiftOff> liftOffs_;
    std::vector<Body*> solarBodies_;  // by the physics library's body index
    std::vector<VesselNotes> notes_;  // by the vessel's creation index
    // FirstNotFinite's judgement of the bodies the vessels stand on
    // (TurnsBounded), by the body's creation index, each made in the check
    // of that count (checks_); reused.
    struct TurnsJudged {
        unsigned long long check = 0;
        bool bounded = false;
    };
    std::vector<TurnsJudged> turnsJudged_;
    unsigned long long checks_ = 0;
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

#endif  // VHOST_FLIGHT_MODEL_H
