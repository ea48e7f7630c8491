// object_table.h - the World's objects and their handles: vessels and
// celestial bodies (one handle space, OBJHANDLE), the parts of each vessel
// (tanks, thrusters, groups, attachment points, animation components), mesh
// templates, exhaust textures and brushes.
//
// Every handle is the address of its record, which stays where it is for the
// table's life (deleted vessels included: their handles keep their names in
// the call log and no longer work).  One registry maps each handle to its
// kind, its owning vessel and its creation index, so that finding a part by
// its handle takes constant time however many parts a vessel has (a short
// list of a vessel's parts is searched by address instead, which is
// cheaper); a handle of another kind, or of another vessel where a vessel's
// own part is asked for, is not found.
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

    static OBJHANDLE HandleOf(const ObjectRecord& obj)
    {
        return reinterpret_cast<OBJHANDLE>(const_cast<ObjectRecord*>(&obj));
    }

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
    // The record of an object handle found lately (AnyObject's recent
    // slots: deleted vessels included), null for any other: an inline path
    // that answers the usual handles with no lookup (null gives null).
    ObjectRecord* RecentObject(OBJHANDLE h) const
    {
        const std::array<OBJHANDLE, 2>& recent = recentObjects_[RecentSlot(h)];
        return h == recent[0] || h == recent[1] ? reinterpret_cast<ObjectRecord*>(h) : nullptr;
    }
    // Whether h is a vessel's handle, deleted vessels included.
    bool IsVessel(OBJHANDLE h) const;
    // The record of any vessel handle, deleted ones included; null otherwise.
    VesselRecord* AnyVessel(OBJHANDLE h) const;
    // The body a vessel's position refers to, or null: the one kept with the
    // vessel while its reference handle is the one it was found for (a body
    // stays for the table's life), otherwise looked up and kept.
    const Body* ReferenceBody(const VesselRecord& v) const
    {
        return v.surfaceRef == v.refBodyOf && v.refBody ? v.refBody : FindReferenceBody(v);
    }

    // A live vessel is stepped and found by name and index; unlinking ends
    // that (the record stays).  Unlinking takes constant time: the index
    // list drops the unlinked vessels the next time it is read, so that
    // removing every vessel takes time in proportion to their number.
    void MakeLive(VesselRecord& v);
    void Unlink(VesselRecord& v);
    // Live vessels in index order.
    const std::vector<VesselRecord*>& LiveVessels() const
    {
        if (unlinked_) DropUnlinked();
        return index_;
    }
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

    // ---- Parts of a vessel ---------------------------------------------------

    // Appends a part to the vessel and registers its handle.
    PROPELLANT_HANDLE AddPropellant(VesselRecord& v, const PropellantRecord& p);
    THRUSTER_HANDLE AddThruster(VesselRecord& v, const ThrusterRecord& t);
    // A group's members are v's own thrusters: null (no group) when one is not.
    THGROUP_HANDLE AddGroup(VesselRecord& v, ThrusterGroupRecord g);
    ATTACHMENTHANDLE AddAttachment(VesselRecord& v, const AttachmentRecord& a);
    ANIMATIONCOMPONENT_HANDLE AddComponent(VesselRecord& v, AnimComponentRecord c);

    // The vessel's own part of that handle, or null.
    PropellantRecord* Propellant(const VesselRecord& v, PROPELLANT_HANDLE h) const
    {
        return FindPart(v, v.propellants, h, HandleKind::Propellant);
    }
    ThrusterRecord* Thruster(const VesselRecord& v, THRUSTER_HANDLE h) const
    {
        return FindPart(v, v.thrusters, h, HandleKind::Thruster);
    }
    ThrusterGroupRecord* Group(const VesselRecord& v, THGROUP_HANDLE h) const
    {
        return FindPart(v, v.groups, h, HandleKind::Group);
    }
    AttachmentRecord* Attachment(const VesselRecord& v, ATTACHMENTHANDLE h) const
    {
        return FindPart(v, v.attachments, h, HandleKind::Attachment);
    }
    AnimComponentRecord* Component(const VesselRecord& v, ANIMATIONCOMPONENT_HANDLE h) const
    {
        return FindPart(v, v.components, h, HandleKind::Component);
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
    // The handles found recently are kept in pairs of slots by address (the
    // one found last first): a handle once registered as an object's stays
    // one for the table's life, and a module's step names the same few
    // objects again and again.  Three of them sharing a pair would push one
    // another out every step; among 128 pairs that is rare (among 32, three
    // of the mission's did in some builds, the addresses being the heap's).
    ObjectRecord* AnyObject(OBJHANDLE h) const
    {
        if (!h) return nullptr;
        const std::array<OBJHANDLE, 2>& recent = recentObjects_[RecentSlot(h)];
        if (h == recent[0] || h == recent[1]) return reinterpret_cast<ObjectRecord*>(h);
        return RegisteredObject(h);
    }
    static std::size_t RecentSlot(OBJHANDLE h)
    {
        const auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> (64 - kRecentPairsLog2));
    }
    // AnyObject for a handle not found lately: looked up in the registry
    // and kept among the recent ones when it is an object's (out of line,
    // so that the callers' usual path keeps nothing across a call).
    ObjectRecord* RegisteredObject(OBJHANDLE h) const;
    bool IsObjectHandle(OBJHANDLE h) const;
    // ReferenceBody's lookup, keeping what it finds with the vessel.
    const Body* FindReferenceBody(const VesselRecord& v) const;
    void DropUnlinked() const;
    // Appends a part to one of v's lists and registers its handle.
    template <typename Handle, typename Record>
    Handle AddPart(VesselRecord& v, StableList<Record>& parts, Record part, HandleKind kind);
    // The part of that kind of v behind the handle, or null: the handle is
    // compared with the addresses of v's parts of that kind while they are
    // few (never read), looked up in the registry otherwise.
    template <typename Record>
    Record* FindPart(const VesselRecord& v, const StableList<Record>& parts, const void* handle, HandleKind kind) const
    {
        // The registry holds a part of v of that kind exactly for the
        // elements of parts, so that a short list is searched instead (no
        // element is at null).
        constexpr std::size_t kScanned = 8;
        if (parts.size() <= kScanned) return parts.ElementAt(handle);
        if (!handle) return nullptr;
        return const_cast<Record*>(RegisteredPart(v, parts, handle, kind));
    }
    // FindPart's lookup in the registry.
    template <typename Record>
    const Record* RegisteredPart(const VesselRecord& v, const StableList<Record>& parts, const void* handle,
                                 HandleKind kind) const
    {
        const auto* it = handles_.find(handle);
        if (it == handles_.end() || it->second.kind != kind || it->second.owner != &v) return nullptr;
        return &parts[it->second.index];
    }

    std::deque<VesselRecord> vessels_;  // every vessel ever made (stable storage)
    std::deque<Body> bodies_;
    // Live vessels in index order, and unlinked ones not yet dropped.
    mutable std::vector<VesselRecord*> index_;
    mutable std::size_t unlinked_ = 0;
    std::uint64_t liveVersion_ = 1;
    NameIndex<VesselRecord> vesselByName_;  // live vessels
    NameIndex<Body> bodyByName_;
    PointerMap<HandleInfo> handles_;
    static constexpr int kRecentPairsLog2 = 7;
    // The object handles AnyObject found lately.
    mutable std::array<std::array<OBJHANDLE, 2>, std::size_t{1} << kRecentPairsLog2> recentObjects_{};
    std::deque<MeshTemplate> meshes_;
    std::unordered_map<std::string, MeshTemplate*> meshByName_;
    std::deque<vhost::Texture> textures_;
    std::unordered_map<std::string, vhost::Texture*> textureByName_;
    std::deque<oapi::Brush> brushes_;
    std::unordered_map<const oapi::Brush*, oapi::Brush*> brushIndex_;
};

}  // namespace vhost

#endif  // VHOST_OBJECT_TABLE_H
