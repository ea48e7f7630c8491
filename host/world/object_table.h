// object_table.h - the World's objects and their handles: vessels and
// celestial bodies (one handle space, OBJHANDLE), the parts of each vessel
// (tanks, thrusters, groups, attachment points, animation components), mesh
// templates, exhaust textures and brushes.
//
// Every handle is the address of its record, which stays where it is for the
// table's life (deleted vessels included: their handles keep their names in
// the call log and no longer work).  One registry maps each handle to its
// kind, its owning vessel and its creation index, so that finding a part by
// its handle takes constant time however many parts a vessel has; a handle
// of another kind, or of another vessel where a vessel's own part is asked
// for, is not found.
#ifndef VHOST_OBJECT_TABLE_H
#define VHOST_OBJECT_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calls/call_log.h"
#include "calls/recording_sketchpad.h"
#include "name_index.h"
#include "pointer_map.h"
#include "records.h"

namespace vhost {

class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // What a handle stands for.
    enum class HandleKind { Object, Propellant, Thruster, Group, Attachment, Component, Mesh, Texture };

    static OBJHANDLE HandleOf(const ObjectRecord& obj) { return obj.Handle(); }

    // ---- Vessels and bodies ------------------------------------------------

    // A new vessel record (not yet live, not yet findable by name).
    VesselRecord& NewVessel(const std::string& name, const std::string& className, int flightModel);
    // A new body; throws std::invalid_argument for an empty or taken name.
    Body& AddBody(const std::string& name, double radius_m, double mass_kg, const Vec3& pos_global_m, const Mat3& rot);

    // Vessels (not deleted) and bodies; null for anything else.
    ObjectRecord* Object(OBJHANDLE h) const
    {
        ObjectRecord* obj = AnyObject(h);
        if (obj && obj->kind == ObjectRecord::Kind::Vessel && static_cast<VesselRecord*>(obj)->deleted) return nullptr;
        return obj;
    }
    // A vessel that is not deleted, a live one, a body; null otherwise.
    VesselRecord* Vessel(OBJHANDLE h) const
    {
        ObjectRecord* obj = Object(h);
        return obj && obj->kind == ObjectRecord::Kind::Vessel ? static_cast<VesselRecord*>(obj) : nullptr;
    }
    VesselRecord* LiveVessel(OBJHANDLE h) const
    {
        // A live vessel is never deleted (a record is deleted once it is
        // unlinked, or instead of being made live).
        ObjectRecord* obj = AnyObject(h);
        if (!obj || obj->kind != ObjectRecord::Kind::Vessel) return nullptr;
        VesselRecord* v = static_cast<VesselRecord*>(obj);
        return v->live ? v : nullptr;
    }
    Body* BodyOf(OBJHANDLE h) const;
    // Whether h is a vessel's handle, deleted vessels included.
    bool IsVessel(OBJHANDLE h) const;
    // The record of any vessel handle, deleted ones included; null otherwise.
    VesselRecord* AnyVessel(OBJHANDLE h) const;

    // A live vessel is stepped and found by name and index; unlinking ends
    // that (the record stays).
    void MakeLive(VesselRecord& v);
    void Unlink(VesselRecord& v);
    // Live vessels in index order.
    const std::vector<VesselRecord*>& LiveVessels() const { return index_; }
    // Changes whenever a vessel is made live or unlinked: a copy of
    // LiveVessels taken at the same version is still the list.
    std::uint64_t LiveVesselsVersion() const { return liveVersion_; }
    // Live vessel, body, either, by name without regard to case; null if none.
    VesselRecord* VesselNamed(std::string_view name) const { return vesselByName_.Find(name); }
    Body* BodyNamed(std::string_view name) const { return bodyByName_.Find(name); }
    ObjectRecord* ObjectNamed(std::string_view name) const;
    // The same for a module's text (null: none).
    VesselRecord* VesselNamedText(const char* name) const { return name ? VesselNamed(name) : nullptr; }
    Body* BodyNamedText(const char* name) const { return name ? BodyNamed(name) : nullptr; }
    ObjectRecord* ObjectNamedText(const char* name) const { return name ? ObjectNamed(name) : nullptr; }
    // Changes whenever a vessel or body is named or a name removed: an
    // answer by name found under one generation holds while it is the same.
    std::uint64_t NamesGeneration() const { return vesselByName_.Generation() + bodyByName_.Generation(); }

    // ---- Parts of a vessel ---------------------------------------------------

    // Appends a part to the vessel and registers its handle.
    PROPELLANT_HANDLE AddPropellant(VesselRecord& v, const PropellantRecord& p);
    THRUSTER_HANDLE AddThruster(VesselRecord& v, const ThrusterRecord& t);
    // A group's members are v's own thrusters: null (no group) when one is not.
    THGROUP_HANDLE AddGroup(VesselRecord& v, ThrusterGroupRecord g);
    ATTACHMENTHANDLE AddAttachment(VesselRecord& v, const AttachmentRecord& a);
    ANIMATIONCOMPONENT_HANDLE AddComponent(VesselRecord& v, AnimComponentRecord c);

    // The vessel's own part of that handle, or null.
    PropellantRecord* Propellant(VesselRecord& v, PROPELLANT_HANDLE h) const
    {
        return PartOf(v, v.propellants, h, HandleKind::Propellant);
    }
    ThrusterRecord* Thruster(VesselRecord& v, THRUSTER_HANDLE h) const
    {
        return PartOf(v, v.thrusters, h, HandleKind::Thruster);
    }
    ThrusterGroupRecord* Group(VesselRecord& v, THGROUP_HANDLE h) const
    {
        return PartOf(v, v.groups, h, HandleKind::Group);
    }
    AttachmentRecord* Attachment(VesselRecord& v, ATTACHMENTHANDLE h) const
    {
        return PartOf(v, v.attachments, h, HandleKind::Attachment);
    }
    const AttachmentRecord* Attachment(const VesselRecord& v, ATTACHMENTHANDLE h) const
    {
        return PartOf(v, v.attachments, h, HandleKind::Attachment);
    }
    AnimComponentRecord* Component(VesselRecord& v, ANIMATIONCOMPONENT_HANDLE h) const
    {
        return PartOf(v, v.components, h, HandleKind::Component);
    }
    // The record of a member of a group AddGroup admitted: a thruster of the
    // group's own vessel, which stays where it is (no lookup needed).
    static ThrusterRecord& Member(THRUSTER_HANDLE th) { return *reinterpret_cast<ThrusterRecord*>(th); }
    // The creation index of a part of any vessel (for a thruster's tank).
    std::size_t PartIndex(const void* handle) const;

    // ---- Meshes, textures, brushes ----------------------------------------------

    // The template or texture of that name, made once (names without regard
    // to case); null for a null name.
    MESHHANDLE Mesh(const char* name);
    SURFHANDLE Texture(const char* name);
    // The template of a mesh handle, or null.
    const MeshTemplate* MeshOf(MESHHANDLE h) const;
    bool IsTexture(SURFHANDLE h) const;
    oapi::Brush* NewBrush(DWORD colour);
    // The brush object behind a handle (released ones included), or null.
    oapi::Brush* Brush(const oapi::Brush* brush) const;

    // ---- Handles in the call log ----------------------------------------------------

    // A handle as a tagged value, expected to be of that kind: null, its kind
    // with its index or name, or unknown.
    Arg Describe(const void* handle, HandleKind expected) const;
    // An object handle: obj("name"), null or unknown.
    Arg DescribeObject(OBJHANDLE h) const { return Describe(h, HandleKind::Object); }
    // A brush: brush(colour), null or unknown.
    Arg DescribeBrush(const oapi::Brush* brush) const;

private:
    struct HandleInfo {
        HandleKind kind;
        const VesselRecord* owner;  // per-vessel parts; null otherwise
        std::size_t index;          // the owner's creation index of that kind
    };

    void Register(const void* handle, HandleKind kind, const VesselRecord* owner, std::size_t index);
    // The record of any object handle (deleted vessels included), or null.
    ObjectRecord* AnyObject(OBJHANDLE h) const;
    // Appends a part to one of v's lists and registers its handle.
    template <typename Handle, typename Record>
    Handle AddPart(VesselRecord& v, StableList<Record>& parts, Record part, HandleKind kind);
    // The part of that kind of v behind the handle (parts: v's list of that
    // kind), or null.
    template <typename Parts>
    auto PartOf(const VesselRecord& v, Parts& parts, const void* handle, HandleKind kind) const -> decltype(&parts[0])
    {
        const auto* it = handles_.find(handle);
        if (it == handles_.end() || it->second.kind != kind || it->second.owner != &v) return nullptr;
        return &parts[it->second.index];
    }

    std::deque<VesselRecord> vessels_;  // every vessel ever made (stable storage)
    std::deque<Body> bodies_;
    std::vector<VesselRecord*> index_;  // live vessels in index order
    std::uint64_t liveVersion_ = 1;
    NameIndex<VesselRecord> vesselByName_;  // live vessels
    NameIndex<Body> bodyByName_;
    PointerMap<HandleInfo> handles_;
    std::deque<MeshTemplate> meshes_;
    std::unordered_map<std::string, MeshTemplate*> meshByName_;
    std::deque<vhost::Texture> textures_;
    std::unordered_map<std::string, vhost::Texture*> textureByName_;
    std::deque<oapi::Brush> brushes_;
    std::unordered_map<const oapi::Brush*, oapi::Brush*> brushIndex_;
};

}  // namespace vhost

#endif  // VHOST_OBJECT_TABLE_H
