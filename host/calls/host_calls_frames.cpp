// host_calls_frames.cpp - the host calls of positions, rotations and frames
// of vessels and bodies.
#include "host_calls.h"
#include "physics/surface.h"

namespace vhost {

// ---------------------------------------------------------------------------
// VESSEL frame methods
// ---------------------------------------------------------------------------

void HostCalls::GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos)
{
    // The vessel is looked up through VesselOf, which tries the running vessel first; the
    // reference goes straight to the object table. If either is unknown, pos still gets a value,
    // the zero vector.
    const VesselRecord* v = VesselOf(vessel);
    const ObjectRecord* r = objects_.Object(ref);
    pos = ToVECTOR3(v && r ? flight_.RelativePos(*v, *r) : Vec3{});
}

void HostCalls::GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos)
{
    const VesselRecord* v = VesselOf(vessel);
    pos = ToVECTOR3(v ? flight_.GlobalPos(*v) : Vec3{});
}

void HostCalls::Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global)
{
    const VesselRecord* v = VesselOf(vessel);
    // The rotation comes first because local is in the vessel's own axes; adding the position
    // before it would turn the position too. With no rotation and the vessel at (100, 0, 0), local
    // (0, 0, 5) gives (100, 0, 5).
    global = ToVECTOR3(v ? flight_.Rotation(*v) * ToVec3(local) + flight_.GlobalPos(*v) : Vec3{});
}

void HostCalls::Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel)
{
    const VesselRecord* v = VesselOf(vessel);
    // R * local + position - reference body position, where the last two
    // are the vessel's position relative to its reference body.
    rel = ToVECTOR3(v ? flight_.Rotation(*v) * ToVec3(local) + flight_.RelativePos(*v) : Vec3{});
}

// No position is added, so this suits directions: the result does not depend on where the vessel
// is.
void HostCalls::GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob)
{
    const VesselRecord* v = VesselOf(vessel);
    rglob = ToVECTOR3(v ? flight_.Rotation(*v) * ToVec3(rloc) : Vec3{});
}

OBJHANDLE HostCalls::GetSurfaceRef(OBJHANDLE vessel)
{
    const VesselRecord* v = VesselOf(vessel);
    return v ? v->SurfaceRef() : nullptr;
}

double HostCalls::GetAltitude(OBJHANDLE vessel)
{
    const VesselRecord* v = VesselOf(vessel);
    if (!v) return 0.0;
    // The test is for a set value, not a non-zero one: a stored altitude of 0 is returned and the
    // geometry below is not used.
    if (v->altitude_m) return *v->altitude_m;
    // The distance from the body's centre less its mean radius.
    const Body* ref = v->ReferenceBody();
    // At 6771000 m from the centre of a body of radius 6371000 m this gives 400000 m; below the
    // mean radius the result is negative.
    return ref ? phys::Norm(flight_.RelativePos(*v)) - ref->radius_m : 0.0;
}

double HostCalls::GetDynPressure(OBJHANDLE vessel)
{
    const VesselRecord* v = VesselOf(vessel);
    return v ? FlightModel::DynPressure(*v) : 0.0;
}

// ---------------------------------------------------------------------------
// oapi frames and bodies
// ---------------------------------------------------------------------------

void HostCalls::oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos)
{
    if (!pos) return;
    const ObjectRecord* o = ObjectOf(hObj);
    *pos = ToVECTOR3(o ? flight_.GlobalPos(*o) : Vec3{});
}

void HostCalls::oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    if (!pos) return;
    const ObjectRecord* a = ObjectOf(hObj);
    const ObjectRecord* b = objects_.Object(hRef);
    *pos = ToVECTOR3(a && b ? flight_.RelativePos(*a, *b) : Vec3{});
}

void HostCalls::oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    // For an unknown object equ keeps its initial values, and the outputs receive those. Each
    // output pointer may be null.
    phys::EquatorialCoords equ;
    if (const ObjectRecord* o = ObjectOf(hObj))
        equ = phys::EquatorialFromGlobal(flight_.Rotation(*o), flight_.GlobalPos(*o), ToVec3(glob));
    if (lng) *lng = equ.lng_rad;
    if (lat) *lat = equ.lat_rad;
    if (rad) *rad = equ.rad_m;
}

OBJHANDLE HostCalls::oapiGetGbodyByName(const char* name)
{
    // A null name gives null without a lookup. A name that is not found is handed to the cache as
    // well, under the current names generation.
    const Body* b = NamedByText(bodyByText_, name, [this](const char* n) { return objects_.BodyNamedText(n); });
    return b ? b->Handle() : nullptr;
}

double HostCalls::oapiGetSize(OBJHANDLE hObj)
{
    const ObjectRecord* o = objects_.Object(hObj);
    if (!o) return 0.0;
    // kind decides the cast: whatever is not a body is taken as a vessel record.
    return o->kind == ObjectRecord::Kind::Body ? static_cast<const Body*>(o)->radius_m
                                               : static_cast<const VesselRecord*>(o)->size_m;
}

}  // namespace vhost
