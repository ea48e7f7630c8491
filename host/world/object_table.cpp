// object_table.cpp - the World's objects, their parts and their handles.
#include "object_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "input/text.h"

namespace vhost {

std::size_t VesselRecord::AttachmentIndex(bool toparent, const void* point) const
{
    std::size_t i = 0;
    for (const AttachmentRecord& a : attachments) {
        if (a.toparent != toparent) continue;
        if (&a == point) return i;
        ++i;
    }
    return kNoAttachment;
}

AttachmentRecord* VesselRecord::AttachmentOfKind(bool toparent, std::size_t i)
{
    for (AttachmentRecord& a : attachments) {
        if (a.toparent == toparent && i-- == 0) return &a;
    }
    return nullptr;
}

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
    v.handle_ = reinterpret_cast<OBJHANDLE>(&v);
    v.index_ = vessels_.size() - 1;
    Register(v.handle_, HandleKind::Object, nullptr, v.index_);
    return v;
}

Body& ObjectTable::AddBody(const std::string& name, double radius_m, double mass_kg, const Vec3& pos_global_m,
                           const Mat3& rot)
{
    if (name.empty() || bodyByName_.Find(name)) throw std::invalid_argument("body name empty or taken: " + name);
    bodies_.emplace_back();
    Body& b = bodies_.back();
    b.name = name;
    b.radius_m = radius_m;
    b.mass_kg = mass_kg;
    b.pos_global_m = pos_global_m;
    b.rot = rot;
    b.handle_ = reinterpret_cast<OBJHANDLE>(&b);
    b.index_ = bodies_.size() - 1;
    Register(b.handle_, HandleKind::Object, nullptr, b.index_);
    bodyByName_.Set(name, &b);
    return b;
}

ObjectRecord* ObjectTable::AnyObject(OBJHANDLE h) const
{
    const auto* it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != HandleKind::Object) return nullptr;
    return reinterpret_cast<ObjectRecord*>(h);
}

Body* ObjectTable::BodyOf(OBJHANDLE h) const
{
    ObjectRecord* obj = Object(h);
    return obj && obj->kind == ObjectRecord::Kind::Body ? static_cast<Body*>(obj) : nullptr;
}

bool ObjectTable::IsVessel(OBJHANDLE h) const { return AnyVessel(h) != nullptr; }

VesselRecord* ObjectTable::AnyVessel(OBJHANDLE h) const
{
    ObjectRecord* obj = AnyObject(h);
    return obj && obj->kind == ObjectRecord::Kind::Vessel ? static_cast<VesselRecord*>(obj) : nullptr;
}

void ObjectTable::MakeLive(VesselRecord& v)
{
    v.live = true;
    index_.push_back(&v);
    ++liveVersion_;
    vesselByName_.Set(v.name, &v);
}

void ObjectTable::Unlink(VesselRecord& v)
{
    if (!v.live) return;
    vesselByName_.Erase(v.name, &v);
    v.live = false;
    index_.erase(std::find(index_.begin(), index_.end(), &v));
    ++liveVersion_;
}

ObjectRecord* ObjectTable::ObjectNamed(std::string_view name) const
{
    if (VesselRecord* v = VesselNamed(name)) return v;
    return BodyNamed(name);
}

// ---------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------

template <typename Handle, typename Record>
Handle ObjectTable::AddPart(VesselRecord& v, StableList<Record>& parts, Record part, HandleKind kind)
{
    parts.push_back(std::move(part));
    auto* h = reinterpret_cast<Handle>(&parts.back());
    Register(h, kind, &v, parts.size() - 1);
    return h;
}

PROPELLANT_HANDLE ObjectTable::AddPropellant(VesselRecord& v, const PropellantRecord& p)
{
    return AddPart<PROPELLANT_HANDLE>(v, v.propellants, p, HandleKind::Propellant);
}

THRUSTER_HANDLE ObjectTable::AddThruster(VesselRecord& v, const ThrusterRecord& t)
{
    v.NoteThrusterAdded();
    return AddPart<THRUSTER_HANDLE>(v, v.thrusters, t, HandleKind::Thruster);
}

THGROUP_HANDLE ObjectTable::AddGroup(VesselRecord& v, ThrusterGroupRecord g)
{
    for (THRUSTER_HANDLE th : g.members) {
        if (!Thruster(v, th)) return nullptr;
    }
    return AddPart<THGROUP_HANDLE>(v, v.groups, std::move(g), HandleKind::Group);
}

ATTACHMENTHANDLE ObjectTable::AddAttachment(VesselRecord& v, const AttachmentRecord& a)
{
    return AddPart<ATTACHMENTHANDLE>(v, v.attachments, a, HandleKind::Attachment);
}

ANIMATIONCOMPONENT_HANDLE ObjectTable::AddComponent(VesselRecord& v, AnimComponentRecord c)
{
    return AddPart<ANIMATIONCOMPONENT_HANDLE>(v, v.components, std::move(c), HandleKind::Component);
}

std::size_t ObjectTable::PartIndex(const void* handle) const { return handles_.at(handle).index; }

// ---------------------------------------------------------------------------
// Meshes, textures, brushes
// ---------------------------------------------------------------------------

MESHHANDLE ObjectTable::Mesh(const char* name)
{
    if (!name) return nullptr;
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

oapi::Brush* ObjectTable::NewBrush(DWORD colour)
{
    brushes_.emplace_back(colour);
    oapi::Brush* b = &brushes_.back();
    brushIndex_[b] = b;
    return b;
}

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
    if (it == handles_.end() || it->second.kind != expected) return Arg::UnknownHandle();
    const auto index = static_cast<long long>(it->second.index);
    switch (expected) {
    case HandleKind::Propellant:
        return Arg::Handle(Arg::Kind::Propellant, index);
    case HandleKind::Thruster:
        return Arg::Handle(Arg::Kind::Thruster, index);
    case HandleKind::Group:
        return Arg::Handle(Arg::Kind::Group, index);
    case HandleKind::Attachment:
        return Arg::Handle(Arg::Kind::Attachment, index);
    case HandleKind::Component:
        return Arg::Handle(Arg::Kind::Component, index);
    case HandleKind::Mesh:
        return Arg::Named(Arg::Kind::Mesh, static_cast<const MeshTemplate*>(handle)->name);
    case HandleKind::Texture:
        return Arg::Named(Arg::Kind::Texture, static_cast<const vhost::Texture*>(handle)->name);
    case HandleKind::Object:
        return Arg::Named(Arg::Kind::Object, static_cast<const ObjectRecord*>(handle)->name);
    }
    return Arg::UnknownHandle();
}

Arg ObjectTable::DescribeBrush(const oapi::Brush* brush) const
{
    if (!brush) return Arg::Null();
    const oapi::Brush* known = Brush(brush);
    return known ? Arg::Handle(Arg::Kind::Brush, static_cast<long long>(known->Colour())) : Arg::UnknownHandle();
}

}  // namespace vhost
