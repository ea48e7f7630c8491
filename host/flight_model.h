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
// Without the solar system (a bare World) bodies stay where they are put and
// only landed vessels are placed, at load; a step moves nothing.  With it
// (EnableSolarSystem), a step, from the date it began at to the date it
// ends at, runs in this order:
//   1. every free vessel that is nobody's child: thrust and drag from its
//      state at the start, gravity over the step (physics/
//      gravity_integrator.h), attitude under the thrusters' torque
//      (physics/rigid_body.h), tanks drained at the thrusters' specific
//      impulse (physics/thrust.h); then it refers to the body whose gravity
//      dominates where it ends up;
//   2. the bodies move to the new date;
//   3. every landed vessel stands on its body's turned surface;
//   4. every attached child takes its place in its parent's frame;
//   5. every vessel's dynamic pressure in Earth's air (physics/atmosphere.h),
//      at its new state, for GetDynPressure.
// A step allocates nothing once the vessels exist: the scratch lists keep
// their capacity, the body states live on the stack.
#ifndef VHOST_FLIGHT_MODEL_H
#define VHOST_FLIGHT_MODEL_H

#include <cstddef>
#include <vector>

#include "object_table.h"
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
    // The bodies, the landed vessels and the attached children where the
    // date puts them (nothing without the solar system).
    void MoveTo(double mjd);
    // One step of dt seconds, from mjdStart to mjdEnd, for the vessels given
    // (those that are not live any more are skipped).
    void Step(const std::vector<VesselRecord*>& vessels, double dt_s, double mjdStart, double mjdEnd);

    // ---- Where objects are ------------------------------------------------------

    Vec3 GlobalPos(const ObjectRecord& obj) const;
    Vec3 GlobalVel(const ObjectRecord& obj) const;
    // pos(a) - pos(b), computed through a shared reference body when there
    // is one, so that two vessels near a body far from the origin keep
    // their precision.
    Vec3 RelativePos(const ObjectRecord& a, const ObjectRecord& b) const;
    // A new reference body (null: none); the vessel stays where it is and
    // moves as it did.
    void SetReference(VesselRecord& v, OBJHANDLE body) const;

    // ---- Landed vessels -------------------------------------------------------------

    // A landed vessel stands where its surface coordinates say.
    void PlaceLanded(VesselRecord& v) const;
    // A landed vessel loaded without a POS line stands below its position.
    void TakeSurfaceFromPosition(VesselRecord& v) const;

    // ---- Attachments -------------------------------------------------------------------

    // The vessel's to-parent point while it is attached, or null.
    static AttachmentRecord* ParentPoint(VesselRecord& v);
    // Attaches child by its to-parent point to the parent's child point and
    // moves it there: the points coincide, their directions face each other
    // and their rotation vectors are aligned (physics/attachment.h); the
    // child is no longer landed.  False, and nothing changes, when a point
    // is of the wrong kind or taken, the child has a parent or is the parent
    // or one of its ancestors.
    bool Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child, AttachmentRecord& childPoint);
    // Frees the point and the one at the other end.
    void Detach(AttachmentRecord& point);
    // An attached child takes its place in its parent's frame.
    void FollowParent(VesselRecord& child, int depth = 0);

private:
    void MoveBodiesTo(double mjd);
    void FlyFreeVessel(VesselRecord& v, double dt_s, double mjdStart, const void* endStates);

    ObjectTable& objects_;
    bool solarSystem_ = false;
    std::vector<Body*> solarBodies_;  // by the physics library's body index
    // Per tank of the vessel being flown: what its thrusters ask of it at
    // full supply (reused, so that a step allocates nothing).
    struct TankDemand {
        Vec3 force_vessel_n;
        Vec3 torque_vessel_nm;
        double flow_kg_s = 0;
    };
    std::vector<TankDemand> tankDemand_;
};

}  // namespace vhost

#endif  // VHOST_FLIGHT_MODEL_H
