// object_table.cpp - the World's objects, their parts and their handles.
#include "object_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "text.h"

namespace vhost {

// Gives the handles in the order the attachments were added. Each is the record's own address, the
// same value AddAttachment returned.
std::vector<ATTACHMENTHANDLE> VesselRecord::AttachmentsOfKind(bool toparent) const
{
    std::vector<ATTACHMENTHANDLE> out;
    for (const AttachmentRecord& a : attachments) {
        if (a.toparent == toparent) out.push_back(reinterpret_cast<ATTACHMENTHANDLE>(const_cast<AttachmentRecord*>(&a)));
    }
    return out;
}

// An object's handle is the address of its ObjectRecord base. Object casts it back to that same
// type, so handles of vessels and bodies must be made here and not from a derived pointer.
OBJHANDLE ObjectTable::HandleOf(const ObjectRecord& obj)
{
    return reinterpret_cast<OBJHANDLE>(const_cast<ObjectRecord*>(&obj));
}

// Handles are plain addresses of stored records, and handles_ tells which addresses are known, of
// what kind, whose, and at which place. Lookups consult it before they touch the record, so an
// unknown pointer is not followed. The records must therefore stay where they are while their
// containers grow. Objects, meshes and textures have a null owner.
void ObjectTable::Register(const void* handle, HandleKind kind, const VesselRecord* owner, std::size_t index)
{
    handles_[handle] = HandleInfo{kind, owner, index};
}

// ---------------------------------------------------------------------------
// Vessels and bodies
// ---------------------------------------------------------------------------

VesselRecord& ObjectTable::NewVessel(const std::string& name, const std::string& className, int flightModel)
{
    vessels_.emplace_back();
    VesselRecord& v = vessels_.back();
    v.name = name;
    v.className = className;
    v.flightModel = flightModel;
    // The handle is known from here on, but the name is not: VesselNamed finds the vessel only
    // after MakeLive.
    Register(HandleOf(v), HandleKind::Object, nullptr, vessels_.size() - 1);
    return v;
}

Body& ObjectTable::AddBody(const std::string& name, double radius_m, double mass_kg, const Vec3& pos_global_m,
                           const Mat3& rot)
{
    const std::string key = Lower(name);
    // Checked before anything is stored, so a refused body leaves the table unchanged. Names clash
    // without regard to case: "Earth" and "EARTH" are one.
    if (name.empty() || bodyByName_.count(key)) throw std::invalid_argument("body name empty or taken: " + name);
    bodies_.emplace_back();
    Body& b = bodies_.back();
    b.name = name;
    b.radius_m = radius_m;
    b.mass_kg = mass_kg;
    b.pos_global_m = pos_global_m;
    b.rot = rot;
    Register(HandleOf(b), HandleKind::Object, nullptr, bodies_.size() - 1);
    bodyByName_[key] = &b;
    return b;
}

// Null for a null or unknown handle, for the handle of a part, mesh or texture, and for a deleted
// vessel. Vessel, LiveVessel and BodyOf build on this and narrow it further.
ObjectRecord* ObjectTable::Object(OBJHANDLE h) const
{
    if (!h) return nullptr;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != HandleKind::Object) return nullptr;
    ObjectRecord* obj = reinterpret_cast<ObjectRecord*>(h);
    // A deleted vessel's entry stays in handles_, so its flag has to be tested here; AnyVessel
    // leaves this test out.
    if (obj->kind == ObjectRecord::Kind::Vessel && static_cast<VesselRecord*>(obj)->deleted) return nullptr;
    return obj;
}

VesselRecord* ObjectTable::Vessel(OBJHANDLE h) const
{
    ObjectRecord* obj = Object(h);
    return obj && obj->kind == ObjectRecord::Kind::Vessel ? static_cast<VesselRecord*>(obj) : nullptr;
}

// Stricter than Vessel: the vessel must also have passed MakeLive and not yet Unlink.
VesselRecord* ObjectTable::LiveVessel(OBJHANDLE h) const
{
    VesselRecord* v = Vessel(h);
    return v && v->live ? v : nullptr;
}

Body* ObjectTable::BodyOf(OBJHANDLE h) const
{
    ObjectRecord* obj = Object(h);
    return obj && obj->kind == ObjectRecord::Kind::Body ? static_cast<Body*>(obj) : nullptr;
}

bool ObjectTable::IsVessel(OBJHANDLE h) const { return AnyVessel(h) != nullptr; }

// Repeats Object's lookup without the deleted test, so that a deleted vessel is still recognised
// as a vessel. IsVessel answers by this rule too.
VesselRecord* ObjectTable::AnyVessel(OBJHANDLE h) const
{
    if (!h) return nullptr;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != HandleKind::Object) return nullptr;
    ObjectRecord* obj = reinterpret_cast<ObjectRecord*>(h);
    return obj->kind == ObjectRecord::Kind::Vessel ? static_cast<VesselRecord*>(obj) : nullptr;
}

// Null when surfaceRef is null or not the handle of a body.
const Body* ObjectTable::ReferenceBody(const VesselRecord& v) const { return BodyOf(v.surfaceRef); }

// Call it once per vessel, as a second call would list it twice in index_. If two vessels share a
// name, the one that went live last is found by it.
void ObjectTable::MakeLive(VesselRecord& v)
{
    v.live = true;
    index_.push_back(&v);
    vesselByName_[Lower(v.name)] = &v;
}

// Takes the vessel out of the list and the name lookup. Its record and handle stay, and the
// deleted flag is not touched here.
void ObjectTable::Unlink(VesselRecord& v)
{
    // The remaining vessels keep their order.
    index_.erase(std::remove(index_.begin(), index_.end(), &v), index_.end());
    auto named = vesselByName_.find(Lower(v.name));
    // The name may by now belong to a later vessel, whose entry must stay: if A and then B went
    // live under one name, unlinking A leaves B to be found.
    if (named != vesselByName_.end() && named->second == &v) vesselByName_.erase(named);
    v.live = false;
}

VesselRecord* ObjectTable::VesselNamed(const std::string& name) const
{
    auto it = vesselByName_.find(Lower(name));
    return it != vesselByName_.end() ? it->second : nullptr;
}

Body* ObjectTable::BodyNamed(const std::string& name) const
{
    auto it = bodyByName_.find(Lower(name));
    return it != bodyByName_.end() ? it->second : nullptr;
}

// A vessel hides a body of the same name.
ObjectRecord* ObjectTable::ObjectNamed(const std::string& name) const
{
    if (VesselRecord* v = VesselNamed(name)) return v;
    return BodyNamed(name);
}

// ---------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------

PROPELLANT_HANDLE ObjectTable::AddPropellant(VesselRecord& v, const PropellantRecord& p)
{
    // The record is copied in first, because the handle is the address of the stored copy, not of
    // the caller's p. The index registered below is its place in v.propellants and holds only
    // while no earlier entry is removed. The other Add methods for parts work the same way.
    v.propellants.push_back(p);
    auto* h = reinterpret_cast<PROPELLANT_HANDLE>(&v.propellants.back());
    Register(h, HandleKind::Propellant, &v, v.propellants.size() - 1);
    return h;
}

THRUSTER_HANDLE ObjectTable::AddThruster(VesselRecord& v, const ThrusterRecord& t)
{
    v.thrusters.push_back(t);
    auto* h = reinterpret_cast<THRUSTER_HANDLE>(&v.thrusters.back());
    Register(h, HandleKind::Thruster, &v, v.thrusters.size() - 1);
    return h;
}

THGROUP_HANDLE ObjectTable::AddGroup(VesselRecord& v, ThrusterGroupRecord g)
{
    v.groups.push_back(std::move(g));
    auto* h = reinterpret_cast<THGROUP_HANDLE>(&v.groups.back());
    Register(h, HandleKind::Group, &v, v.groups.size() - 1);
    return h;
}

ATTACHMENTHANDLE ObjectTable::AddAttachment(VesselRecord& v, const AttachmentRecord& a)
{
    v.attachments.push_back(a);
    auto* h = reinterpret_cast<ATTACHMENTHANDLE>(&v.attachments.back());
    Register(h, HandleKind::Attachment, &v, v.attachments.size() - 1);
    return h;
}

ANIMATIONCOMPONENT_HANDLE ObjectTable::AddComponent(VesselRecord& v, AnimComponentRecord c)
{
    v.components.push_back(std::move(c));
    auto* h = reinterpret_cast<ANIMATIONCOMPONENT_HANDLE>(&v.components.back());
    Register(h, HandleKind::Component, &v, v.components.size() - 1);
    return h;
}

// The check behind all part lookups: the handle must be registered, of the kind asked for, and
// owned by this very vessel. A thruster handle of another vessel, or a propellant handle passed as
// a thruster, gives null.
const ObjectTable::HandleInfo* ObjectTable::PartInfo(const VesselRecord& v, const void* handle,
                                                     HandleKind kind) const
{
    if (!handle) return nullptr;
    auto it = handles_.find(handle);
    if (it == handles_.end() || it->second.kind != kind || it->second.owner != &v) return nullptr;
    return &it->second;
}

PropellantRecord* ObjectTable::Propellant(const VesselRecord& v, PROPELLANT_HANDLE h) const
{
    const HandleInfo* info = PartInfo(v, h, HandleKind::Propellant);
    // The record is returned for writing although v is const here; a change through the pointer
    // changes the vessel.
    return info ? const_cast<PropellantRecord*>(&v.propellants[info->index]) : nullptr;
}

ThrusterRecord* ObjectTable::Thruster(const VesselRecord& v, THRUSTER_HANDLE h) const
{
    const HandleInfo* info = PartInfo(v, h, HandleKind::Thruster);
    return info ? const_cast<ThrusterRecord*>(&v.thrusters[info->index]) : nullptr;
}

ThrusterGroupRecord* ObjectTable::Group(const VesselRecord& v, THGROUP_HANDLE h) const
{
    const HandleInfo* info = PartInfo(v, h, HandleKind::Group);
    return info ? const_cast<ThrusterGroupRecord*>(&v.groups[info->index]) : nullptr;
}

AttachmentRecord* ObjectTable::Attachment(const VesselRecord& v, ATTACHMENTHANDLE h) const
{
    const HandleInfo* info = PartInfo(v, h, HandleKind::Attachment);
    return info ? const_cast<AttachmentRecord*>(&v.attachments[info->index]) : nullptr;
}

AnimComponentRecord* ObjectTable::Component(const VesselRecord& v, ANIMATIONCOMPONENT_HANDLE h) const
{
    const HandleInfo* info = PartInfo(v, h, HandleKind::Component);
    return info ? const_cast<AnimComponentRecord*>(&v.components[info->index]) : nullptr;
}

// Checks neither kind nor owner, and at() throws std::out_of_range for a handle that was not
// registered.
std::size_t ObjectTable::PartIndex(const void* handle) const { return handles_.at(handle).index; }

// ---------------------------------------------------------------------------
// Meshes, textures, brushes
// ---------------------------------------------------------------------------

MESHHANDLE ObjectTable::Mesh(const char* name)
{
    if (!name) return nullptr;
    // Names differing only in case share one template, which keeps the spelling of the first
    // request: "Ship" and then "ship" return the same handle, and the name stays "Ship".
    const std::string key = Lower(name);
    auto it = meshByName_.find(key);
    if (it != meshByName_.end()) return reinterpret_cast<MESHHANDLE>(it->second);
    meshes_.push_back(MeshTemplate{name});
    MeshTemplate* m = &meshes_.back();
    meshByName_[key] = m;
    Register(m, HandleKind::Mesh, nullptr, meshes_.size() - 1);
    return reinterpret_cast<MESHHANDLE>(m);
}

SURFHANDLE ObjectTable::Texture(const char* name)
{
    if (!name) return nullptr;
    const std::string key = Lower(name);
    auto it = textureByName_.find(key);
    if (it != textureByName_.end()) return reinterpret_cast<SURFHANDLE>(it->second);
    // The qualifier is needed: inside this class, plain Texture means the method.
    textures_.push_back(vhost::Texture{name});
    vhost::Texture* t = &textures_.back();
    textureByName_[key] = t;
    Register(t, HandleKind::Texture, nullptr, textures_.size() - 1);
    return reinterpret_cast<SURFHANDLE>(t);
}

const MeshTemplate* ObjectTable::MeshOf(MESHHANDLE h) const
{
    if (!h) return nullptr;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != HandleKind::Mesh) return nullptr;
    return reinterpret_cast<const MeshTemplate*>(h);
}

bool ObjectTable::IsTexture(SURFHANDLE h) const
{
    auto it = handles_.find(h);
    return h && it != handles_.end() && it->second.kind == HandleKind::Texture;
}

// Makes a new brush on every call, even for a colour already in use. Brushes are kept in
// brushIndex_, apart from handles_, so Register and Describe do not deal with them.
oapi::Brush* ObjectTable::NewBrush(DWORD colour)
{
    brushes_.emplace_back(colour);
    oapi::Brush* b = &brushes_.back();
    brushIndex_[b] = b;
    return b;
}

// Looks the pointer up without following it, and gives back the table's own non-const pointer to
// the brush.
oapi::Brush* ObjectTable::Brush(const oapi::Brush* brush) const
{
    auto it = brushIndex_.find(brush);
    return it != brushIndex_.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------
// Handles in the call log
// ---------------------------------------------------------------------------

Arg ObjectTable::Describe(const void* handle, HandleKind expected) const
{
    if (!handle) return Arg::Null();
    auto it = handles_.find(handle);
    // A handle of another kind than expected is logged as unknown, just like one never registered;
    // only null is told apart.
    if (it == handles_.end() || it->second.kind != expected) return Arg::UnknownHandle();
    // Parts are logged by their index within their vessel, so thruster 0 of two vessels reads the
    // same here; meshes, textures and objects are logged by name.
    const auto index = static_cast<long long>(it->second.index);
    switch (expected) {
    case HandleKind::Propellant: return Arg::Handle(Arg::Kind::Propellant, index);
    case HandleKind::Thruster: return Arg::Handle(Arg::Kind::Thruster, index);
    case HandleKind::Group: return Arg::Handle(Arg::Kind::Group, index);
    case HandleKind::Attachment: return Arg::Handle(Arg::Kind::Attachment, index);
    case HandleKind::Component: return Arg::Handle(Arg::Kind::Component, index);
    case HandleKind::Mesh: return Arg::Named(Arg::Kind::Mesh, static_cast<const MeshTemplate*>(handle)->name);
    case HandleKind::Texture: return Arg::Named(Arg::Kind::Texture, static_cast<const vhost::Texture*>(handle)->name);
    // The deleted flag is not tested, so a deleted vessel is still logged by its name.
    case HandleKind::Object: return Arg::Named(Arg::Kind::Object, static_cast<const ObjectRecord*>(handle)->name);
    }
    // Each case above returns; this line covers a value of expected outside them.
    return Arg::UnknownHandle();
}

Arg ObjectTable::DescribeBrush(const oapi::Brush* brush) const
{
    if (!brush) return Arg::Null();
    const oapi::Brush* known = Brush(brush);
    // Logged by colour, so two brushes of one colour look alike in the log.
    return known ? Arg::Handle(Arg::Kind::Brush, static_cast<long long>(known->Colour())) : Arg::UnknownHandle();
}

}  // namespace vhost
