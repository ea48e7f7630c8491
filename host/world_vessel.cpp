// world_vessel.cpp - the VESSEL methods: physical parameters, meshes and
// animations, propellant and thrusters, attachments and the camera.
#include <algorithm>
#include <cmath>

#include "physics/attachment.h"
#include "world.h"
#include "world_internal.h"

namespace vhost {

using logfmt::Bool;
using logfmt::Int;
using logfmt::Num;
using logfmt::Vec;

namespace {

// Limits a level to 0 ... 1. The argument order matters for a NaN: std::max(0.0, NaN) returns its
// first argument, so a NaN level becomes 0 and is not stored.
double Clamp01(double level) { return std::min(1.0, std::max(0.0, level)); }

// Gives the group indices as "[3, 7]" for the call log. A null grp gives "[]" whatever ngrp says,
// because the array is read only when it exists.
std::string GroupListText(const MGROUP_TRANSFORM& t)
{
    std::string text = "[";
    if (t.grp) {
        for (UINT i = 0; i < t.ngrp; ++i) {
            if (i > 0) text += ", ";
            text += Int(t.grp[i]);
        }
    }
    return text + "]";
}

}  // namespace

// Builds the log text of a transform: a word for its type, then the mesh index, the group list and
// the fields of that type, such as "translate(0, [3, 7], <shift>)". A null pointer gives "null",
// so the log can tell a missing transform from one that does nothing.
std::string World::TransformText(const MGROUP_TRANSFORM* trans) const
{
    if (!trans) return "null";
    const std::string head = Int(trans->mesh) + ", " + GroupListText(*trans);
    switch (trans->Type()) {
    // Type() decides which derived struct the pointer is cast to. The cast itself checks nothing,
    // so a new type needs its own case here and in AddAnimationComponent.
    case MGROUP_TRANSFORM::ROTATE: {
        const auto* r = static_cast<const MGROUP_ROTATE*>(trans);
        return "rotate(" + head + ", " + Vec(r->ref) + ", " + Vec(r->axis) + ", " + Num(r->angle) + ")";
    }
    case MGROUP_TRANSFORM::TRANSLATE: {
        const auto* t = static_cast<const MGROUP_TRANSLATE*>(trans);
        return "translate(" + head + ", " + Vec(t->shift) + ")";
    }
    case MGROUP_TRANSFORM::SCALE: {
        const auto* s = static_cast<const MGROUP_SCALE*>(trans);
        return "scale(" + head + ", " + Vec(s->ref) + ", " + Vec(s->scale) + ")";
    }
    // Leaves the switch for the "none(...)" text below, which also serves a type value that
    // matches no case.
    case MGROUP_TRANSFORM::NULLTRANSFORM: break;
    }
    return "none(" + head + ")";
}

// ---------------------------------------------------------------------------
// Identity and physical parameters
// ---------------------------------------------------------------------------

OBJHANDLE World::GetHandle(OBJHANDLE vessel)
{
    // The methods here log first and look the vessel up afterwards, so a call with an unknown
    // handle still appears in the log. The argument texts are built only while recording.
    if (log_.Recording()) LogHost(vessel, "GetHandle", {});
    // Hands the caller's own handle back when it stands for a vessel, which makes the call a
    // validity test as well.
    return VesselOf(vessel) ? vessel : nullptr;
}

// Like the other plain setters below, this stores the value as given, without a range check, and
// does nothing for an unknown vessel.
void World::SetSize(OBJHANDLE vessel, double size_m)
{
    if (log_.Recording()) LogHost(vessel, "SetSize", {Num(size_m)});
    if (VesselRecord* v = VesselOf(vessel)) v->size_m = size_m;
}

void World::SetClipRadius(OBJHANDLE vessel, double rad_m)
{
    if (log_.Recording()) LogHost(vessel, "SetClipRadius", {Num(rad_m)});
    if (VesselRecord* v = VesselOf(vessel)) v->clipRadius_m = rad_m;
}

void World::SetEmptyMass(OBJHANDLE vessel, double mass_kg)
{
    if (log_.Recording()) LogHost(vessel, "SetEmptyMass", {Num(mass_kg)});
    if (VesselRecord* v = VesselOf(vessel)) v->emptyMass_kg = mass_kg;
}

// An override for this call name and vessel wins over the stored mass. It is asked for before the
// vessel lookup, so it can answer even where the lookup would fail; without one, an unknown vessel
// has mass 0.
double World::GetEmptyMass(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetEmptyMass", {});
    double value;
    if (Overridden("GetEmptyMass", vessel, value)) return value;
    VesselRecord* v = VesselOf(vessel);
    return v ? v->emptyMass_kg : 0.0;
}

void World::SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2)
{
    if (log_.Recording()) LogHost(vessel, "SetPMI", {Vec(pmi_m2)});
    if (VesselRecord* v = VesselOf(vessel)) v->pmi_m2 = ToVec3(pmi_m2);
}

void World::SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2)
{
    if (log_.Recording()) LogHost(vessel, "SetCrossSections", {Vec(cs_m2)});
    if (VesselRecord* v = VesselOf(vessel)) v->crossSections_m2 = ToVec3(cs_m2);
}

void World::SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd)
{
    if (log_.Recording()) LogHost(vessel, "SetRotDrag", {Vec(rd)});
    if (VesselRecord* v = VesselOf(vessel)) v->rotDrag = ToVec3(rd);
}

void World::SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3)
{
    if (log_.Recording()) LogHost(vessel, "SetTouchdownPoints", {Vec(pt1), Vec(pt2), Vec(pt3)});
    // The three points are replaced together, in the order given, so no mix of old and new points
    // can remain.
    if (VesselRecord* v = VesselOf(vessel)) v->touchdownPoints_local_m = {ToVec3(pt1), ToVec3(pt2), ToVec3(pt3)};
}

void World::SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat)
{
    if (log_.Recording()) LogHost(vessel, "SetSurfaceFrictionCoeff", {Num(mu_lng), Num(mu_lat)});
    if (VesselRecord* v = VesselOf(vessel)) {
        v->frictionLng = mu_lng;
        v->frictionLat = mu_lat;
    }
}

void World::SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y)
{
    if (log_.Recording()) LogHost(vessel, "SetCW", {Num(cw_z_pos), Num(cw_z_neg), Num(cw_x), Num(cw_y)});
    if (VesselRecord* v = VesselOf(vessel)) {
        v->cwZPos = cw_z_pos;
        v->cwZNeg = cw_z_neg;
        v->cwX = cw_x;
        v->cwY = cw_y;
    }
}

void World::EnableTransponder(OBJHANDLE vessel, bool enable)
{
    if (log_.Recording()) LogHost(vessel, "EnableTransponder", {Bool(enable)});
    if (VesselRecord* v = VesselOf(vessel)) v->transponder = enable;
}

bool World::InitNavRadios(OBJHANDLE vessel, DWORD nnav)
{
    if (log_.Recording()) LogHost(vessel, "InitNavRadios", {Int(nnav)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return false;
    // Only the number of radios is kept. The result tells the caller whether the vessel was found.
    v->navRadios = nnav;
    return true;
}

void World::SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m)
{
    if (log_.Recording()) LogHost(vessel, "SetCameraOffset", {Vec(co_local_m)});
    if (VesselRecord* v = VesselOf(vessel)) v->cameraOffset_local_m = ToVec3(co_local_m);
}

void World::SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit)
{
    if (log_.Recording()) LogHost(vessel, "SetVisibilityLimit", {Num(vislimit), Num(spotlimit)});
    if (VesselRecord* v = VesselOf(vessel)) {
        v->visLimit = vislimit;
        v->spotLimit = spotlimit;
    }
}

void World::SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo)
{
    if (log_.Recording()) LogHost(vessel, "SetAlbedoRGB", {Vec(albedo)});
    if (VesselRecord* v = VesselOf(vessel)) v->albedo = ToVec3(albedo);
}

bool World::SetGravityGradientDamping(OBJHANDLE vessel, double damp)
{
    if (log_.Recording()) LogHost(vessel, "SetGravityGradientDamping", {Num(damp)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return false;
    v->gravityDamping = damp;
    return true;
}

void World::SetWingAspect(OBJHANDLE vessel, double aspect)
{
    if (log_.Recording()) LogHost(vessel, "SetWingAspect", {Num(aspect)});
    if (VesselRecord* v = VesselOf(vessel)) v->wingAspect = aspect;
}

void World::SetWingEffectiveness(OBJHANDLE vessel, double eff)
{
    if (log_.Recording()) LogHost(vessel, "SetWingEffectiveness", {Num(eff)});
    if (VesselRecord* v = VesselOf(vessel)) v->wingEffectiveness = eff;
}

void World::SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n)
{
    if (log_.Recording()) LogHost(vessel, "SetMaxWheelbrakeForce", {Num(force_n)});
    if (VesselRecord* v = VesselOf(vessel)) v->maxWheelbrakeForce_n = force_n;
}

void World::SetBankMomentScale(OBJHANDLE vessel, double scale)
{
    if (log_.Recording()) LogHost(vessel, "SetBankMomentScale", {Num(scale)});
    if (VesselRecord* v = VesselOf(vessel)) v->bankMomentScale = scale;
}

void World::SetPitchMomentScale(OBJHANDLE vessel, double scale)
{
    if (log_.Recording()) LogHost(vessel, "SetPitchMomentScale", {Num(scale)});
    if (VesselRecord* v = VesselOf(vessel)) v->pitchMomentScale = scale;
}

void World::SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale)
{
    if (log_.Recording()) LogHost(vessel, "SetReentryTexture", {HandleText(tex, HandleKind::Texture), Num(plimit), Num(lscale), Num(wscale)});
    VesselRecord* v = VesselOf(vessel);
    // HandleText doubles as the validity check: its answer "unknown" rejects the call before any
    // of the four fields changes. A null texture passes and is stored as null. Changing that word
    // in HandleText would change what is accepted here and in the two exhaust methods.
    if (!v || (tex && HandleText(tex, HandleKind::Texture) == "unknown")) return;
    v->reentryTexture = tex;
    v->reentryPlimit = plimit;
    v->reentryLscale = lscale;
    v->reentryWscale = wscale;
}

// ---------------------------------------------------------------------------
// Meshes and animations
// ---------------------------------------------------------------------------

UINT World::AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m)
{
    if (log_.Recording()) LogHost(vessel, "AddMesh", {HandleText(mesh, HandleKind::Mesh), logfmt::VecPtr(ofs_local_m)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    MeshEntry e;
    auto it = handles_.find(mesh);
    // The handle is cast to a MeshTemplate only after the registry confirms that it is a mesh;
    // reading the name through some other pointer would be undefined. A null or unregistered
    // handle still adds an entry, with mesh and name left at their defaults, so the caller's mesh
    // numbering goes on as usual.
    if (mesh && it != handles_.end() && it->second.kind == HandleKind::Mesh) {
        e.mesh = mesh;
        e.name = reinterpret_cast<const MeshTemplate*>(mesh)->name;
    }
    // The flag keeps "no offset given" apart from an offset that happens to be zero.
    if (ofs_local_m) {
        e.hasOffset = true;
        e.ofs_local_m = ToVec3(*ofs_local_m);
    }
    v->meshes.push_back(e);
    // The index is the entry's place in the list: the first mesh gets 0, the next 1. It stays
    // valid because DelMesh marks entries and does not erase them.
    return static_cast<UINT>(v->meshes.size() - 1);
}

bool World::DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim)
{
    if (log_.Recording()) LogHost(vessel, "DelMesh", {Int(idx), Bool(retain_anim)});
    VesselRecord* v = VesselOf(vessel);
    // A second deletion of the same mesh fails, as does an index past the end.
    if (!v || idx >= v->meshes.size() || v->meshes[idx].deleted) return false;
    // Erasing the entry would shift every later mesh down by one and make the indices held by
    // callers and by animation components point at the wrong mesh.
    v->meshes[idx].deleted = true;
    return true;
}

void World::SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode)
{
    if (log_.Recording()) LogHost(vessel, "SetMeshVisibilityMode", {Int(idx), Int(mode)});
    VesselRecord* v = VesselOf(vessel);
    // An index past the end is ignored. The test must come before the access, since operator[]
    // does not check its range.
    if (v && idx < v->meshes.size()) v->meshes[idx].visibility = mode;
}

UINT World::CreateAnimation(OBJHANDLE vessel, double initial_state)
{
    if (log_.Recording()) LogHost(vessel, "CreateAnimation", {Num(initial_state)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    AnimationRecord a;
    // Both values start alike; SetAnimation later changes only state, so defaultState keeps the
    // value given at creation.
    a.defaultState = initial_state;
    a.state = initial_state;
    v->animations.push_back(a);
    // Animations are addressed by their place in the list, not by a registered handle as
    // components are.
    return static_cast<UINT>(v->animations.size() - 1);
}

ANIMATIONCOMPONENT_HANDLE World::AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0, double state1,
                                                       MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent)
{
    if (log_.Recording()) LogHost(vessel, "AddAnimationComponent",
            {Int(anim), Num(state0), Num(state1), TransformText(trans), HandleText(parent, HandleKind::Component)});
    VesselRecord* v = VesselOf(vessel);
    // All checks come before the first change, so a refused call leaves neither a component nor a
    // registry entry behind. The animation must exist before components can be added to it.
    if (!v || !trans || anim >= v->animations.size()) return nullptr;
    // A null parent means a component without one. Any other parent must be a component that this
    // vessel's record can find.
    if (parent && !v->Component(parent)) return nullptr;
    AnimComponentRecord c;
    c.anim = anim;
    c.state0 = state0;
    c.state1 = state1;
    c.type = trans->Type();
    c.mesh = trans->mesh;
    // The group numbers are copied into the record, so later work on c.groups does not depend on
    // the caller's array. A null grp leaves the list empty.
    if (trans->grp) c.groups.assign(trans->grp, trans->grp + trans->ngrp);
    // Only the fields that belong to the type are filled: ref, axis and angle for a rotation,
    // shift for a translation, ref and scale for a scaling. The others keep their defaults, so
    // readers of the record must look at type first.
    switch (c.type) {
    case MGROUP_TRANSFORM::ROTATE: {
        const auto* r = static_cast<const MGROUP_ROTATE*>(trans);
        c.ref = ToVec3(r->ref);
        c.axis = ToVec3(r->axis);
        c.angle_rad = r->angle;
        break;
    }
    case MGROUP_TRANSFORM::TRANSLATE: c.shift = ToVec3(static_cast<const MGROUP_TRANSLATE*>(trans)->shift); break;
    case MGROUP_TRANSFORM::SCALE: {
        const auto* s = static_cast<const MGROUP_SCALE*>(trans);
        c.ref = ToVec3(s->ref);
        c.scale = ToVec3(s->scale);
        break;
    }
    case MGROUP_TRANSFORM::NULLTRANSFORM: break;
    }
    // The caller's pointer is stored as it is, next to the copied values; the transform object is
    // not duplicated.
    c.transform = trans;
    c.parent = parent;
    v->components.push_back(std::move(c));
    // The handle is the address of the stored record, so it must be taken from the list after the
    // push; the local c has been moved from and ends with this call. For the same reason the list
    // must not move its elements when it grows. Propellants, thrusters, groups and attachments get
    // their handles in the same way.
    auto* h = reinterpret_cast<ANIMATIONCOMPONENT_HANDLE>(&v->components.back());
    // The registry entry carries the kind, the owner and the index, which is size - 1 because the
    // record was just appended. Registering before the push would give the wrong index.
    Register(h, HandleKind::Component, v, v->components.size() - 1);
    v->animations[anim].components.push_back(h);
    return h;
}

bool World::SetAnimation(OBJHANDLE vessel, UINT anim, double state)
{
    if (log_.Recording()) LogHost(vessel, "SetAnimation", {Int(anim), Num(state)});
    VesselRecord* v = VesselOf(vessel);
    if (!v || anim >= v->animations.size()) return false;
    // The state is stored without limiting it to 0 ... 1, unlike a thruster level.
    v->animations[anim].state = state;
    return true;
}

// ---------------------------------------------------------------------------
// Propellant, thrusters, exhaust
// ---------------------------------------------------------------------------

PROPELLANT_HANDLE World::CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                                  double efficiency)
{
    if (log_.Recording()) LogHost(vessel, "CreatePropellantResource", {Num(maxmass_kg), Num(mass_kg), Num(efficiency)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    // A negative mass means a full tank: with maxmass_kg 500 and mass_kg -1 the tank starts with
    // 500 kg, while a mass of 0 starts it empty.
    v->propellants.push_back(PropellantRecord{maxmass_kg, mass_kg < 0 ? maxmass_kg : mass_kg, efficiency});
    auto* h = reinterpret_cast<PROPELLANT_HANDLE>(&v->propellants.back());
    Register(h, HandleKind::Propellant, v, v->propellants.size() - 1);
    return h;
}

THRUSTER_HANDLE World::CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                      double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s, double isp_ref_m_s,
                                      double p_ref_pa)
{
    if (log_.Recording()) LogHost(vessel, "CreateThruster",
            {Vec(pos_local_m), Vec(dir_local), Num(maxth0_n), HandleText(hp, HandleKind::Propellant), Num(isp0_m_s),
             Num(isp_ref_m_s), Num(p_ref_pa)});
    VesselRecord* v = VesselOf(vessel);
    // A thruster may be created without a tank, but a tank that is named must belong to this
    // vessel's record; otherwise nothing is created.
    if (!v || (hp && !v->Propellant(hp))) return nullptr;
    ThrusterRecord t;
    t.pos_local_m = ToVec3(pos_local_m);
    t.dir_local = ToVec3(dir_local);
    t.max0_n = maxth0_n;
    t.prop = hp;
    // The tank's list index is kept beside its handle. The lookup with at() throws for an
    // unregistered handle, so it relies on the Propellant check above having accepted hp.
    if (hp) t.propIndex = handles_.at(hp).index;
    t.isp0_m_s = isp0_m_s;
    t.ispRef_m_s = isp_ref_m_s;
    t.pRef_pa = p_ref_pa;
    v->thrusters.push_back(t);
    auto* h = reinterpret_cast<THRUSTER_HANDLE>(&v->thrusters.back());
    Register(h, HandleKind::Thruster, v, v->thrusters.size() - 1);
    return h;
}

THGROUP_HANDLE World::CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt)
{
    // This text serves the log only. A null array or a negative count stays "null", so the loop
    // never reads th in those cases; a valid array with nth 0 gives "[]".
    std::string list = "null";
    if (th && nth >= 0) {
        list = "[";
        for (int i = 0; i < nth; ++i) {
            if (i > 0) list += ", ";
            list += HandleText(th[i], HandleKind::Thruster);
        }
        list += "]";
    }
    if (log_.Recording()) LogHost(vessel, "CreateThrusterGroup", {list, Int(nth), Int(thgt)});
    VesselRecord* v = VesselOf(vessel);
    // A count of 0 is accepted, even with a null array, and makes an empty group. Only a positive
    // count needs the array.
    if (!v || nth < 0 || (nth > 0 && !th)) return nullptr;
    ThrusterGroupRecord g;
    g.type = thgt;
    // The group is assembled in a local record and appended after the loop, so one handle that is
    // not a thruster of this vessel refuses the whole group and leaves no partial one. A thruster
    // listed twice is kept twice and then counts twice in the group's mean level.
    for (int i = 0; i < nth; ++i) {
        if (!v->Thruster(th[i])) return nullptr;
        g.members.push_back(th[i]);
    }
    v->groups.push_back(std::move(g));
    auto* h = reinterpret_cast<THGROUP_HANDLE>(&v->groups.back());
    Register(h, HandleKind::Group, v, v->groups.size() - 1);
    return h;
}

UINT World::AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex)
{
    // Computed even when nothing is recorded, because the validity check below compares it with
    // "unknown".
    const std::string texText = HandleText(tex, HandleKind::Texture);
    if (log_.Recording()) LogHost(vessel, "AddExhaust", {HandleText(th, HandleKind::Thruster), Num(lscale), Num(wscale), texText});
    VesselRecord* v = VesselOf(vessel);
    // The thruster must be one of this vessel's, and the texture may be null but not unknown. A
    // refused call returns 0 and adds no entry.
    if (!v || !v->Thruster(th) || texText == "unknown") return 0;
    ExhaustRecord e;
    e.thruster = th;
    e.lscale = lscale;
    e.wscale = wscale;
    e.tex = tex;
    v->exhausts.push_back(e);
    return static_cast<UINT>(v->exhausts.size() - 1);
}

UINT World::AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale,
                         const VECTOR3& pos_local_m, const VECTOR3& dir_local, SURFHANDLE tex)
{
    const std::string texText = HandleText(tex, HandleKind::Texture);
    // Logged under the name AddExhaust, like the shorter form. The number of arguments tells them
    // apart in the log: six here, four there.
    if (log_.Recording()) LogHost(vessel, "AddExhaust",
            {HandleText(th, HandleKind::Thruster), Num(lscale), Num(wscale), Vec(pos_local_m), Vec(dir_local), texText});
    VesselRecord* v = VesselOf(vessel);
    if (!v || !v->Thruster(th) || texText == "unknown") return 0;
    ExhaustRecord e;
    e.thruster = th;
    e.lscale = lscale;
    e.wscale = wscale;
    // Tells readers of the record that the position and direction below were given explicitly.
    // AddExhaust leaves this flag at its default and sets neither.
    e.hasPlace = true;
    e.pos_local_m = ToVec3(pos_local_m);
    e.dir_local = ToVec3(dir_local);
    e.tex = tex;
    v->exhausts.push_back(e);
    return static_cast<UINT>(v->exhausts.size() - 1);
}

void World::SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level)
{
    if (log_.Recording()) LogHost(vessel, "SetThrusterLevel", {HandleText(th, HandleKind::Thruster), Num(level)});
    VesselRecord* v = VesselOf(vessel);
    // The conditional gives null for an unknown vessel, so v is not dereferenced in that case. A
    // level of 1.3 is stored as 1, one of -0.2 as 0.
    if (ThrusterRecord* t = v ? v->Thruster(th) : nullptr) t->level = Clamp01(level);
}

// A group holds no level of its own; the value goes to each member thruster. A thruster that
// belongs to two groups therefore keeps whichever level was written last, and
// GetThrusterGroupLevel of the other group changes with it.
void World::SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level)
{
    if (log_.Recording()) LogHost(vessel, "SetThrusterGroupLevel", {HandleText(thg, HandleKind::Group), Num(level)});
    VesselRecord* v = VesselOf(vessel);
    ThrusterGroupRecord* g = v ? v->Group(thg) : nullptr;
    if (!g) return;
    for (THRUSTER_HANDLE th : g->members) {
        if (ThrusterRecord* t = v->Thruster(th)) t->level = Clamp01(level);
    }
}

// Returns the mean level of the first group of the given type, in creation order; later groups of
// that type are not looked at. Members at 1, 0.5 and 0 give 1.5 / 3 = 0.5. An override is returned
// before any of this, and a type without a group gives 0.
double World::GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt)
{
    if (log_.Recording()) LogHost(vessel, "GetThrusterGroupLevel", {Int(thgt)});
    double value;
    if (Overridden("GetThrusterGroupLevel", vessel, value)) return value;
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0.0;
    for (ThrusterGroupRecord& g : v->groups) {
        if (g.type != thgt) continue;
        // Avoids dividing by zero for a group created without members.
        if (g.members.empty()) return 0.0;
        double sum = 0;
        for (THRUSTER_HANDLE th : g.members) {
            if (ThrusterRecord* t = v->Thruster(th)) sum += t->level;
        }
        // The divisor is the full member count, so a handle that finds no thruster would count as
        // level 0.
        return sum / static_cast<double>(g.members.size());
    }
    return 0.0;
}

void World::SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n)
{
    if (log_.Recording()) LogHost(vessel, "SetThrusterMax0", {HandleText(th, HandleKind::Thruster), Num(maxth0_n)});
    VesselRecord* v = VesselOf(vessel);
    if (ThrusterRecord* t = v ? v->Thruster(th) : nullptr) t->max0_n = maxth0_n;
}

DWORD World::GetThrusterCount(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetThrusterCount", {});
    VesselRecord* v = VesselOf(vessel);
    return v ? static_cast<DWORD>(v->thrusters.size()) : 0u;
}

THRUSTER_HANDLE World::GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx)
{
    if (log_.Recording()) LogHost(vessel, "GetThrusterHandleByIndex", {Int(idx)});
    VesselRecord* v = VesselOf(vessel);
    if (!v || idx >= v->thrusters.size()) return nullptr;
    // Taking the address of the element gives the same handle that CreateThruster returned, so it
    // can be passed to the other thruster methods without registering it again.
    return reinterpret_cast<THRUSTER_HANDLE>(&v->thrusters[idx]);
}

// Sets the first tank created, in kilograms and without limiting it to the tank's capacity;
// further tanks are untouched. GetFuelMass reads the same tank. A vessel without tanks ignores the
// call.
void World::SetFuelMass(OBJHANDLE vessel, double mass_kg)
{
    if (log_.Recording()) LogHost(vessel, "SetFuelMass", {Num(mass_kg)});
    VesselRecord* v = VesselOf(vessel);
    if (v && !v->propellants.empty()) v->propellants.front().mass_kg = mass_kg;
}

double World::GetFuelMass(OBJHANDLE vessel)
{
    if (log_.Recording()) LogHost(vessel, "GetFuelMass", {});
    double value;
    // As in GetEmptyMass, an override is consulted before the vessel and its tanks.
    if (Overridden("GetFuelMass", vessel, value)) return value;
    VesselRecord* v = VesselOf(vessel);
    return v && !v->propellants.empty() ? v->propellants.front().mass_kg : 0.0;
}

void World::SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent)
{
    if (log_.Recording()) LogHost(vessel, "SetWheelbrakeLevel", {Num(level), Int(which), Bool(permanent)});
    if (VesselRecord* v = VesselOf(vessel)) {
        // The three values form one setting and are replaced together. The level is kept as given,
        // without the limiting that thruster levels get.
        v->wheelbrakeLevel = level;
        v->wheelbrakeWhich = which;
        v->wheelbrakePermanent = permanent;
    }
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

ATTACHMENTHANDLE World::CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                         const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                         bool loose)
{
    if (log_.Recording()) LogHost(vessel, "CreateAttachment",
            {Bool(toparent), Vec(pos_local_m), Vec(dir_local), Vec(rot_local), logfmt::Str(id), Bool(loose)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    AttachmentRecord a;
    a.toparent = toparent;
    a.pos_local_m = ToVec3(pos_local_m);
    a.dir_local = ToVec3(dir_local);
    a.rot_local = ToVec3(rot_local);
    // Building a std::string from a null pointer is undefined, so a null id becomes an empty one.
    // The record holds its own copy of the text.
    a.id = id ? id : "";
    a.loose = loose;
    v->attachments.push_back(a);
    // This address is also what Attach stores as peer on the opposite point, so moving the record
    // would break existing links as well as the caller's handle.
    auto* h = reinterpret_cast<ATTACHMENTHANDLE>(&v->attachments.back());
    Register(h, HandleKind::Attachment, v, v->attachments.size() - 1);
    return h;
}

DWORD World::AttachmentCount(OBJHANDLE vessel, bool toparent)
{
    if (log_.Recording()) LogHost(vessel, "AttachmentCount", {Bool(toparent)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return 0;
    // To-parent and to-child points share one list and are told apart by their flag, so the count
    // has to filter.
    return static_cast<DWORD>(std::count_if(v->attachments.begin(), v->attachments.end(),
                                            [toparent](const AttachmentRecord& a) { return a.toparent == toparent; }));
}

ATTACHMENTHANDLE World::GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i)
{
    if (log_.Recording()) LogHost(vessel, "GetAttachmentHandle", {Bool(toparent), Int(i)});
    VesselRecord* v = VesselOf(vessel);
    if (!v) return nullptr;
    const std::vector<ATTACHMENTHANDLE> points = v->AttachmentsOfKind(toparent);
    // The index counts within the requested kind only, not across all of the vessel's attachments.
    // Past the end the result is null.
    return i < points.size() ? points[i] : nullptr;
}

void World::GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                VECTOR3& rot)
{
    if (log_.Recording()) LogHost(vessel, "GetAttachmentParams", {HandleText(attachment, HandleKind::Attachment)});
    VesselRecord* v = VesselOf(vessel);
    const AttachmentRecord* a = v ? v->Attachment(attachment) : nullptr;
    // All three outputs are written even when the vessel or the point is not found, so the caller
    // does not read uninitialised vectors.
    pos = ToVECTOR3(a ? a->pos_local_m : Vec3{});
    dir = ToVECTOR3(a ? a->dir_local : Vec3{});
    rot = ToVECTOR3(a ? a->rot_local : Vec3{});
}

OBJHANDLE World::GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment)
{
    if (log_.Recording()) LogHost(vessel, "GetAttachmentStatus", {HandleText(attachment, HandleKind::Attachment)});
    VesselRecord* v = VesselOf(vessel);
    const AttachmentRecord* a = v ? v->Attachment(attachment) : nullptr;
    // Null has two meanings here: the point is free, or it was not found.
    return a ? a->attached : nullptr;
}

// Links a to-child point of the parent with a to-parent point of the child. AttachChild and the
// ATTACHED scenario line both come through here, so the rules hold for both. Every check comes
// before the first write; a false result means that nothing has changed.
bool World::Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child, AttachmentRecord& childPoint)
{
    if (&parent == &child || point.toparent || !childPoint.toparent || point.attached || childPoint.attached)
        return false;
    // A child may own several to-parent points, but only one may be in use. This keeps the number
    // of parents at one or none, on which the upward walk below relies when it follows a single
    // next vessel.
    for (const AttachmentRecord& a : child.attachments) {
        if (a.toparent && a.attached) return false;  // the child has a parent already
    }
    // The child must not be an ancestor of the parent.
    for (VesselRecord* up = &parent; up;) {
        // Climbs one level per round, through the to-parent point in use, and ends at a vessel
        // that has none.
        VesselRecord* next = nullptr;
        for (const AttachmentRecord& a : up->attachments) {
            if (a.toparent && a.attached) next = VesselOf(a.attached);
        }
        // Suppose a ship carries an arm and the arm carries a box. Attaching the ship to the box
        // starts at the box, goes up to the arm, then finds the ship, which is the child, and
        // refuses. Without this a ring could form, and a later walk around it would not end.
        if (next == &child) return false;
        up = next;
    }
    // Both ends are written, each with the other's vessel and point. Detach needs the pair to free
    // the far end, and DefaultLines finds the parent's point number by comparing peer.
    point.attached = HandleOf(child);
    point.peer = reinterpret_cast<ATTACHMENTHANDLE>(&childPoint);
    childPoint.attached = HandleOf(parent);
    childPoint.peer = reinterpret_cast<ATTACHMENTHANDLE>(&point);
    // The child stays where it is and from now on moves with the parent.
    const phys::ChildPlacement placement = phys::PlaceInParentFrame(parent.rot, RelativePos(child, parent), child.rot);
    // The placement is kept on the child's point, in the parent's axes. It comes from the relative
    // position and rotation at this moment, not from the two points' own positions, so attaching
    // does not make the child jump.
    childPoint.childOffset_parent_m = placement.offset_parent_m;
    childPoint.childRot_parent = placement.rot_child_to_parent;
    return true;
}

// Frees both ends of a link and can start from either one. The far end has to be found first,
// since the fields that lead to it are cleared at the end. If the other vessel or its point cannot
// be found, this end is freed all the same; a point that is already free stays so.
void World::Detach(AttachmentRecord& point)
{
    if (VesselRecord* other = VesselOf(point.attached)) {
        if (AttachmentRecord* peer = other->Attachment(point.peer)) {
            peer->attached = nullptr;
            peer->peer = nullptr;
        }
    }
    point.attached = nullptr;
    point.peer = nullptr;
}

bool World::AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                        ATTACHMENTHANDLE child_attachment)
{
    if (log_.Recording()) LogHost(vessel, "AttachChild",
            {ObjText(child), HandleText(attachment, HandleKind::Attachment),
             HandleText(child_attachment, HandleKind::Attachment)});
    VesselRecord* v = VesselOf(vessel);
    VesselRecord* c = LiveVessel(child);
    AttachmentRecord* point = v ? v->Attachment(attachment) : nullptr;
    AttachmentRecord* childPoint = c ? c->Attachment(child_attachment) : nullptr;
    // Each handle is looked up in its own vessel, so swapping the two points, or naming a point of
    // a third vessel, fails here. Whether the points are of the right kind is left to Attach.
    if (!point || !childPoint) return false;
    return Attach(*v, *point, *c, *childPoint);
}

bool World::DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s)
{
    if (log_.Recording()) LogHost(vessel, "DetachChild", {HandleText(attachment, HandleKind::Attachment), Num(vel_m_s)});
    VesselRecord* v = VesselOf(vessel);
    AttachmentRecord* point = v ? v->Attachment(attachment) : nullptr;
    // Works from the parent's side only: a to-parent point is refused, as is one with nothing
    // attached.
    if (!point || point->toparent || !point->attached) return false;
    // Must be read before Detach, which sets point->attached to null; otherwise the child could
    // not be given its velocity.
    VesselRecord* child = VesselOf(point->attached);
    Detach(*point);
    // The child leaves along the point's direction at vel.
    if (child) phys::AddSeparationVelocity(v->rot, point->dir_local, vel_m_s, child->rvel_m_s);
    // True means that the point was freed. Only the child's velocity is passed on for change, so
    // the parent gets no recoil.
    return true;
}

// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------

void World::SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd)
{
    if (log_.Recording()) LogHost(vessel, "SetCameraDefaultDirection", {Vec(cd)});
    if (VesselRecord* v = VesselOf(vessel)) {
        v->cameraDir_local = ToVec3(cd);
        // Clears a tilt left by an earlier call of the form with a tilt, which would otherwise
        // carry over to the new direction.
        v->cameraTilt_rad = 0;
    }
}

void World::SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt)
{
    // Uses the same log name as the form without a tilt; the second argument marks the difference.
    if (log_.Recording()) LogHost(vessel, "SetCameraDefaultDirection", {Vec(cd), Num(tilt)});
    if (VesselRecord* v = VesselOf(vessel)) {
        v->cameraDir_local = ToVec3(cd);
        v->cameraTilt_rad = tilt;
    }
}

}  // namespace vhost
