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
    // The usual case inline: the running vessel in flight (whose position
    // is always current) relative to the body it refers to, kept with it for
    // that handle (ObjectTable::ReferenceBody), is its position relative to
    // that body as it stands (what RelativePos gives).  Any other, out of
    // line.
    const VesselRecord* running = callbacks_.Current();
    if (running && vessel == ObjectTable::HandleOf(*running) && !running->deleted && running->status != 1 &&
        running->refBody && ref == running->refBodyOf && ref == running->surfaceRef) {
        pos = ToVECTOR3(running->rpos_m);
        return;
    }
    RelativePosOfAny(vessel, ref, pos);
}

void HostCalls::RelativePosOfAny(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos)
{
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
    if (v) flight_.Current(*v);
    global = ToVECTOR3(v ? v->rot * ToVec3(local) + flight_.GlobalPos(*v) : Vec3{});
}

void HostCalls::Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel)
{
    const VesselRecord* v = VesselOf(vessel);
    if (v) flight_.Current(*v);
    // R * local + position - reference body position, where the last two
    // are the vessel's position relative to its reference body.
    rel = ToVECTOR3(v ? v->rot * ToVec3(local) + v->rpos_m : Vec3{});
}

void HostCalls::GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob)
{
    const VesselRecord* v = VesselOf(vessel);
    if (v) flight_.Current(*v);
    rglob = ToVECTOR3(v ? v->rot * ToVec3(rloc) : Vec3{});
}

OBJHANDLE HostCalls::GetSurfaceRef(OBJHANDLE vessel) { return OnVessel<&HostCalls::SurfaceRefOn>(vessel); }

OBJHANDLE HostCalls::SurfaceRefOn(VesselRecord* v)
{
    // The body kept with the vessel for its reference handle answers inline
    // (ObjectTable::ReferenceBody would give it); any other, out of line.
    if (v && v->surfaceRef == v->refBodyOf && v->refBody) return v->surfaceRef;
    return SurfaceRefFound(v);
}

OBJHANDLE HostCalls::SurfaceRefFound(VesselRecord* v)
{
    // The handle the body was found for is the body's.
    return v && objects_.ReferenceBody(*v) ? v->surfaceRef : nullptr;
}

double HostCalls::GetAltitude(OBJHANDLE vessel)
{
    // The usual case inline, without a frame of its own (the fairing halves
    // ask every step): the running vessel in flight, whose position is
    // always current, with no altitude set, relative to the body kept with
    // it for its reference handle (ObjectTable::ReferenceBody would give
    // it).  Any other, out of line.
    const VesselRecord* running = callbacks_.Current();
    if (running && vessel == ObjectTable::HandleOf(*running) && !running->deleted && !running->altitude_m &&
        running->status != 1 && running->refBody && running->surfaceRef == running->refBodyOf)
        return phys::Norm(running->rpos_m) - running->refBody->radius_m;
    return AltitudeOfAny(vessel);
}

double HostCalls::AltitudeOfAny(OBJHANDLE vessel)
{
    const VesselRecord* v = VesselOf(vessel);
    if (!v) return 0.0;
    if (v->altitude_m) return *v->altitude_m;
    flight_.Current(*v);
    const Body* ref = objects_.ReferenceBody(*v);
    // The distance from the body's centre less its mean radius.
    return ref ? phys::Norm(v->rpos_m) - ref->radius_m : 0.0;
}

double HostCalls::GetDynPressure(OBJHANDLE vessel)
{
    const VesselRecord* v = VesselOf(vessel);
    if (v) flight_.Current(*v);
    return v ? v->dynPressure_pa : 0.0;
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
    phys::EquatorialCoords equ;
    if (const ObjectRecord* o = ObjectOf(hObj)) {
        // A landed vessel's rotation follows its body; a body's is made
        // where it is first read.
        if (o->kind == ObjectRecord::Kind::Vessel) {
            flight_.Current(static_cast<const VesselRecord&>(*o));
        } else {
            flight_.CurrentRotation(static_cast<const Body&>(*o));
        }
        const Vec3 local_m = phys::LocalFromGlobal(o->rot, flight_.GlobalPos(*o), ToVec3(glob));
        if (!phys::SameBits(local_m, lastEquLocal_)) {
            lastEqu_ = phys::EquatorialFromLocal(local_m);
            lastEquLocal_ = local_m;
        }
        equ = lastEqu_;
    }
    if (lng) *lng = equ.lng_rad;
    if (lat) *lat = equ.lat_rad;
    if (rad) *rad = equ.rad_m;
}

OBJHANDLE HostCalls::oapiGetGbodyByName(const char* name)
{
    const Body* b = objects_.BodyNamedText(name);
    return b ? ObjectTable::HandleOf(*b) : nullptr;
}

double HostCalls::oapiGetSize(OBJHANDLE hObj)
{
    const ObjectRecord* o = objects_.Object(hObj);
    if (!o) return 0.0;
    return o->kind == ObjectRecord::Kind::Body ? static_cast<const Body*>(o)->radius_m
                                               : static_cast<const VesselRecord*>(o)->size_m;
}

}  // namespace vhost
