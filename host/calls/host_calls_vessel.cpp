// host_calls_vessel.cpp - the host calls of VESSEL methods: physical
// parameters, meshes and animations, propellant and thrusters, attachments
// and the camera.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "host_calls.h"
#include "physics/attachment.h"

namespace vhost {

namespace {

// A level a module sets, limited to 0 ... 1 (not a number: 0).
double ThrottleLevel(double level) { return std::min(1.0, std::max(0.0, level)); }

}  // namespace

// ---------------------------------------------------------------------------
// Identity and physical parameters
// ---------------------------------------------------------------------------

OBJHANDLE HostCalls::GetHandle(OBJHANDLE vessel)
{
    // The answer is the handle held by the record, not the argument handed back, so a handle that
    // resolves to no vessel yields null.
    const VesselRecord* v = VesselOf(vessel);
    return v ? v->Handle() : nullptr;
}

// The plain setters of this section share one pattern: VesselOf resolves the handle, a null record
// makes the call do nothing, and the value is stored as given, with no range check. A caller gets
// no sign that a void setter was ignored.
void HostCalls::SetSize(OBJHANDLE vessel, double size_m)
{
    if (VesselRecord* v = VesselOf(vessel)) v->size_m = size_m;
}

void HostCalls::SetClipRadius(OBJHANDLE vessel, double rad_m)
{
    if (VesselRecord* v = VesselOf(vessel)) v->clipRadius_m = rad_m;
}

void HostCalls::SetEmptyMass(OBJHANDLE vessel, double mass_kg)
{
    if (VesselRecord* v = VesselOf(vessel)) v->emptyMass_kg = mass_kg;
}

double HostCalls::GetEmptyMass(OBJHANDLE vessel)
{
    // An unresolved handle reads as 0.0, the same number a vessel with a stored mass of zero would
    // give.
    VesselRecord* v = VesselOf(vessel);
    return v ? v->emptyMass_kg : 0.0;
}

// Vectors cross the boundary by value: ToVec3 turns the module's VECTOR3 into the host's own Vec3,
// so the record keeps no reference to the module's argument.
void HostCalls::SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2)
{
    if (VesselRecord* v = VesselOf(vessel)) v->pmi_m2 = ToVec3(pmi_m2);
}

void HostCalls::SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2)
{
    if (VesselRecord* v = VesselOf(vessel)) v->crossSections_m2 = ToVec3(cs_m2);
}

void HostCalls::SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd)
{
    if (VesselRecord* v = VesselOf(vessel)) v->rotDrag = ToVec3(rd);
}

void HostCalls::SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3)
{
    // The three points go through the record's own method instead of being written field by field
    // as in the neighbouring setters. Keep them together in one call, so that the record gets the
    // whole triple at once.
    if (VesselRecord* v = VesselOf(vessel)) v->SetTouchdownPoints(ToVec3(pt1), ToVec3(pt2), ToVec3(pt3));
}

void HostCalls::SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat)
{
    if (VesselRecord* v = VesselOf(vessel)) {
        v->frictionLng = mu_lng;
        v->frictionLat = mu_lat;
    }
}

void HostCalls::SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y)
{
    if (VesselRecord* v = VesselOf(vessel)) {
        v->cwZPos = cw_z_pos;
        v->cwZNeg = cw_z_neg;
        v->cwX = cw_x;
        v->cwY = cw_y;
    }
}

void HostCalls::EnableTransponder(OBJHANDLE vessel, bool enable)
{
    if (VesselRecord* v = VesselOf(vessel)) v->transponder = enable;
}

// Stores just the number of radios; the result tells whether the vessel was found, not whether the
// number was acceptable.
bool HostCalls::InitNavRadios(OBJHANDLE vessel, DWORD nnav)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return false;
    v->navRadios = nnav;
    return true;
}

void HostCalls::SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m)
{
    if (VesselRecord* v = VesselOf(vessel)) v->cameraOffset_local_m = ToVec3(co_local_m);
}

void HostCalls::SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit)
{
    if (VesselRecord* v = VesselOf(vessel)) {
        v->visLimit = vislimit;
        v->spotLimit = spotlimit;
    }
}

void HostCalls::SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo)
{
    if (VesselRecord* v = VesselOf(vessel)) v->albedo = ToVec3(albedo);
}

bool HostCalls::SetGravityGradientDamping(OBJHANDLE vessel, double damp)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return false;
    v->gravityDamping = damp;
    return true;
}

void HostCalls::SetWingAspect(OBJHANDLE vessel, double aspect)
{
    if (VesselRecord* v = VesselOf(vessel)) v->wingAspect = aspect;
}

void HostCalls::SetWingEffectiveness(OBJHANDLE vessel, double eff)
{
    if (VesselRecord* v = VesselOf(vessel)) v->wingEffectiveness = eff;
}

void HostCalls::SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n)
{
    if (VesselRecord* v = VesselOf(vessel)) v->maxWheelbrakeForce_n = force_n;
}

void HostCalls::SetBankMomentScale(OBJHANDLE vessel, double scale)
{
    if (VesselRecord* v = VesselOf(vessel)) v->bankMomentScale = scale;
}

void HostCalls::SetPitchMomentScale(OBJHANDLE vessel, double scale)
{
    if (VesselRecord* v = VesselOf(vessel)) v->pitchMomentScale = scale;
}

void HostCalls::SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale)
{
    VesselRecord* v = VesselOf(vessel);
    // A null texture is accepted and stored. A non-null handle that is no texture rejects the call
    // before the first write, so the limit and the scales keep their earlier values too.
    if (!v || (tex && !objects_.IsTexture(tex))) return;
    v->reentryTexture = tex;
    v->reentryPlimit = plimit;
    v->reentryLscale = lscale;
    v->reentryWscale = wscale;
}

// ---------------------------------------------------------------------------
// Meshes and animations
// ---------------------------------------------------------------------------

UINT HostCalls::AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    MeshEntry e;
    // A handle that resolves to no mesh still gets an entry, with mesh and name left at their
    // defaults. The index returned below therefore counts AddMesh calls, not resolved meshes.
    if (const MeshTemplate* m = objects_.MeshOf(mesh)) {
        e.mesh = mesh;
        e.name = m->name;
    }
    // A null offset leaves hasOffset as the entry was built, which keeps "no offset given" apart
    // from an explicit offset of zero.
    if (ofs_local_m) {
        e.hasOffset = true;
        e.ofs_local_m = ToVec3(*ofs_local_m);
    }
    v->meshes.push_back(e);
    // The index is the position of the entry just appended: with two entries already there, the
    // new one makes the size 3 and the answer is 2.
    return static_cast<UINT>(v->meshes.size() - 1);
}

bool HostCalls::DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim)
{
    (void)retain_anim;  // the headless host draws no animations to keep
    VesselRecord* v = VesselOf(vessel);
    // The index is tested against the size before the entry is read. Deleting the same mesh twice
    // fails the second time, because the entry is still there and already marked.
    if (!v || idx >= v->meshes.size() || v->meshes[idx].deleted) return false;
    // The entry is marked, not erased, since modules hold meshes by index. After deleting 1 out of
    // 0, 1 and 2, the last mesh is still 2, and the next AddMesh returns 3 instead of reusing 1.
    v->meshes[idx].deleted = true;
    return true;
}

void HostCalls::SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode)
{
    VesselRecord* v = VesselOf(vessel);
    if (v && idx < v->meshes.size()) v->meshes[idx].visibility = mode;
}

UINT HostCalls::CreateAnimation(OBJHANDLE vessel, double initial_state)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    AnimationRecord a;
    // Both fields start at the initial state, but SetAnimation later moves state alone, so
    // defaultState goes on holding the value given here.
    a.defaultState = initial_state;
    a.state = initial_state;
    v->animations.push_back(a);
    return static_cast<UINT>(v->animations.size() - 1);
}

ANIMATIONCOMPONENT_HANDLE HostCalls::AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0, double state1,
                                                           MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent)
{
    // Copies the transform's data into a component record, registers it with the object table and
    // links its handle to the animation. The checks come first, so a refused call leaves the
    // vessel unchanged.
    VesselRecord* v = VesselOf(vessel);
    if (!v || !trans || anim >= v->animations.size()) return nullptr;
    // A null parent means the component stands alone. A given parent must be a component of this
    // same vessel, which is why it is looked up with *v.
    if (parent && !objects_.Component(*v, parent)) return nullptr;
    AnimComponentRecord c;
    c.anim = anim;
    c.state0 = state0;
    c.state1 = state1;
    c.type = trans->Type();
    c.mesh = trans->mesh;
    // The group numbers are copied, so the record does not depend on the module's array
    // afterwards. A null list leaves groups empty, and ngrp is then not used.
    if (trans->grp) c.groups.assign(trans->grp, trans->grp + trans->ngrp);
    // Type() decides which derived class trans is cast to; each cast is valid only under its own
    // case. Fields that a type does not use keep their defaults.
    switch (c.type) {
    case MGROUP_TRANSFORM::ROTATE: {
        const auto* r = static_cast<const MGROUP_ROTATE*>(trans);
        c.ref = ToVec3(r->ref);
        c.axis = ToVec3(r->axis);
        c.angle_rad = r->angle;
        break;
    }
    case MGROUP_TRANSFORM::TRANSLATE:
        c.shift = ToVec3(static_cast<const MGROUP_TRANSLATE*>(trans)->shift);
        break;
    case MGROUP_TRANSFORM::SCALE: {
        const auto* s = static_cast<const MGROUP_SCALE*>(trans);
        c.ref = ToVec3(s->ref);
        c.scale = ToVec3(s->scale);
        break;
    }
    case MGROUP_TRANSFORM::NULLTRANSFORM:
        break;
    }
    // The pointer is kept beside the copies made above. A module that changes its transform later
    // changes what this pointer sees, but not the copied ref, axis, shift or scale.
    c.transform = trans;
    c.parent = parent;
    ANIMATIONCOMPONENT_HANDLE h = objects_.AddComponent(*v, std::move(c));
    // Uses the parameter anim, not c.anim, because c has been moved from by now. The index was
    // checked at the top.
    v->animations[anim].components.push_back(h);
    return h;
}

// Stores the state as given, without limiting it; an index past the last animation returns false
// and changes nothing.
bool HostCalls::SetAnimation(OBJHANDLE vessel, UINT anim, double state)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v || anim >= v->animations.size()) return false;
    v->animations[anim].state = state;
    return true;
}

// ---------------------------------------------------------------------------
// Propellant, thrusters, exhaust
// ---------------------------------------------------------------------------

PROPELLANT_HANDLE HostCalls::CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                                      double efficiency)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    // A negative mass means a full tank: with a maximum of 500, a mass of -1 becomes 500, while 0
    // stays 0 and makes an empty tank. A mass above the maximum is not cut down.
    return objects_.AddPropellant(*v, PropellantRecord{maxmass_kg, mass_kg < 0 ? maxmass_kg : mass_kg, efficiency});
}

THRUSTER_HANDLE HostCalls::CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                          double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s, double isp_ref_m_s,
                                          double p_ref_pa)
{
    VesselRecord* v = VesselOf(vessel);
    // A thruster may be made without a propellant resource, but a handle that is given must belong
    // to this vessel.
    if (!v || (hp && !objects_.Propellant(*v, hp))) return nullptr;
    ThrusterRecord t;
    t.pos_local_m = ToVec3(pos_local_m);
    t.dir_local = ToVec3(dir_local);
    t.max0_n = maxth0_n;
    t.prop = hp;
    // The index is stored next to the handle; without a resource propIndex keeps its default, so
    // test prop before relying on it.
    if (hp) t.propIndex = objects_.PartIndex(hp);
    t.isp0_m_s = isp0_m_s;
    t.ispRef_m_s = isp_ref_m_s;
    t.pRef_pa = p_ref_pa;
    return objects_.AddThruster(*v, t);
}

THGROUP_HANDLE HostCalls::CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt)
{
    VesselRecord* v = VesselOf(vessel);
    // A count of zero is allowed, even with a null list, and makes an empty group. A null list
    // with a positive count is refused before the loop could read it.
    if (!v || nth < 0 || (nth > 0 && !th)) return nullptr;
    ThrusterGroupRecord g;
    g.type = thgt;
    for (int i = 0; i < nth; ++i) {
        // One handle that is not a thruster of this vessel refuses the whole group. The record is
        // still local here, so nothing has to be undone. Later calls rely on this check when they
        // use the members without looking them up again.
        if (!objects_.Thruster(*v, th[i])) return nullptr;
        g.members.push_back(th[i]);
    }
    return objects_.AddGroup(*v, std::move(g));
}

UINT HostCalls::AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex)
{
    VesselRecord* v = VesselOf(vessel);
    // The thruster must be the vessel's own, while the texture is optional: null passes, and a
    // non-null handle has to be a texture.
    if (!v || !objects_.Thruster(*v, th) || (tex && !objects_.IsTexture(tex))) return 0;
    ExhaustRecord e;
    e.thruster = th;
    e.lscale = lscale;
    e.wscale = wscale;
    e.tex = tex;
    v->exhausts.push_back(e);
    return static_cast<UINT>(v->exhausts.size() - 1);
}

UINT HostCalls::AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale,
                             const VECTOR3& pos_local_m, const VECTOR3& dir_local, SURFHANDLE tex)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v || !objects_.Thruster(*v, th) || (tex && !objects_.IsTexture(tex))) return 0;
    ExhaustRecord e;
    e.thruster = th;
    e.lscale = lscale;
    e.wscale = wscale;
    // This flag tells the exhaust apart from one made by AddExhaust, which sets neither position
    // nor direction.
    e.hasPlace = true;
    e.pos_local_m = ToVec3(pos_local_m);
    e.dir_local = ToVec3(dir_local);
    e.tex = tex;
    v->exhausts.push_back(e);
    return static_cast<UINT>(v->exhausts.size() - 1);
}

void HostCalls::SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level)
{
    VesselRecord* v = VesselOf(vessel);
    // Inside ThrottleLevel, std::max has 0.0 as its first argument and returns it when the
    // comparison fails, which is how not-a-number becomes 0. Swapping the arguments would let it
    // through. A level of 1.4 becomes 1 and -0.2 becomes 0.
    if (ThrusterRecord* t = v ? objects_.Thruster(*v, th) : nullptr) v->SetThrusterLevel(*t, ThrottleLevel(level));
}

void HostCalls::SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level)
{
    VesselRecord* v = VesselOf(vessel);
    const ThrusterGroupRecord* g = v ? objects_.Group(*v, thg) : nullptr;
    if (!g) return;
    // (The members are the vessel's own thrusters: AddGroup admits no other.)
    const double limited = ThrottleLevel(level);
    // Each member goes through the same record method as in SetThrusterLevel, so setting a group
    // equals setting its thrusters one by one to the same limited level.
    for (THRUSTER_HANDLE th : g->members) v->SetThrusterLevel(ObjectTable::Member(th), limited);
}

double HostCalls::GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt)
{
    // The mean level of the first group of that type.
    const VesselRecord* v = VesselOf(vessel);
    if (!v) return 0.0;
    for (const ThrusterGroupRecord& g : v->groups) {
        if (g.type != thgt) continue;
        // An empty group answers 0 here, before the division by its size. The search ends with
        // this group even if a later one of the same type has members.
        if (g.members.empty()) return 0.0;
        double sum = 0.0;
        // Two members at levels 1.0 and 0.5 sum to 1.5 and give 0.75. The thrusters count alike,
        // whatever their maximum thrust.
        for (THRUSTER_HANDLE th : g.members) sum += ObjectTable::Member(th).Level();
        return sum / static_cast<double>(g.members.size());
    }
    return 0.0;
}

void HostCalls::SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n)
{
    VesselRecord* v = VesselOf(vessel);
    if (ThrusterRecord* t = v ? objects_.Thruster(*v, th) : nullptr) t->max0_n = maxth0_n;
}

DWORD HostCalls::GetThrusterCount(OBJHANDLE vessel)
{
    VesselRecord* v = VesselOf(vessel);
    return v ? static_cast<DWORD>(v->thrusters.size()) : 0u;
}

THRUSTER_HANDLE HostCalls::GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v || idx >= v->thrusters.size()) return nullptr;
    // The handle is the address of the record itself, so the container must not move its elements
    // while a module may hold one.
    return reinterpret_cast<THRUSTER_HANDLE>(&v->thrusters[idx]);
}

void HostCalls::SetFuelMass(OBJHANDLE vessel, double mass_kg)
{
    VesselRecord* v = VesselOf(vessel);
    // Acts on the first propellant record alone; a vessel without one ignores the call. The mass
    // is stored as it comes, so a negative value does not mean "full" here as it does in
    // CreatePropellantResource.
    if (v && !v->propellants.empty()) v->propellants.front().mass_kg = mass_kg;
}

double HostCalls::GetFuelMass(OBJHANDLE vessel)
{
    VesselRecord* v = VesselOf(vessel);
    return v && !v->propellants.empty() ? v->propellants.front().mass_kg : 0.0;
}

void HostCalls::SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent)
{
    if (VesselRecord* v = VesselOf(vessel)) {
        // Unlike a thruster level, this one is stored without being limited to 0 ... 1.
        v->wheelbrakeLevel = level;
        v->wheelbrakeWhich = which;
        v->wheelbrakePermanent = permanent;
    }
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

ATTACHMENTHANDLE HostCalls::CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                             const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                             bool loose)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    AttachmentRecord a;
    a.toparent = toparent;
    a.pos_local_m = ToVec3(pos_local_m);
    a.dir_local = ToVec3(dir_local);
    a.rot_local = ToVec3(rot_local);
    // A null id is stored as empty text, so no null pointer reaches the record.
    a.id = id ? id : "";
    a.loose = loose;
    return objects_.AddAttachment(*v, a);
}

DWORD HostCalls::AttachmentCount(OBJHANDLE vessel, bool toparent)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    // Counts one kind of point, not both; the result is the bound for GetAttachmentHandle, whose
    // valid indices for the same toparent run from 0 to one below it.
    return static_cast<DWORD>(std::count_if(v->attachments.begin(), v->attachments.end(),
                                            [toparent](const AttachmentRecord& a) { return a.toparent == toparent; }));
}

ATTACHMENTHANDLE HostCalls::GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i)
{
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    // The i-th point of that kind in creation order (no list is built: a
    // module may ask every step).
    DWORD seen = 0;
    for (AttachmentRecord& a : v->attachments) {
        if (a.toparent != toparent) continue;
        // The counter advances on matching points only. With toparent flags false, true, false and
        // a request for false with i = 1, the first point is number 0, the second is skipped and
        // the third is number 1 and returned.
        if (seen++ == i) return reinterpret_cast<ATTACHMENTHANDLE>(&a);
    }
    return nullptr;
}

void HostCalls::GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                    VECTOR3& rot)
{
    VesselRecord* v = VesselOf(vessel);
    const AttachmentRecord* a = v ? objects_.Attachment(*v, attachment) : nullptr;
    // The three outputs are written in every case: without a valid vessel and point they get a
    // default Vec3, so the caller does not go on with old contents.
    pos = ToVECTOR3(a ? a->pos_local_m : Vec3{});
    dir = ToVECTOR3(a ? a->dir_local : Vec3{});
    rot = ToVECTOR3(a ? a->rot_local : Vec3{});
}

OBJHANDLE HostCalls::GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment)
{
    VesselRecord* v = VesselOf(vessel);
    const AttachmentRecord* a = v ? objects_.Attachment(*v, attachment) : nullptr;
    // Null has two meanings here: the point is free, or the vessel or point was not found.
    return a ? a->attached : nullptr;
}

bool HostCalls::AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                            ATTACHMENTHANDLE child_attachment)
{
    VesselRecord* v = VesselOf(vessel);
    VesselRecord* c = objects_.LiveVessel(child);
    // Each point is looked up in its own vessel, so a handle belonging to the other one is
    // refused. The pointers are dereferenced below only because a non-null point implies a
    // non-null vessel.
    AttachmentRecord* point = v ? objects_.Attachment(*v, attachment) : nullptr;
    AttachmentRecord* childPoint = c ? objects_.Attachment(*c, child_attachment) : nullptr;
    if (!point || !childPoint) return false;
    return flight_.Attach(*v, *point, *c, *childPoint);
}

bool HostCalls::DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s)
{
    // Through a point for children the vessel releases its child there;
    // through its point for a parent it releases itself from its parent.
    // Either way the child leaves the parent along the parent's point's
    // direction at vel, from where it stands attached.
    VesselRecord* v = VesselOf(vessel);
    AttachmentRecord* point = v ? objects_.Attachment(*v, attachment) : nullptr;
    // A free point has nothing to release: false is returned and no velocity changes.
    if (!point || !point->attached) return false;
    VesselRecord* other = objects_.Vessel(point->attached);
    VesselRecord* parent = point->toparent ? other : v;
    VesselRecord* child = point->toparent ? v : other;
    // The direction has to come from the parent's side. Called on the parent, point is already
    // that one; called on the child, it is the peer of point, looked up in the other vessel.
    const AttachmentRecord* parentPoint =
        point->toparent ? (other ? objects_.Attachment(*other, point->peer) : nullptr) : point;
    // Must come before Detach, while the link to the parent still stands; the velocity read
    // further down is then the one the child has in its attached place.
    if (child) flight_.FollowParent(*child);
    // Copied by value before Detach, so the direction no longer depends on the link or the point.
    const Vec3 dir_parent = parentPoint ? parentPoint->dir_local : Vec3{};
    flight_.Detach(*point);
    // If the other vessel is not found, the point is still detached and the call still succeeds;
    // just the push is left out.
    if (child && parent) {
        Vec3 vel = child->RelVel();
        // The direction is given in the parent's local axes, hence the parent's rotation and not
        // the child's. The push is added to the child's present velocity, which is written back
        // afterwards; the parent's velocity is not changed here.
        phys::AddSeparationVelocity(flight_.Rotation(*parent), dir_parent, vel_m_s, vel);
        child->SetRelVel(vel);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------

void HostCalls::SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd)
{
    // Passing 0.0 also clears a tilt set by an earlier call, since the other method writes
    // direction and tilt together.
    SetCameraDefaultDirectionTilt(vessel, cd, 0.0);
}

void HostCalls::SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt)
{
    if (VesselRecord* v = VesselOf(vessel)) {
        v->cameraDir_local = ToVec3(cd);
        v->cameraTilt_rad = tilt;
    }
}

}  // namespace vhost
