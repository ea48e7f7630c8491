// world.cpp - the World's objects, handles, call log, vessel lifecycle and
// driving calls, vessel classes and module loading, and the oapi calls for
// vessels, time, view and the library.
#include "world.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "module_library.h"
#include "world_internal.h"
#include "text.h"

namespace vhost {

namespace {

// Rounds of creations and deletions carried out at the end of one driving
// call; a module that creates a vessel from every new vessel's set-up keeps
// the rest queued for the next call instead of looping for ever.
constexpr int kMaxPendingRounds = 64;

#if defined(_WIN32)
constexpr const char* kModuleExtension = ".dll";
#else
constexpr const char* kModuleExtension = ".so";
#endif

// A class name that names one file in the module folder: not empty, no path
// separators, no drive, not "." or "..".
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // A null character would end the path early once it is handed to the system as a C string.
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

// Only addresses are compared and the handle is never dereferenced, so a stale or foreign pointer
// simply gives null. This relies on the deque leaving its elements in place while new ones are
// added at the end.
template <typename T>
T* FindByAddress(std::deque<T>& items, const void* handle)
{
    for (T& item : items) {
        if (static_cast<const void*>(&item) == handle) return &item;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// VesselRecord parts by handle
// ---------------------------------------------------------------------------

ThrusterRecord* VesselRecord::Thruster(THRUSTER_HANDLE h) { return h ? FindByAddress(thrusters, h) : nullptr; }

PropellantRecord* VesselRecord::Propellant(PROPELLANT_HANDLE h)
{
    return h ? FindByAddress(propellants, h) : nullptr;
}

ThrusterGroupRecord* VesselRecord::Group(THGROUP_HANDLE h) { return h ? FindByAddress(groups, h) : nullptr; }

AttachmentRecord* VesselRecord::Attachment(ATTACHMENTHANDLE h) { return h ? FindByAddress(attachments, h) : nullptr; }

AnimComponentRecord* VesselRecord::Component(ANIMATIONCOMPONENT_HANDLE h)
{
    return h ? FindByAddress(components, h) : nullptr;
}

// The result follows the order in which the points were made, and a place in it is a point's
// number among those of its kind. The handles are the addresses of the records.
std::vector<ATTACHMENTHANDLE> VesselRecord::AttachmentsOfKind(bool toparent)
{
    std::vector<ATTACHMENTHANDLE> out;
    for (AttachmentRecord& a : attachments) {
        if (a.toparent == toparent) out.push_back(reinterpret_cast<ATTACHMENTHANDLE>(&a));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

World::World(std::string rootDir) : root_(std::move(rootDir))
{
    while (root_.size() > 1 && (root_.back() == '/' || root_.back() == '\\')) root_.pop_back();
    // From here on InstalledHost() gives this World, which the destructor checks before it clears
    // the entry.
    InstallHost(this);
}

World::~World()
{
    // Vessels and modules are taken down while the host is still installed, because their exit
    // code may call it. The entry is then cleared only if no other World has taken it over.
    Shutdown();
    if (InstalledHost() == this) InstallHost(nullptr);
}

void World::Shutdown()
{
    // Every vessel goes back to its module, then the modules are unloaded;
    // nothing queued is carried out any more.
    ++driveDepth_;
    // RemoveVessel erases from index_, so the loop walks a copy.
    const std::vector<VesselRecord*> live = index_;
    for (VesselRecord* v : live) RemoveVessel(*v);
    // A queued vessel has no instance to hand back yet; marking its record deleted makes handles
    // already given out resolve to null.
    for (PendingCreation& p : pendingCreate_) p.record->deleted = true;
    pendingCreate_.clear();
    pendingDelete_.clear();
    files_.clear();
    // Modules are told to exit in the reverse order of loading, and all of them while every
    // library is still open.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        ModuleLibrary& lib = **it;
        if (log_.Recording()) LogCallback(nullptr, "ExitModule", {"ptr"});
        lib.exitModule(lib.Handle());
    }
    // The class entries hold function pointers into the libraries and moduleByPath_ holds plain
    // pointers to them, so both go before modules_, which owns the libraries.
    vesselClass_.clear();
    moduleByPath_.clear();
    modules_.clear();
    --driveDepth_;
}

// ---------------------------------------------------------------------------
// Handles and lookups
// ---------------------------------------------------------------------------

OBJHANDLE World::HandleOf(const ObjectRecord& obj)
{
    // A handle is the address of the ObjectRecord part. Code that reads one back must cast to
    // ObjectRecord first and from there to VesselRecord or Body.
    return reinterpret_cast<OBJHANDLE>(const_cast<ObjectRecord*>(&obj));
}

// Enters the handle in the one table that says what kind of thing an address is. The index becomes
// the number in the log text, such as th0.
void World::Register(const void* handle, HandleKind kind, VesselRecord* owner, std::size_t index)
{
    handles_[handle] = HandleInfo{kind, owner, index};
}

// The table is asked before the handle is dereferenced, so an arbitrary pointer gives null. A
// deleted vessel gives null too, although its record still exists; a vessel waiting to be created
// is found.
ObjectRecord* World::ObjectOf(OBJHANDLE h) const
{
    if (!h) return nullptr;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != HandleKind::Object) return nullptr;
    ObjectRecord* obj = reinterpret_cast<ObjectRecord*>(h);
    if (obj->kind == ObjectRecord::Kind::Vessel && static_cast<VesselRecord*>(obj)->deleted) return nullptr;
    return obj;
}

VesselRecord* World::VesselOf(OBJHANDLE h) const
{
    ObjectRecord* obj = ObjectOf(h);
    return obj && obj->kind == ObjectRecord::Kind::Vessel ? static_cast<VesselRecord*>(obj) : nullptr;
}

// Stricter than VesselOf: a vessel queued by oapiCreateVesselEx has a record but is not live until
// ApplyPending has made its instance. Callers that use v->instance go through here.
VesselRecord* World::LiveVessel(OBJHANDLE h) const
{
    VesselRecord* v = VesselOf(h);
    return v && v->live ? v : nullptr;
}

// Does not look at the deleted flag, so it stays true for a vessel that is gone. Record and
// LogHost rely on this to reach the record and name of a deleted vessel.
bool World::IsVessel(OBJHANDLE h) const
{
    auto it = handles_.find(h);
    return h && it != handles_.end() && it->second.kind == HandleKind::Object &&
           reinterpret_cast<ObjectRecord*>(h)->kind == ObjectRecord::Kind::Vessel;
}

bool World::IsLiveVessel(OBJHANDLE h) const { return LiveVessel(h) != nullptr; }

VESSEL* World::Instance(OBJHANDLE vessel)
{
    VesselRecord* v = LiveVessel(vessel);
    return v ? v->instance : nullptr;
}

// Unlike the lookups that return null, this throws for a handle that is not a vessel's, and it
// also gives the records of deleted and waiting vessels.
VesselRecord& World::Record(OBJHANDLE vessel)
{
    if (!IsVessel(vessel)) throw std::invalid_argument("not a vessel handle");
    return *static_cast<VesselRecord*>(reinterpret_cast<ObjectRecord*>(vessel));
}

Body& World::BodyRecord(OBJHANDLE body)
{
    ObjectRecord* obj = ObjectOf(body);
    if (!obj || obj->kind != ObjectRecord::Kind::Body) throw std::invalid_argument("not a body handle");
    return *static_cast<Body*>(obj);
}

std::vector<OBJHANDLE> World::Vessels() const
{
    std::vector<OBJHANDLE> out;
    out.reserve(index_.size());
    for (VesselRecord* v : index_) out.push_back(HandleOf(*v));
    return out;
}

Body& World::AddBody(const std::string& name, double radius_m, double mass_kg, const VECTOR3& pos_global_m,
                     const Mat3& rot)
{
    const std::string key = Lower(name);
    // Names are unique among bodies without regard to case: after "Earth", "EARTH" is refused.
    // Vessel names are not checked here.
    if (name.empty() || bodyByName_.count(key)) throw std::invalid_argument("body name empty or taken: " + name);
    bodies_.emplace_back();
    Body& b = bodies_.back();
    b.name = name;
    b.radius_m = radius_m;
    b.mass_kg = mass_kg;
    b.pos_global_m = pos_global_m;
    b.rot = rot;
    // The address of the new element becomes its handle and is kept in bodyByName_ too, so bodies_
    // must never move or erase its elements.
    Register(HandleOf(b), HandleKind::Object, nullptr, bodies_.size() - 1);
    bodyByName_[key] = &b;
    return b;
}

// Gives the log a text that does not depend on memory addresses, so it can be compared between
// runs. Thruster 0 becomes "th0"; a handle of another kind than expected becomes "unknown" and is
// not read.
std::string World::HandleText(const void* handle, HandleKind expected) const
{
    if (!handle) return "null";
    auto it = handles_.find(handle);
    if (it == handles_.end() || it->second.kind != expected) return "unknown";
    const std::string n = logfmt::Int(static_cast<long long>(it->second.index));
    switch (expected) {
    case HandleKind::Propellant: return "ph" + n;
    case HandleKind::Thruster: return "th" + n;
    case HandleKind::Group: return "thg" + n;
    case HandleKind::Attachment: return "at" + n;
    case HandleKind::Component: return "ac" + n;
    case HandleKind::Mesh: return "mesh(\"" + static_cast<const MeshTemplate*>(handle)->name + "\")";
    case HandleKind::Texture: return "tex(\"" + static_cast<const Texture*>(handle)->name + "\")";
    case HandleKind::Object: return "obj(\"" + static_cast<const ObjectRecord*>(handle)->name + "\")";
    }
    return "unknown";
}

std::string World::ObjText(OBJHANDLE h) const { return HandleText(h, HandleKind::Object); }

// ---------------------------------------------------------------------------
// Call log
// ---------------------------------------------------------------------------

VesselRecord* World::CurrentVessel() const { return callbackStack_.empty() ? nullptr : callbackStack_.back(); }

std::string World::CurrentVesselName() const
{
    const VesselRecord* v = CurrentVessel();
    return v ? v->name : std::string();
}

// A handle that is no vessel's is logged under "?", so the call still shows up in the log.
void World::LogHost(OBJHANDLE vessel, const char* name, std::vector<std::string> args)
{
    std::string who = "?";
    if (IsVessel(vessel)) who = reinterpret_cast<ObjectRecord*>(vessel)->name;
    log_.Add(Call{Call::HostCall, std::move(who), name, std::move(args)});
}

void World::LogOapi(const char* name, std::vector<std::string> args)
{
    log_.Add(Call{Call::HostCall, CurrentVesselName(), name, std::move(args)});
}

// Without a vessel, as for InitModule and ExitModule, the entry goes under the vessel whose
// callback is running, or under an empty name when none is.
void World::LogCallback(const VesselRecord* vessel, const char* name, std::vector<std::string> args)
{
    log_.Add(Call{Call::Callback, vessel ? vessel->name : CurrentVesselName(), name, std::move(args)});
}

// A null obj stores the value for any object; a second call with the same getter and object
// replaces the first value.
void World::OverrideGetter(const std::string& getter, double value, OBJHANDLE obj)
{
    overrides_[{getter, static_cast<const void*>(obj)}] = value;
}

bool World::Overridden(const char* getter, OBJHANDLE obj, double& value) const
{
    if (overrides_.empty()) return false;
    // The entry for this very object is tried first, then the one stored for null. With 5 set for
    // null and 7 for a vessel, that vessel reads 7 and the others 5. value is written only when
    // the result is true.
    auto it = overrides_.find({getter, static_cast<const void*>(obj)});
    if (it == overrides_.end()) it = overrides_.find({getter, nullptr});
    if (it == overrides_.end()) return false;
    value = it->second;
    return true;
}

// ---------------------------------------------------------------------------
// Vessel classes and modules
// ---------------------------------------------------------------------------

void World::RegisterClass(const std::string& className, OvcInitFn init, OvcExitFn exit)
{
    // Registering a name again replaces the entry for later vessels; those already made keep the
    // copy in vesselClass_.
    registered_[Lower(className)] = ClassEntry{init, exit};
}

namespace {

// The file in dir whose name is wanted without regard to case; "" if none.
// Several such files (on a case-sensitive file system): the first in
// byte order, the same choice on every run.
std::string FindFileNoCase(const std::filesystem::path& dir, const std::string& wanted)
{
    namespace fs = std::filesystem;
    // With an error code instead of exceptions, a folder that does not exist just yields no
    // matches.
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (EqualNoCase(file, wanted) && it->is_regular_file(ec)) matches.push_back(it->path().string());
    }
    if (matches.empty()) return std::string();
    // Directory iteration has no fixed order, so sorting is what makes the choice repeatable.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// The value of item "Module = <name>" (item name without regard to case) of
// a class configuration file; false when the file has no such item.
bool ReadModuleItem(const std::string& path, std::string& module)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        // Lines without '=' or with another item name are passed over, and the first Module item
        // wins. An empty value still counts as found; ResolveClass then refuses it as not a plain
        // name.
        if (eq == std::string::npos || !EqualNoCase(Trim(line.substr(0, eq)), "Module")) continue;
        module = Trim(line.substr(eq + 1));
        return true;
    }
    return false;
}

}  // namespace

std::string World::FindModuleFile(const std::string& moduleName) const
{
    // The name is checked before it is joined to the path, so the search cannot leave the Modules
    // folder.
    if (!IsPlainName(moduleName)) return std::string();
    return FindFileNoCase(std::filesystem::path(root_) / "Modules", moduleName + kModuleExtension);
}

std::string World::FindClassConfig(const std::string& className) const
{
    if (!IsPlainName(className)) return std::string();
    return FindFileNoCase(std::filesystem::path(root_) / "Config" / "Vessels", className + ".cfg");
}

// Finds the functions that make and destroy instances of a class, loading its module if need be.
// Linked-in classes come first, then the module named by the class configuration, then a module
// with the class's own name. On false, lastError_ holds the reason and entry is untouched.
bool World::ResolveClass(const std::string& className, ClassEntry& entry)
{
    auto reg = registered_.find(Lower(className));
    if (reg != registered_.end()) {
        entry = reg->second;
        return true;
    }
    if (!IsPlainName(className)) {
        lastError_ = "class name \"" + className + "\" is not a plain name (no path separators, drive or \"..\")";
        return false;
    }
    std::string moduleName = className;
    const std::string cfg = FindClassConfig(className);
    std::string named;
    if (!cfg.empty() && ReadModuleItem(cfg, named)) {
        // The module name comes from a file, so it has to pass the same test as the class name
        // did.
        if (!IsPlainName(named)) {
            lastError_ = cfg + ": module name \"" + named + "\" of class \"" + className +
                         "\" is not a plain name (no path separators, drive or \"..\")";
            return false;
        }
        moduleName = named;
    }
    const std::string path = FindModuleFile(moduleName);
    if (path.empty()) {
        lastError_ = "no module \"" + moduleName + "\" for class \"" + className + "\" in " + root_ + "/Modules" +
                     (moduleName != className ? " (named by " + cfg + ")" : std::string());
        return false;
    }
    // Libraries are kept by path, so two classes whose configurations name one module share it,
    // and InitModule runs once.
    auto known = moduleByPath_.find(path);
    ModuleLibrary* lib = known != moduleByPath_.end() ? known->second : nullptr;
    if (!lib) {
        std::string error;
        std::unique_ptr<ModuleLibrary> opened = ModuleLibrary::Open(path, error);
        if (!opened) {
            lastError_ = error;
            return false;
        }
        lib = opened.get();
        // The library is entered in both lists before initModule runs, so a call from there that
        // leads back to this class finds it loaded. lib stays valid as modules_ grows, since the
        // vector moves the owning pointers and not the libraries.
        modules_.push_back(std::move(opened));
        moduleByPath_[path] = lib;
        if (log_.Recording()) LogCallback(nullptr, "InitModule", {"ptr"});
        lib->initModule(lib->Handle());
    }
    entry = ClassEntry{lib->ovcInit, lib->ovcExit};
    return true;
}

// ---------------------------------------------------------------------------
// Vessel lifecycle
// ---------------------------------------------------------------------------

bool World::NameTaken(const std::string& name) const
{
    // Names are compared in lower case. vesselByName_ knows only live vessels, so creations still
    // in the queue are searched as well; a dropped one no longer holds its name.
    const std::string key = Lower(name);
    if (vesselByName_.count(key)) return true;
    for (const PendingCreation& p : pendingCreate_) {
        if (!p.record->deleted && Lower(p.record->name) == key) return true;
    }
    return false;
}

// The handle is registered at once, before there is an instance, so that a queued creation can
// already return it. The record stays in vessels_ after deletion, which keeps old handles from
// pointing at freed memory.
VesselRecord* World::NewVesselRecord(const std::string& name, const std::string& className)
{
    vessels_.emplace_back();
    VesselRecord& v = vessels_.back();
    v.name = name;
    v.className = className;
    v.flightModel = flightModel_;
    Register(HandleOf(v), HandleKind::Object, nullptr, vessels_.size() - 1);
    return &v;
}

// Calls the class's init function, the module's own code, with the new handle. The vessel is not
// yet live at that point, so lookups by name or index do not find it.
bool World::InstantiateVessel(VesselRecord& v)
{
    const ClassEntry entry = vesselClass_[&v];
    const OBJHANDLE h = HandleOf(v);
    if (entry.init) {
        // The callback is logged before it runs, so the calls it makes come after its own entry.
        if (log_.Recording()) LogCallback(&v, "ovcInit", {ObjText(h), logfmt::Int(v.flightModel)});
        CallbackScope scope(*this, &v);
        v.instance = entry.init(h, v.flightModel);
    }
    if (!v.instance) {
        lastError_ = "ovcInit of class \"" + v.className + "\" gave no instance";
        // Also reached when the class has no init function. The record remains, but its handle now
        // resolves to null and its name is free, as it never entered vesselByName_.
        v.deleted = true;
        return false;
    }
    return true;
}

// Runs before SetUpVessel, so the vessel's own callbacks can already find it by handle, name and
// index. Appending keeps index_ in the order in which vessels went live.
void World::MakeLive(VesselRecord& v)
{
    v.live = true;
    index_.push_back(&v);
    vesselByName_[Lower(v.name)] = &v;
}

// Brings a live vessel through its set-up: class caps first, then the requested status or the
// scenario lines, clbkPostCreation last. Class caps must come first because they make the tanks
// and thrusters that the later steps fill.
void World::SetUpVessel(VesselRecord& v, const std::vector<std::string>* lines, const PendingCreation* pending)
{
    VESSELSTATUS2 requested{};
    if (pending && pending->hasStatus) {
        requested = pending->status;
        // The pointers lead into the arrays held by pending, so pending has to outlive this call;
        // ApplyPending keeps it in a local list.
        requested.fuel = const_cast<VESSELSTATUS2_FUELSPEC*>(pending->fuel.data());
        requested.nfuel = static_cast<DWORD>(pending->fuel.size());
        requested.thruster = const_cast<VESSELSTATUS2_THRUSTSPEC*>(pending->thrust.data());
        requested.nthruster = static_cast<DWORD>(pending->thrust.size());
    }
    if (v.instance->Version() < 2) {
        // A plain VESSEL has no callbacks.
        if (pending && pending->hasStatus) ApplyStatus(v, requested, true);
        return;
    }
    VESSEL2* inst = static_cast<VESSEL2*>(v.instance);
    if (log_.Recording()) LogCallback(&v, "clbkSetClassCaps", {"null"});
    {
        CallbackScope scope(*this, &v);
        inst->clbkSetClassCaps(nullptr);
    }
    // For a creation with a status this is the second ApplyStatus. The first, in
    // oapiCreateVesselEx, passed false because there were no tanks or thrusters yet.
    if (pending && pending->hasStatus) ApplyStatus(v, requested, true);
    if (lines) {
        FILEHANDLE scn = NewScenarioStream(*lines, false);
        VESSELSTATUS2 status{};
        status.version = 2;
        // The status handed to clbkLoadStateEx starts from the vessel's state after class set-up,
        // so what the lines do not mention keeps that state.
        FillStatus(v, status);
        if (log_.Recording()) LogCallback(&v, "clbkLoadStateEx", {"file"});
        {
            CallbackScope scope(*this, &v);
            inst->clbkLoadStateEx(scn, &status);
        }
        CloseStream(scn);
        // The lines said Landed but gave no POS. The surface position is then taken from the
        // vessel's position, unless it hangs on a parent, which decides its place.
        if (v.status == 1 && !v.surfaceGiven && !ParentPoint(v)) TakeSurfaceFromPosition(v);
    }
    if (log_.Recording()) LogCallback(&v, "clbkPostCreation", {});
    CallbackScope scope(*this, &v);
    inst->clbkPostCreation();
}

// Undoes MakeLive and hands the instance back to its module. The exit function runs first, while
// the vessel is still live and attached, so a destructor that calls the host still finds it.
void World::RemoveVessel(VesselRecord& v)
{
    if (v.instance) {
        const ClassEntry entry = vesselClass_[&v];
        if (log_.Recording()) LogCallback(&v, "ovcExit", {});
        CallbackScope scope(*this, &v);
        if (entry.exit) entry.exit(v.instance);
        v.instance = nullptr;
    }
    // Links are undone from this side whichever end the vessel held, so no other vessel stays
    // attached to a deleted one.
    for (AttachmentRecord& a : v.attachments) {
        if (a.attached) Detach(a);
    }
    index_.erase(std::remove(index_.begin(), index_.end(), &v), index_.end());
    auto named = vesselByName_.find(Lower(v.name));
    // The name is released only if it still leads to this very vessel.
    if (named != vesselByName_.end() && named->second == &v) vesselByName_.erase(named);
    // A vessel destroyed directly may also have a deletion queued; taking it out keeps it from
    // being removed twice.
    pendingDelete_.erase(std::remove(pendingDelete_.begin(), pendingDelete_.end(), &v), pendingDelete_.end());
    v.live = false;
    v.deletePending = false;
    v.deleted = true;
}

// Carries out queued creations and deletions in rounds. If the set-up of a vessel made in round 1
// asks for another vessel, that one is made in round 2, and so on up to the limit.
void World::ApplyPending()
{
    ++driveDepth_;  // requests made from here on wait for the next round
    for (int round = 0; round < kMaxPendingRounds && (!pendingCreate_.empty() || !pendingDelete_.empty());
         ++round) {
        // The queues are moved out before the loops because callbacks add to them meanwhile. A
        // moved-from vector has no specified content, hence the clear.
        std::vector<PendingCreation> creations = std::move(pendingCreate_);
        pendingCreate_.clear();
        std::vector<VesselRecord*> deletions = std::move(pendingDelete_);
        pendingDelete_.clear();
        for (PendingCreation& p : creations) {
            VesselRecord& v = *p.record;
            // A creation may have been dropped by DestroyVessel while it waited. One whose init
            // fails is skipped and the rest go on.
            if (v.deleted || !InstantiateVessel(v)) continue;
            MakeLive(v);
            SetUpVessel(v, nullptr, &p);
        }
        // Deletions follow the creations of the same round, so a new vessel's set-up can still see
        // a vessel about to go. The check is needed because a callback in this round may have
        // removed it already.
        for (VesselRecord* v : deletions) {
            if (!v->deleted) RemoveVessel(*v);
        }
    }
    --driveDepth_;
}

// ---------------------------------------------------------------------------
// Driving vessels
// ---------------------------------------------------------------------------

OBJHANDLE World::CreateVessel(const std::string& name, const std::string& className)
{
    return MakeVessel(name, className, nullptr);
}

OBJHANDLE World::LoadVessel(const std::string& name, const std::string& className, std::vector<std::string> lines)
{
    return MakeVessel(name, className, &lines);
}

// Makes the vessel during the call itself instead of queueing it, so the caller gets a handle
// whose callbacks have run. lines is null for a new vessel and the scenario text for a loaded one;
// null comes back with the reason in lastError_.
OBJHANDLE World::MakeVessel(const std::string& name, const std::string& className,
                            const std::vector<std::string>* lines)
{
    DriveScope drive(*this);
    // Clears the reason of an earlier failure, so that what LastError gives afterwards belongs to
    // this call.
    lastError_.clear();
    if (name.empty() || NameTaken(name)) {
        lastError_ = "vessel name empty or taken: \"" + name + "\"";
        return nullptr;
    }
    ClassEntry entry;
    if (!ResolveClass(className, entry)) return nullptr;
    VesselRecord* v = NewVesselRecord(name, className);
    vesselClass_[v] = entry;
    if (!InstantiateVessel(*v)) return nullptr;
    MakeLive(*v);
    SetUpVessel(*v, lines, nullptr);
    return HandleOf(*v);
}

// Collects what clbkSaveState writes into a stream in memory. The result is empty for an unknown
// handle and for a plain VESSEL, which has no such callback.
std::vector<std::string> World::SaveVessel(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    VesselRecord* v = LiveVessel(vessel);
    if (!v || v->instance->Version() < 2) return {};
    FILEHANDLE scn = NewScenarioStream({}, true);
    if (log_.Recording()) LogCallback(v, "clbkSaveState", {"file"});
    {
        CallbackScope scope(*this, v);
        static_cast<VESSEL2*>(v->instance)->clbkSaveState(scn);
    }
    // The lines are moved out first because CloseStream ends the stream that holds them.
    std::vector<std::string> lines = std::move(FileOf(scn)->lines);
    CloseStream(scn);
    return lines;
}

// Removes a live vessel at once, unlike oapiDeleteVessel, which waits for the end of the driving
// call. A handle that is unknown or already deleted does nothing.
void World::DestroyVessel(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    VesselRecord* v = VesselOf(vessel);
    if (!v) return;
    if (v->live) {
        RemoveVessel(*v);
    } else {
        v->deleted = true;  // a creation not yet carried out: dropped
    }
}

// Advances the clock, runs all pre-step callbacks, updates the state, then runs all post-step
// callbacks. Each phase finishes for all vessels before the next begins, so in clbkPostStep a
// vessel sees the others already moved.
void World::Step(double dt)
{
    DriveScope drive(*this);
    inStep_ = true;
    // UpdateState needs the date at the start of the step, and mjd_ is moved on just below.
    const double mjdStart = mjd_;
    simdt_ = dt;
    simt_ += dt;
    // MJD counts days of 86400 seconds: a step of 43200 s adds 0.5. The clock moves before the
    // callbacks, so both of them get the time at the end of the step.
    mjd_ += dt / 86400.0;
    // The vessels live at the start of the step are the ones stepped; the
    // list is reused so that a step allocates nothing.
    stepped_.assign(index_.begin(), index_.end());
    for (VesselRecord* v : stepped_) {
        // A callback earlier in the loop may have destroyed this vessel. The pointer can still be
        // read because records are not freed.
        if (!v->live || v->instance->Version() < 2) continue;
        if (log_.Recording()) LogCallback(v, "clbkPreStep", {logfmt::Num(simt_), logfmt::Num(simdt_), logfmt::Num(mjd_)});
        CallbackScope scope(*this, v);
        static_cast<VESSEL2*>(v->instance)->clbkPreStep(simt_, simdt_, mjd_);
    }
    UpdateState(dt, mjdStart);
    // The same list is walked again, so a vessel that went live in between gets no clbkPostStep
    // without its clbkPreStep.
    for (VesselRecord* v : stepped_) {
        if (!v->live || v->instance->Version() < 2) continue;
        if (log_.Recording()) LogCallback(v, "clbkPostStep", {logfmt::Num(simt_), logfmt::Num(simdt_), logfmt::Num(mjd_)});
        CallbackScope scope(*this, v);
        static_cast<VESSEL2*>(v->instance)->clbkPostStep(simt_, simdt_, mjd_);
    }
    inStep_ = false;
}

// Gives 0, the answer for a key not consumed, when the handle is not live or the vessel is older
// than VESSEL2. The callback gets the World's own key buffer, not a copy.
int World::BufferedKey(OBJHANDLE vessel, DWORD key, bool down)
{
    DriveScope drive(*this);
    VesselRecord* v = LiveVessel(vessel);
    if (!v || v->instance->Version() < 2) return 0;
    if (log_.Recording()) LogCallback(v, "clbkConsumeBufferedKey", {logfmt::Int(key), logfmt::Bool(down)});
    CallbackScope scope(*this, v);
    return static_cast<VESSEL2*>(v->instance)->clbkConsumeBufferedKey(key, down, keyState_.data());
}

int World::DirectKey(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    VesselRecord* v = LiveVessel(vessel);
    if (!v || v->instance->Version() < 2) return 0;
    if (log_.Recording()) LogCallback(v, "clbkConsumeDirectKey", {});
    CallbackScope scope(*this, v);
    return static_cast<VESSEL2*>(v->instance)->clbkConsumeDirectKey(keyState_.data());
}

bool World::DrawHUD(OBJHANDLE vessel, RecordingSketchpad& skp, int mode)
{
    DriveScope drive(*this);
    VesselRecord* v = LiveVessel(vessel);
    // clbkDrawHUD first exists in VESSEL3; the version check is what makes the cast below valid.
    if (!v || v->instance->Version() < 3) return false;
    // The display covers the whole viewport, 40 degrees high.
    HUDPAINTSPEC hps{};
    hps.W = static_cast<int>(viewportW_);
    hps.H = static_cast<int>(viewportH_);
    hps.CX = hps.W / 2;
    hps.CY = hps.H / 2;
    // Scale is pixels per degree: a viewport 800 pixels high gives 800 / 40 = 20. Markersize is a
    // whole number, here 800 / 50 = 16.
    hps.Scale = hps.H / 40.0;
    hps.Markersize = hps.H / 50;
    // The active sketchpad is put back afterwards rather than set to null, so a display drawn from
    // inside another one leaves the outer one its own.
    RecordingSketchpad* previous = activeSketchpad_;
    activeSketchpad_ = &skp;
    if (log_.Recording()) LogCallback(v, "clbkDrawHUD", {logfmt::Int(mode)});
    bool drawn;
    {
        CallbackScope scope(*this, v);
        drawn = static_cast<VESSEL3*>(v->instance)->clbkDrawHUD(mode, &hps, &skp);
    }
    activeSketchpad_ = previous;
    return drawn;
}

// Delivers a message from the host and returns the vessel's answer, or 0 when there is no live
// VESSEL3 behind the handle.
int World::SendGeneric(OBJHANDLE vessel, int msgid, int prm, void* context)
{
    DriveScope drive(*this);
    VesselRecord* v = LiveVessel(vessel);
    if (!v || v->instance->Version() < 3) return 0;
    if (log_.Recording()) LogCallback(v, "clbkGeneric", {logfmt::Int(msgid), logfmt::Int(prm), context ? "ptr" : "null"});
    // Must come before the CallbackScope: NoteMessage takes the current vessel as the sender, and
    // from the scope on that would be the receiver.
    NoteMessage(*v, msgid, prm);
    CallbackScope scope(*this, v);
    const VESSEL* outer = hostDelivery_;
    // Marks the delivery as the host's own, so the report it causes in GenericReceived is not
    // noted a second time. The outer value is restored for a message sent during another delivery.
    hostDelivery_ = v->instance;
    const int result = static_cast<VESSEL3*>(v->instance)->clbkGeneric(msgid, prm, context);
    hostDelivery_ = outer;
    return result;
}

// Notes messages that reach a vessel by a direct call on its instance, without SendGeneric.
// Deliveries by the host arrive here too and are filtered out first.
void World::GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    if (receiver != nullptr && receiver == hostDelivery_) {
        // The mark covers one report. If the receiver then sends itself a message directly, that
        // one is logged and noted.
        hostDelivery_ = nullptr;
        return;
    }
    VesselRecord* v = nullptr;
    for (VesselRecord* live : index_) {
        if (live->instance == receiver) {
            v = live;
            break;
        }
    }
    // An instance that belongs to no live vessel, such as one still being constructed, is ignored.
    if (!v) return;
    if (log_.Recording())
        LogHost(HandleOf(*v), "GenericReceived", {logfmt::Int(msgid), logfmt::Int(prm), context ? "ptr" : "null"});
    NoteMessage(*v, msgid, prm);
}

// Tells the hook who sent what to whom. The sender is the vessel whose callback is running, or an
// empty name when the message comes from outside any callback.
void World::NoteMessage(const VesselRecord& receiver, int msgid, int prm)
{
    if (!messageHook_) return;
    const VesselRecord* sender = CurrentVessel();
    messageHook_(GenericMessage{simt_, sender ? sender->name.c_str() : "", receiver.name.c_str(), msgid, prm});
}

bool World::DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    (void)hps;
    if (log_.Recording()) LogHost(vessel, "DefaultDrawHUD", {logfmt::Int(mode)});
    // The mark is set only on the sketchpad of the DrawHUD call in progress. Comparing pointers is
    // enough and avoids casting a foreign Sketchpad.
    if (skp && skp == activeSketchpad_) activeSketchpad_->MarkDefaultHud(mode);
    return true;
}

// ---------------------------------------------------------------------------
// oapi: vessels
// ---------------------------------------------------------------------------

OBJHANDLE World::oapiGetVesselByName(const char* name)
{
    if (log_.Recording()) LogOapi("oapiGetVesselByName", {logfmt::Str(name)});
    if (!name) return nullptr;
    // Only live vessels are in this map: one created during a callback is not found by name until
    // its creation has been carried out.
    auto it = vesselByName_.find(Lower(name));
    return it != vesselByName_.end() ? HandleOf(*it->second) : nullptr;
}

OBJHANDLE World::oapiGetObjectByName(const char* name)
{
    if (log_.Recording()) LogOapi("oapiGetObjectByName", {logfmt::Str(name)});
    if (!name) return nullptr;
    const std::string key = Lower(name);
    // Vessels are searched before bodies, so a vessel that shares its name with a body hides the
    // body here.
    auto v = vesselByName_.find(key);
    if (v != vesselByName_.end()) return HandleOf(*v->second);
    auto b = bodyByName_.find(key);
    return b != bodyByName_.end() ? HandleOf(*b->second) : nullptr;
}

DWORD World::oapiGetVesselCount()
{
    if (log_.Recording()) LogOapi("oapiGetVesselCount", {});
    return static_cast<DWORD>(index_.size());
}

OBJHANDLE World::oapiGetVesselByIndex(int index)
{
    if (log_.Recording()) LogOapi("oapiGetVesselByIndex", {logfmt::Int(index)});
    // An index is a place in the live list and holds only until a vessel is removed, when all
    // later ones move down by one.
    if (index < 0 || static_cast<std::size_t>(index) >= index_.size()) return nullptr;
    return HandleOf(*index_[static_cast<std::size_t>(index)]);
}

VESSEL* World::oapiGetVesselInterface(OBJHANDLE hVessel)
{
    if (log_.Recording()) LogOapi("oapiGetVesselInterface", {ObjText(hVessel)});
    VesselRecord* v = LiveVessel(hVessel);
    return v ? v->instance : nullptr;
}

// Creates the record and returns its handle at once, while instance and callbacks follow in
// ApplyPending. Until then oapiGetVesselInterface gives null for the handle. Name and class are
// checked now, so these failures reach the caller as null.
OBJHANDLE World::oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    if (log_.Recording()) LogOapi("oapiCreateVesselEx", {logfmt::Str(name), logfmt::Str(classname), status ? "ptr" : "null"});
    if (faults_.failCreateVessel || !name || !classname || !*name) return nullptr;
    if (NameTaken(name)) {
        lastError_ = "vessel name taken: \"" + std::string(name) + "\"";
        return nullptr;
    }
    ClassEntry entry;
    if (!ResolveClass(classname, entry)) return nullptr;
    VesselRecord* v = NewVesselRecord(name, classname);
    vesselClass_[v] = entry;

    PendingCreation p{v, false, VESSELSTATUS2{}, {}, {}};
    const VESSELSTATUS2* st = static_cast<const VESSELSTATUS2*>(status);
    // A status of another version has another layout, so it is not read and the vessel is created
    // without one.
    if (st && st->version == 2) {
        p.hasStatus = true;
        p.status = *st;
        // The caller's arrays may be gone when the creation is carried out, so they are copied and
        // the pointers in the copied status are cleared. SetUpVessel points them at the copies.
        if (st->fuel) p.fuel.assign(st->fuel, st->fuel + st->nfuel);
        if (st->thruster) p.thrust.assign(st->thruster, st->thruster + st->nthruster);
        p.status.fuel = nullptr;
        p.status.thruster = nullptr;
        p.status.dockinfo = nullptr;
        p.status.ndockinfo = 0;
        // Where it is and how it moves holds from now on; the tank and
        // thruster levels follow once the class has made them.
        ApplyStatus(*v, p.status, false);
    }
    pendingCreate_.push_back(std::move(p));
    // At depth 0 no later step would pick up the queue. Inside a callback the new vessel waits, so
    // the running code does not see the vessel list change under it.
    if (driveDepth_ == 0) ApplyPending();  // outside any callback: carried out at once
    return HandleOf(*v);
}

// Queues the deletion, so a vessel may delete itself from its own callback and return before its
// instance is destroyed. It stays live until then.
bool World::oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt)
{
    if (log_.Recording()) LogOapi("oapiDeleteVessel", {ObjText(hVessel), ObjText(hAlt)});
    VesselRecord* v = LiveVessel(hVessel);
    if (!v) return false;
    // A second request for the same vessel still gives true but is not queued again.
    if (!v->deletePending) {
        v->deletePending = true;
        pendingDelete_.push_back(v);
    }
    if (driveDepth_ == 0) ApplyPending();
    return true;
}

// ---------------------------------------------------------------------------
// oapi: meshes and textures
// ---------------------------------------------------------------------------

MESHHANDLE World::oapiLoadMeshGlobal(const char* fname)
{
    if (log_.Recording()) LogOapi("oapiLoadMeshGlobal", {logfmt::Str(fname)});
    if (!fname) return nullptr;
    // Names differing only in case share one handle, and the first spelling is the one kept for
    // the log. No file is opened; the handle stands for the name alone.
    const std::string key = Lower(fname);
    auto it = meshByName_.find(key);
    if (it != meshByName_.end()) return reinterpret_cast<MESHHANDLE>(it->second);
    meshes_.push_back(MeshTemplate{fname});
    MeshTemplate* m = &meshes_.back();
    meshByName_[key] = m;
    Register(m, HandleKind::Mesh, nullptr, meshes_.size() - 1);
    return reinterpret_cast<MESHHANDLE>(m);
}

SURFHANDLE World::oapiRegisterExhaustTexture(const char* name)
{
    if (log_.Recording()) LogOapi("oapiRegisterExhaustTexture", {logfmt::Str(name)});
    if (!name) return nullptr;
    // Works like the meshes: one handle for a name in whatever case, made on first use.
    const std::string key = Lower(name);
    auto it = textureByName_.find(key);
    if (it != textureByName_.end()) return reinterpret_cast<SURFHANDLE>(it->second);
    textures_.push_back(Texture{name});
    Texture* t = &textures_.back();
    textureByName_[key] = t;
    Register(t, HandleKind::Texture, nullptr, textures_.size() - 1);
    return reinterpret_cast<SURFHANDLE>(t);
}

// ---------------------------------------------------------------------------
// oapi: time
// ---------------------------------------------------------------------------

double World::oapiGetSimMJD()
{
    if (log_.Recording()) LogOapi("oapiGetSimMJD", {});
    double value;
    // A value set with OverrideGetter replaces the answer only; the clock itself runs on
    // unchanged.
    return Overridden("oapiGetSimMJD", nullptr, value) ? value : mjd_;
}

double World::oapiGetSimStep()
{
    if (log_.Recording()) LogOapi("oapiGetSimStep", {});
    double value;
    return Overridden("oapiGetSimStep", nullptr, value) ? value : simdt_;
}

double World::oapiGetTimeAcceleration()
{
    if (log_.Recording()) LogOapi("oapiGetTimeAcceleration", {});
    double value;
    return Overridden("oapiGetTimeAcceleration", nullptr, value) ? value : warp_;
}

// ---------------------------------------------------------------------------
// oapi: view
// ---------------------------------------------------------------------------

void World::oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    if (log_.Recording()) LogOapi("oapiCameraSetCockpitDir", {logfmt::Num(polar), logfmt::Num(azimuth), logfmt::Bool(transition)});
    view_.cockpitPolar_rad = polar;
    view_.cockpitAzimuth_rad = azimuth;
    view_.cockpitTransition = transition;
    // The setting is kept twice: for the World as a whole and for the vessel whose callback made
    // it. Outside a callback there is no vessel to keep it for.
    if (VesselRecord* v = CurrentVessel()) {
        v->view.cockpitPolar_rad = polar;
        v->view.cockpitAzimuth_rad = azimuth;
        v->view.cockpitTransition = transition;
    }
}

bool World::oapiCameraSetAperture(double aperture)
{
    if (log_.Recording()) LogOapi("oapiCameraSetAperture", {logfmt::Num(aperture)});
    view_.aperture_rad = aperture;
    if (VesselRecord* v = CurrentVessel()) v->view.aperture_rad = aperture;
    return true;
}

bool World::oapiSetHUDMode(int mode)
{
    if (log_.Recording()) LogOapi("oapiSetHUDMode", {logfmt::Int(mode)});
    // A mode out of range is refused before anything is stored, so both views keep the old one.
    if (mode < HUD_NONE || mode > HUD_DOCKING) return false;
    view_.hudMode = mode;
    if (VesselRecord* v = CurrentVessel()) v->view.hudMode = mode;
    return true;
}

void World::oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp)
{
    if (log_.Recording()) LogOapi("oapiGetViewportSize", {});
    // Each pointer may be null when the caller does not want that value.
    if (w) *w = viewportW_;
    if (h) *h = viewportH_;
    if (bpp) *bpp = 32;
}

char* World::oapiDebugString()
{
    if (log_.Recording()) LogOapi("oapiDebugString", {});
    // All callers get the same buffer, so a later text replaces an earlier one.
    return debug_.data();
}

oapi::Brush* World::oapiCreateBrush(DWORD col)
{
    if (log_.Recording()) LogOapi("oapiCreateBrush", {logfmt::Int(col)});
    brushes_.emplace_back(col);
    oapi::Brush* b = &brushes_.back();
    // The map leads from the pointer a module holds to the brush that can be changed. The
    // addresses must stay valid, so brushes_ may not move its elements.
    brushIndex_[b] = b;
    return b;
}

void World::oapiReleaseBrush(oapi::Brush* brush)
{
    // The pointer is looked up before its colour is read, so one that did not come from
    // oapiCreateBrush is logged as "unknown" and not dereferenced.
    const oapi::Brush* known = FindBrush(brush);
    std::string text = "null";
    if (brush) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "brush(0x%06lx)", known ? static_cast<unsigned long>(known->Colour()) : 0ul);
        text = known ? buf : "unknown";
    }
    if (log_.Recording()) LogOapi("oapiReleaseBrush", {text});
    // The brush is marked, not freed, so FindBrush still knows it and its use after release can be
    // told.
    if (known) brushIndex_[brush]->MarkReleased();
}

const oapi::Brush* World::FindBrush(const oapi::Brush* brush) const
{
    auto it = brushIndex_.find(brush);
    return it != brushIndex_.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------
// Library
// ---------------------------------------------------------------------------

void World::InitLib(ModuleInstance hModule)
{
    if (log_.Recording()) LogOapi("InitLib", {hModule ? "ptr" : "null"});
    initLibHandles_.push_back(hModule);
}

// Turns a date in the form of the compiler's __DATE__ into a number that sorts by date, or 0 when
// the text does not fit the form.
int World::Date2Int(const char* date)
{
    if (log_.Recording()) LogOapi("Date2Int", {logfmt::Str(date)});
    if (!date) return 0;
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The days are checked by month alone, so February allows 29 in any year.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // "Mmm dd yyyy": month, blank(s), day of one or two digits, blank(s),
    // four-digit year, nothing after.
    if (std::strlen(date) < 3) return 0;
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        // Month names must match in case: "Jan" is accepted, "JAN" gives 0.
        if (std::strncmp(date, kMonths[m], 3) == 0) month = m + 1;
    }
    const char* p = date + 3;
    if (month == 0 || *p != ' ') return 0;
    while (*p == ' ') ++p;
    int day = 0, digits = 0;
    // Reading stops after three digits, one more than allowed, which is enough to refuse a longer
    // number and keeps day from overflowing.
    for (; std::isdigit(static_cast<unsigned char>(*p)) && digits < 3; ++p, ++digits) day = day * 10 + (*p - '0');
    if (digits < 1 || digits > 2 || *p != ' ') return 0;
    while (*p == ' ') ++p;
    int year = 0;
    // The same with five digits for a year of four.
    for (digits = 0; std::isdigit(static_cast<unsigned char>(*p)) && digits < 5; ++p, ++digits)
        year = year * 10 + (*p - '0');
    if (digits != 4 || *p != '\0') return 0;
    if (day < 1 || day > kDays[month - 1]) return 0;
    // "Mar  7 2021" gives 2021 * 10000 + 3 * 100 + 7 = 20210307.
    return year * 10000 + month * 100 + day;
}

}  // namespace vhost
