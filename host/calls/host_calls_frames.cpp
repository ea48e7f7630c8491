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
    // The usual cases inline: the running vessel in flight (whose position
    // is always current) relative to the body it refers to, kept with it for
    // that handle (ObjectTable::ReferenceBody), is its position relative to
    // that body as it stands; relative to another vessel found lately whose
    // position is current and that refers to the same kept body, the
    // difference of their positions relative to it (what RelativePos
    // gives).  Any other, out of line.
    if (const VesselRecord* running = RunningInFlight(vessel)) {
        if (ref == running->surfaceRef) {
            pos = ToVECTOR3(running->rpos_m);
            return;
        }
        const ObjectRecord* r = objects_.RecentObject(ref);
        if (r && r->kind == ObjectRecord::Kind::Vessel) {
            const auto& other = static_cast<const VesselRecord&>(*r);
            if (!other.deleted && other.refBody == running->refBody && other.surfaceRef == other.refBodyOf &&
                flight_.PositionCurrent(other)) {
                pos = ToVECTOR3(running->rpos_m - other.rpos_m);
                return;
            }
        }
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
    // The usual case inline: a vessel found lately (the running one or
    // another) whose position is current, with the body kept for its
    // reference handle (GlobalPos: that body's position plus its own).  One
    // to be placed first (a landed vessel after the bodies moved), and any
    // other, out of line.
    const VesselRecord* running = callbacks_.Current();
    const ObjectRecord* o =
        running && vessel == ObjectTable::HandleOf(*running) ? running : objects_.RecentObject(vessel);
    if (o && o->kind == ObjectRecord::Kind::Vessel) {
        const auto& v = static_cast<const VesselRecord&>(*o);
        if (!v.deleted && v.refBody && v.surfaceRef == v.refBodyOf) {
            if (!flight_.PositionCurrent(v)) {
                GlobalPosPlaced(v, pos);
                return;
            }
            pos = ToVECTOR3(v.refBody->pos_global_m + v.rpos_m);
            return;
        }
    }
    GlobalPosOfAny(vessel, pos);
}

void HostCalls::GlobalPosPlaced(const VesselRecord& v, VECTOR3& pos) { pos = ToVECTOR3(flight_.GlobalPos(v)); }

void HostCalls::GlobalPosOfAny(OBJHANDLE vessel, VECTOR3& pos)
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
    const VesselRecord* running = RunningInFlight(vessel);
    if (running && !running->altitude_m) return phys::Norm(running->rpos_m) - running->refBody->radius_m;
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
    // The usual case inline: the running vessel in flight, whose pressure
    // is always current (Current leaves it as it is); any other, out of
    // line.
    const VesselRecord* running = callbacks_.Current();
    if (running && vessel == ObjectTable::HandleOf(*running) && !running->deleted && running->status != 1)
        return running->dynPressure_pa;
    return DynPressureOfAny(vessel);
}

double HostCalls::DynPressureOfAny(OBJHANDLE vessel)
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
    // The usual cases inline, relative to a body found lately: the running
    // vessel in flight (its position always current) with the body kept
    // for its reference handle, and another body found lately; the same
    // differences RelativePos takes (through the vessel's reference body
    // when it is the one asked for).  Any other, out of line.
    const ObjectRecord* r = objects_.RecentObject(hRef);
    if (pos && r && r->kind == ObjectRecord::Kind::Body) {
        const Body& ref = static_cast<const Body&>(*r);
        if (const VesselRecord* running = RunningInFlight(hObj)) {
            *pos = ToVECTOR3(running->refBody == &ref
                                 ? running->rpos_m
                                 : running->refBody->pos_global_m + running->rpos_m - ref.pos_global_m);
            return;
        }
        if (const ObjectRecord* o = objects_.RecentObject(hObj); o && o->kind == ObjectRecord::Kind::Body) {
            *pos = ToVECTOR3(static_cast<const Body&>(*o).pos_global_m - ref.pos_global_m);
            return;
        }
    }
    RelativePosOfObjects(hObj, hRef, pos);
}

void HostCalls::RelativePosOfObjects(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    if (!pos) return;
    const ObjectRecord* a = ObjectOf(hObj);
    const ObjectRecord* b = objects_.Object(hRef);
    *pos = ToVECTOR3(a && b ? flight_.RelativePos(*a, *b) : Vec3{});
}

void HostCalls::oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    // The usual case inline: the running vessel in flight, whose rotation
    // and position are always current, with the body kept for its
    // reference handle (GlobalPos: that body's position plus its own).  The
    // answer for a new point in its axes, and any other object's, out of
    // line.
    if (const VesselRecord* running = RunningInFlight(hObj)) {
        const Vec3 local_m =
            phys::LocalFromGlobal(running->rot, running->refBody->pos_global_m + running->rpos_m, ToVec3(glob));
        if (!phys::SameBits(local_m, lastEquLocal_)) {
            lastEquLocal_ = local_m;
            EquOfNewLocal(lng, lat, rad);
            return;
        }
        GiveEqu(lastEqu_, lng, lat, rad);
        return;
    }
    EquOfAny(hObj, glob, lng, lat, rad);
}

void HostCalls::EquOfNewLocal(double* lng, double* lat, double* rad)
{
    const phys::EquatorialCoords equ = phys::EquatorialFromLocal(lastEquLocal_);
    lastEqu_ = equ;
    GiveEqu(equ, lng, lat, rad);
}

void HostCalls::EquOfAny(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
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
    GiveEqu(equ, lng, lat, rad);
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
