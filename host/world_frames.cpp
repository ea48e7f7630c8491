// world_frames.cpp - positions, rotations and frames of vessels and bodies,
// and the state setters for tests.
#include <cmath>
#include <stdexcept>

#include "physics/surface.h"
#include "world.h"
#include "world_internal.h"
#include "text.h"

namespace vhost {

using logfmt::Vec;

// ---------------------------------------------------------------------------
// Global state of objects
// ---------------------------------------------------------------------------

const Body* World::ReferenceBody(const VesselRecord& v) const
{
    // The stored handle is looked up again on each call. A handle that gives no object, or an
    // object that isn't a Body, yields null, and callers then take the vessel's rpos_m and
    // rvel_m_s as already global.
    ObjectRecord* obj = ObjectOf(v.surfaceRef);
    return obj && obj->kind == ObjectRecord::Kind::Body ? static_cast<const Body*>(obj) : nullptr;
}

// A body stores its global position, a vessel only its offset from the reference body, so the sum
// is formed on demand. With the body at x = 1000 and rpos_m.x = 500, the result is 1500; moving
// the body to 1200 gives 1700 without touching the vessel.
Vec3 World::GlobalPos(const ObjectRecord& obj) const
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).pos_global_m;
    const auto& v = static_cast<const VesselRecord&>(obj);
    const Body* ref = ReferenceBody(v);
    return ref ? ref->pos_global_m + v.rpos_m : v.rpos_m;
}

// Adds velocities just as GlobalPos adds positions. No rotation is applied, so rvel_m_s is along
// the global axes and the body's spin plays no part.
Vec3 World::GlobalVel(const ObjectRecord& obj) const
{
    if (obj.kind == ObjectRecord::Kind::Body) return static_cast<const Body&>(obj).vel_global_m_s;
    const auto& v = static_cast<const VesselRecord&>(obj);
    const Body* ref = ReferenceBody(v);
    return ref ? ref->vel_global_m_s + v.rvel_m_s : v.rvel_m_s;
}

// Gives a minus b along the global axes. At 1.5e11 m from the origin neighbouring doubles lie
// about 3e-5 m apart, an error that subtracting two global positions would bring in.
Vec3 World::RelativePos(const ObjectRecord& a, const ObjectRecord& b) const
{
    // Through the shared reference body where there is one, so that two
    // vessels near a body far from the origin keep their precision.
    const bool aVessel = a.kind == ObjectRecord::Kind::Vessel;
    const bool bVessel = b.kind == ObjectRecord::Kind::Vessel;
    const Body* aRef = aVessel ? ReferenceBody(static_cast<const VesselRecord&>(a)) : nullptr;
    const Body* bRef = bVessel ? ReferenceBody(static_cast<const VesselRecord&>(b)) : nullptr;
    // Two vessels without a reference body also match here, both pointers being null; their rpos_m
    // are then global and the difference still holds.
    if (aVessel && bVessel && aRef == bRef)
        return static_cast<const VesselRecord&>(a).rpos_m - static_cast<const VesselRecord&>(b).rpos_m;
    if (aVessel && aRef == &b) return static_cast<const VesselRecord&>(a).rpos_m;
    // The stored offset is vessel minus body, while the caller wants body minus vessel, hence the
    // sign.
    if (bVessel && bRef == &a) return -static_cast<const VesselRecord&>(b).rpos_m;
    return GlobalPos(a) - GlobalPos(b);
}

// An unknown handle gives the zero vector, which looks the same as an object at the origin. The
// setters below throw instead.
Vec3 World::GlobalPosition(OBJHANDLE obj) const
{
    const ObjectRecord* o = ObjectOf(obj);
    return o ? GlobalPos(*o) : Vec3{};
}

Vec3 World::GlobalVelocity(OBJHANDLE obj) const
{
    const ObjectRecord* o = ObjectOf(obj);
    return o ? GlobalVel(*o) : Vec3{};
}

// ---------------------------------------------------------------------------
// Setters for tests
// ---------------------------------------------------------------------------

void World::SetPosition(OBJHANDLE obj, const Vec3& pos_global_m)
{
    ObjectRecord* o = ObjectOf(obj);
    if (!o) throw std::invalid_argument("SetPosition: not an object");
    if (o->kind == ObjectRecord::Kind::Body) {
        // Vessels that refer to this body keep their rpos_m and so are carried along with it.
        static_cast<Body*>(o)->pos_global_m = pos_global_m;
    } else {
        auto* v = static_cast<VesselRecord*>(o);
        const Body* ref = ReferenceBody(*v);
        // The inverse of GlobalPos: with the reference body at 1000, a requested 1500 is stored as
        // 500.
        v->rpos_m = ref ? pos_global_m - ref->pos_global_m : pos_global_m;
    }
}

void World::SetVelocity(OBJHANDLE obj, const Vec3& vel_global_m_s)
{
    ObjectRecord* o = ObjectOf(obj);
    if (!o) throw std::invalid_argument("SetVelocity: not an object");
    if (o->kind == ObjectRecord::Kind::Body) {
        static_cast<Body*>(o)->vel_global_m_s = vel_global_m_s;
    } else {
        auto* v = static_cast<VesselRecord*>(o);
        const Body* ref = ReferenceBody(*v);
        // Stored relative to the body's present velocity, so a later SetVelocity on the body
        // changes the vessel's global velocity too.
        v->rvel_m_s = ref ? vel_global_m_s - ref->vel_global_m_s : vel_global_m_s;
    }
}

void World::SetRotation(OBJHANDLE obj, const Mat3& rot)
{
    ObjectRecord* o = ObjectOf(obj);
    if (!o) throw std::invalid_argument("SetRotation: not an object");
    // The matrix is stored as given, with no check that it is a pure rotation. For vessels it
    // takes local vectors to global axes, as Local2Global uses it.
    o->rot = rot;
}

void World::SetSurfaceRef(OBJHANDLE vessel, OBJHANDLE body)
{
    VesselRecord* v = VesselOf(vessel);
    ObjectRecord* b = ObjectOf(body);
    // A null body is accepted and leaves the vessel without a reference. The check comes before
    // any change, so a throw leaves the vessel as it was.
    if (!v || (body && (!b || b->kind != ObjectRecord::Kind::Body)))
        throw std::invalid_argument("SetSurfaceRef: not a vessel and a body");
    // The vessel stays where it is and moves as it did.
    const Vec3 pos = GlobalPos(*v);
    // Both values must be read before surfaceRef changes, because GlobalPos and GlobalVel go
    // through it. With the old body at 1000, rpos_m 500 and the new body at 1200, the position
    // 1500 becomes an offset of 300.
    const Vec3 vel = GlobalVel(*v);
    v->surfaceRef = body;
    const Body* ref = ReferenceBody(*v);
    v->rpos_m = ref ? pos - ref->pos_global_m : pos;
    v->rvel_m_s = ref ? vel - ref->vel_global_m_s : vel;
}

// Fixes the value GetAltitude reports without moving the vessel; from then on rpos_m no longer
// affects that result.
void World::SetAltitude(OBJHANDLE vessel, double alt_m) { Record(vessel).altitude_m = alt_m; }

void World::SetDynPressure(OBJHANDLE vessel, double q_pa) { Record(vessel).dynPressure_pa = q_pa; }

// ---------------------------------------------------------------------------
// VESSEL frame methods
// ---------------------------------------------------------------------------

void World::GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos)
{
    if (log_.Recording()) LogHost(vessel, "GetRelativePos", {ObjText(ref)});
    const VesselRecord* v = VesselOf(vessel);
    const ObjectRecord* r = ObjectOf(ref);
    // The output is written even when either handle is unknown, so the caller gets zeros and not
    // its old contents.
    pos = ToVECTOR3(v && r ? RelativePos(*v, *r) : Vec3{});
}

void World::GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos)
{
    if (log_.Recording()) LogHost(vessel, "GetGlobalPos", {});
    const VesselRecord* v = VesselOf(vessel);
    pos = ToVECTOR3(v ? GlobalPos(*v) : Vec3{});
}

void World::Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global)
{
    if (log_.Recording()) LogHost(vessel, "Local2Global", {Vec(local)});
    const VesselRecord* v = VesselOf(vessel);
    // Rotation comes first, since the offset is in vessel axes and the position in global ones.
    global = ToVECTOR3(v ? v->rot * ToVec3(local) + GlobalPos(*v) : Vec3{});
}

void World::Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel)
{
    if (log_.Recording()) LogHost(vessel, "Local2Rel", {Vec(local)});
    // Without a reference body rpos_m is global, and the result equals that of Local2Global.
    const VesselRecord* v = VesselOf(vessel);
    // R * local + position - reference body position, where the last two
    // are the vessel's position relative to its reference body.
    rel = ToVECTOR3(v ? v->rot * ToVec3(local) + v->rpos_m : Vec3{});
}

// Turns a direction only; the vessel's position is not added.
void World::GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob)
{
    if (log_.Recording()) LogHost(vessel, "GlobalRot", {Vec(rloc)});
    const VesselRecord* v = VesselOf(vessel);
    rglob = ToVECTOR3(v ? v->rot * ToVec3(rloc) : Vec3{});
}

OBJHANDLE World::GetSurfaceRef(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetSurfaceRef", {});
    const VesselRecord* v = VesselOf(vessel);
    const Body* ref = v ? ReferenceBody(*v) : nullptr;
    return ref ? HandleOf(*ref) : nullptr;
}

double World::GetAltitude(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetAltitude", {});
    double value;
    // The override is asked before the vessel is looked up, so it can answer for an unknown handle
    // too. After it come the altitude set by SetAltitude and last the one derived from rpos_m.
    if (Overridden("GetAltitude", vessel, value)) return value;
    const VesselRecord* v = VesselOf(vessel);
    if (!v) return 0.0;
    if (v->altitude_m) return *v->altitude_m;
    const Body* ref = ReferenceBody(*v);
    return ref ? phys::AltitudeAboveMeanRadius_m(v->rpos_m, ref->radius_m) : 0.0;
}

double World::GetDynPressure(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetDynPressure", {});
    double value;
    if (Overridden("GetDynPressure", vessel, value)) return value;
    const VesselRecord* v = VesselOf(vessel);
    // The pressure is the stored number, not computed from speed or altitude.
    return v ? v->dynPressure_pa : 0.0;
}

// ---------------------------------------------------------------------------
// oapi frames and bodies
// ---------------------------------------------------------------------------

void World::oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos)
{
    if (log_.Recording()) LogOapi("oapiGetGlobalPos", {ObjText(hObj)});
    // The call is logged before this check, so one with a null output still shows in the log.
    if (!pos) return;
    const ObjectRecord* o = ObjectOf(hObj);
    *pos = ToVECTOR3(o ? GlobalPos(*o) : Vec3{});
}

void World::oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    if (log_.Recording()) LogOapi("oapiGetRelativePos", {ObjText(hObj), ObjText(hRef)});
    if (!pos) return;
    const ObjectRecord* a = ObjectOf(hObj);
    const ObjectRecord* b = ObjectOf(hRef);
    *pos = ToVECTOR3(a && b ? RelativePos(*a, *b) : Vec3{});
}

void World::oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    if (log_.Recording()) LogOapi("oapiGlobalToEqu", {ObjText(hObj), Vec(glob)});
    phys::EquatorialCoords equ;
    // For an unknown object equ keeps its default values, and these are what the caller receives.
    if (const ObjectRecord* o = ObjectOf(hObj)) equ = phys::EquatorialFromGlobal(o->rot, GlobalPos(*o), ToVec3(glob));
    // Each output is optional; a null pointer skips just that coordinate.
    if (lng) *lng = equ.lng_rad;
    if (lat) *lat = equ.lat_rad;
    if (rad) *rad = equ.rad_m;
}

OBJHANDLE World::oapiGetGbodyByName(const char* name)
{
    if (log_.Recording()) LogOapi("oapiGetGbodyByName", {logfmt::Str(name)});
    if (!name) return nullptr;
    // The name is lowered before the lookup, so case doesn't matter, provided the map's keys are
    // in lower case.
    auto it = bodyByName_.find(Lower(name));
    return it != bodyByName_.end() ? HandleOf(*it->second) : nullptr;
}

double World::oapiGetSize(OBJHANDLE hObj)
{
    if (log_.Recording()) LogOapi("oapiGetSize", {ObjText(hObj)});
    double value;
    if (Overridden("oapiGetSize", hObj, value)) return value;
    const ObjectRecord* o = ObjectOf(hObj);
    if (!o) return 0.0;
    // The kind decides which field serves as the size, and it must be tested before the cast.
    return o->kind == ObjectRecord::Kind::Body ? static_cast<const Body*>(o)->radius_m
                                               : static_cast<const VesselRecord*>(o)->size_m;
}

}  // namespace vhost
