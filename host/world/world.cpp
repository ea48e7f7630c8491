// world.cpp - the World: the vessels' lifecycle, the queue of creations and
// deletions, and the driving calls; the rest is the rooms'.
#include "world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "input/text.h"
#include "status_record.h"

namespace vhost {

namespace {

// Rounds of creations and deletions carried out at the end of one driving
// call; a module that creates a vessel from every new vessel's set-up keeps
// the rest queued for the next call instead of looping for ever.
constexpr int kMaxPendingRounds = 64;

// The size test comes before back(), so an empty root is returned as it is and a lone "/"
// survives: "sim//" becomes "sim", "/" stays "/".
std::string WithoutTrailingSeparators(std::string root)
{
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    return root;
}

}  // namespace

// Marks a World call that may run callbacks; when the outermost one returns,
// the vessel creations and deletions requested meanwhile are carried out.
class World::DriveScope {
public:
    explicit DriveScope(World& w) : w_(w) { ++w_.driveDepth_; }
    // A scope declared at the top of a driving call ends after the CallbackScopes declared below
    // it and after the return value is built, so queued work runs with no callback of that call
    // still marked as current.
    ~DriveScope() { w_.EndDrive(); }
    DriveScope(const DriveScope&) = delete;
    DriveScope& operator=(const DriveScope&) = delete;

private:
    World& w_;
};

// Marks the vessel whose callback runs, for the call log and for the view
// settings made during the callback; the vessel of the enclosing callback,
// if any, is current again when the scope ends.
class World::CallbackScope {
public:
    // Enter hands back the record that was current before, kept in outer_ so that Leave can
    // restore it. Nested callbacks therefore have to end in reverse order, which the scopes'
    // lifetimes ensure.
    CallbackScope(World& w, VesselRecord* v) : w_(w), outer_(w.callbacks_.Enter(v)) {}
    ~CallbackScope() { w_.callbacks_.Leave(outer_); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    World& w_;
    VesselRecord* outer_;
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

World::World(std::string rootDir)
    : root_(WithoutTrailingSeparators(std::move(rootDir))),
      files_(root_),
      classes_(root_),
      flight_(objects_),
      hostCalls_(objects_, flight_, files_, sim_, callbacks_, *this),
      recording_(hostCalls_, log_, objects_, files_, callbacks_)
{
    // A throw here leaves the constructor unfinished, so ~World does not run and only the members
    // are destroyed. The recording host goes in first; InstallCallChain may swap it for the fault
    // host later.
    if (!InstallHost(&recording_))
        throw std::runtime_error("the runtime library refuses this host's interface version");
    log_.SetRecordingHook([this] { InstallCallChain(); });
}

World::~World()
{
    // Runs while the host is still installed, because ovcExit and ExitModule are module code that
    // may call it. A host installed by someone else since then is left alone below.
    Shutdown();
    const Host* installed = InstalledHost();
    if (installed == &recording_ || installed == &hostCalls_) InstallHost(nullptr);
}

void World::InstallCallChain()
{
    const Host* installed = InstalledHost();
    // With a foreign host installed, a change of the log's recording must not push that host out.
    if (installed != &recording_ && installed != &hostCalls_) return;
    InstallHost(log_.Recording() ? static_cast<Host*>(&recording_) : &hostCalls_);
}

void World::Shutdown()
{
    // Every vessel goes back to its module, then the modules are unloaded;
    // nothing queued is carried out any more.
    ++driveDepth_;
    // A copy, since RemoveVessel unlinks each vessel from the live list while this loop runs.
    const std::vector<VesselRecord*> live = objects_.LiveVessels();
    for (VesselRecord* v : live) RemoveVessel(*v);
    // Queued vessels have no instance yet, so there is no ovcExit to call; marking the record
    // deleted is enough. Requests that an ovcExit above has just queued are dropped here as well.
    for (PendingCreation& p : pendingCreate_) p.record->deleted = true;
    pendingCreate_.clear();
    pendingDelete_.clear();
    pendingRequests_ = false;
    files_.CloseAll();
    const auto& libraries = classes_.Libraries();
    // Last loaded, first exited: with libraries A, B, C the ExitModule calls go to C, B, A.
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) {
        ModuleLibrary& lib = **it;
        NoteCallback(nullptr, "ExitModule", Arg::Pointer(lib.Handle()));
        lib.exitModule(lib.Handle());
    }
    // The table holds the modules' ovcInit and ovcExit pointers, so it is emptied before the code
    // they point into is unloaded.
    vesselClass_ = PointerMap<VesselClass>();
    classes_.UnloadAll();
    // Lowered directly instead of through EndDrive, so that leaving this function never starts
    // ApplyPending.
    --driveDepth_;
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

VESSEL* World::Instance(OBJHANDLE vessel)
{
    VesselRecord* v = objects_.LiveVessel(vessel);
    return v ? v->instance : nullptr;
}

VesselRecord& World::Record(OBJHANDLE vessel)
{
    VesselRecord* v = objects_.AnyVessel(vessel);
    if (!v) throw std::invalid_argument("not a vessel handle");
    return *v;
}

bool World::IsLiveVessel(OBJHANDLE h) const { return objects_.LiveVessel(h) != nullptr; }

Body& World::BodyRecord(OBJHANDLE body)
{
    Body* b = objects_.BodyOf(body);
    if (!b) throw std::invalid_argument("not a body handle");
    // Called for its effect on the record: the caller gets a reference to the body and may read
    // rot from it directly.
    flight_.BodyRotation(*b);
    return *b;
}

std::vector<OBJHANDLE> World::Vessels() const
{
    std::vector<OBJHANDLE> out;
    out.reserve(objects_.LiveVessels().size());
    for (VesselRecord* v : objects_.LiveVessels()) out.push_back(HandleOf(*v));
    return out;
}

void World::EnableSolarSystem() { flight_.EnableSolarSystem(sim_.mjd); }

Body& World::AddBody(const std::string& name, double radius_m, double mass_kg, const Vec3& pos_global_m,
                     const Mat3& rot)
{
    return objects_.AddBody(name, radius_m, mass_kg, pos_global_m, rot);
}

phys::VesselMotion World::Motion(OBJHANDLE vessel) { return flight_.Motion(Record(vessel)); }

Vec3 World::GlobalPosition(OBJHANDLE obj)
{
    const ObjectRecord* o = objects_.Object(obj);
    // A handle that names no object gives the zero vector, which a caller cannot tell from an
    // object standing at the origin.
    return o ? flight_.GlobalPos(*o) : Vec3{};
}

Vec3 World::GlobalVelocity(OBJHANDLE obj)
{
    const ObjectRecord* o = objects_.Object(obj);
    return o ? flight_.GlobalVel(*o) : Vec3{};
}

// ---------------------------------------------------------------------------
// Setters for tests
// ---------------------------------------------------------------------------

void World::SetPosition(OBJHANDLE obj, const Vec3& pos_global_m)
{
    ObjectRecord* o = objects_.Object(obj);
    if (!o) throw std::invalid_argument("SetPosition: not an object");
    if (o->kind == ObjectRecord::Kind::Body) {
        static_cast<Body*>(o)->pos_global_m = pos_global_m;
    } else {
        auto* v = static_cast<VesselRecord*>(o);
        const Body* ref = v->ReferenceBody();
        // A vessel stores its position relative to its reference body, a body its global one. With
        // the body at x = 1000 and 1500 asked for, 500 is stored. The body's position at this
        // moment counts, so place the body and set the reference before the vessel.
        v->SetRelPos(ref ? pos_global_m - ref->pos_global_m : pos_global_m);
    }
}

void World::SetVelocity(OBJHANDLE obj, const Vec3& vel_global_m_s)
{
    ObjectRecord* o = objects_.Object(obj);
    if (!o) throw std::invalid_argument("SetVelocity: not an object");
    if (o->kind == ObjectRecord::Kind::Body) {
        static_cast<Body*>(o)->vel_global_m_s = vel_global_m_s;
    } else {
        auto* v = static_cast<VesselRecord*>(o);
        const Body* ref = v->ReferenceBody();
        // Relative to the reference body's present velocity: 100 asked for with the body moving at
        // 30 along the same axis stores 70.
        v->SetRelVel(ref ? vel_global_m_s - ref->vel_global_m_s : vel_global_m_s);
    }
}

void World::SetRotation(OBJHANDLE obj, const Mat3& rot)
{
    ObjectRecord* o = objects_.Object(obj);
    if (!o) throw std::invalid_argument("SetRotation: not an object");
    if (o->kind == ObjectRecord::Kind::Body) {
        // Must come before the assignment: a rotation still waiting to be made would otherwise
        // replace the one set here when it is next asked for.
        flight_.BodyRotation(*static_cast<Body*>(o));  // (made no more)
        static_cast<Body*>(o)->rot = rot;
    } else
        static_cast<VesselRecord*>(o)->SetRot(rot);
}

void World::SetSurfaceRef(OBJHANDLE vessel, OBJHANDLE body)
{
    VesselRecord* v = objects_.Vessel(vessel);
    // A null body passes the check; only a non-null handle that is no body's is refused.
    if (!v || (body && !objects_.BodyOf(body))) throw std::invalid_argument("SetSurfaceRef: not a vessel and a body");
    flight_.SetReference(*v, objects_.BodyOf(body));
}

void World::SetAltitude(OBJHANDLE vessel, double alt_m) { Record(vessel).altitude_m = alt_m; }

void World::SetDynPressure(OBJHANDLE vessel, double q_pa) { Record(vessel).dynPressure_pa = q_pa; }

void World::SetSimTime(double simt_s)
{
    clock_.SetTime(simt_s);
    // Read back from the clock instead of copied from the argument, so that sim_ and clock_ cannot
    // differ and the next Advance continues from the value the modules see.
    sim_.simt_s = clock_.Time_s();
}

void World::SetMJD(double mjd)
{
    clock_.SetMjd(mjd);
    sim_.mjd = clock_.Mjd();
    // Comes after the clock and sim_ hold the new date, so that the objects are moved to the date
    // already in force.
    flight_.MoveTo(mjd);
}

// ---------------------------------------------------------------------------
// Vessel classes
// ---------------------------------------------------------------------------

void World::RegisterClass(const std::string& className, OvcInitFn init, OvcExitFn exit)
{
    classes_.Register(className, init, exit);
}

std::string World::FindModuleFile(const std::string& moduleName) const { return classes_.FindModuleFile(moduleName); }

bool World::KnowsClass(const std::string& className) const { return classes_.Knows(className); }

bool World::ResolveClass(const std::string& className, VesselClass& cls)
{
    ModuleLibrary* opened = nullptr;
    if (!classes_.Resolve(className, cls, opened, lastError_)) return false;
    // Set only when resolving this class opened a library. InitModule then runs here, ahead of any
    // ovcInit of the class, because both creation paths resolve the class before they instantiate
    // a vessel.
    if (opened) {
        NoteCallback(nullptr, "InitModule", Arg::Pointer(opened->Handle()));
        opened->initModule(opened->Handle());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Vessel lifecycle
// ---------------------------------------------------------------------------

bool World::NameTaken(const std::string& name) const
{
    if (objects_.VesselNamed(name)) return true;
    for (const PendingCreation& p : pendingCreate_) {
        // A queued name counts as taken, without regard to case: while "Alpha" waits, "ALPHA" is
        // refused. A queued creation that was dropped frees its name.
        if (!p.record->deleted && EqualNoCase(p.record->name, name)) return true;
    }
    return false;
}

VesselRecord* World::NewVesselRecord(const std::string& name, const std::string& className)
{
    return &objects_.NewVessel(name, className, flightModel_);
}

bool World::InstantiateVessel(VesselRecord& v)
{
    // Copied out of the table, because ovcInit may ask for another vessel, and RequestCreation
    // then adds an entry to the same table.
    const VesselClass cls = vesselClass_[&v];
    const OBJHANDLE h = HandleOf(v);
    if (cls.init) {
        // NoteCallback tests the recording itself, but its arguments are built before the call;
        // the test out here spares the DescribeObject work when nothing is recorded.
        if (log_.Recording()) NoteCallback(&v, "ovcInit", objects_.DescribeObject(h), v.flightModel);
        CallbackScope scope(*this, &v);
        // The record is not live yet while ovcInit runs; the callers make it live only after this
        // method has succeeded.
        v.instance = cls.init(h, v.flightModel);
    }
    if (!v.instance) {
        lastError_ = "ovcInit of class \"" + v.className + "\" gave no instance";
        // Both callers stop on false, so a failed record is never made live or set up.
        v.deleted = true;
        return false;
    }
    // Kept for the callbacks that depend on it (asked once, not per call).
    v.instanceVersion = v.instance->Version();
    // Lets MessageReceived get from a bare instance pointer back to its record.
    recordOfInstance_[v.instance] = &v;
    return true;
}

// Takes an instantiated, live vessel through the callbacks after ovcInit. MakeVessel passes lines
// or null and no pending; ApplyPending passes pending and no lines, so a vessel created by a
// module gets no clbkLoadStateEx.
void World::SetUpVessel(VesselRecord& v, const std::vector<std::string>* lines, PendingCreation* pending)
{
    VESSELSTATUS2 requested{};
    if (pending && pending->hasStatus) {
        requested = pending->status;
        // RequestCreation cleared these pointers; here they are aimed at the copies in pending,
        // which has to outlive this call.
        requested.fuel = pending->fuel.data();
        requested.nfuel = static_cast<DWORD>(pending->fuel.size());
        requested.thruster = pending->thrust.data();
        requested.nthruster = static_cast<DWORD>(pending->thrust.size());
    }
    // The cast to VESSEL2 below is valid only from version 2 on, so this return has to stay ahead
    // of it.
    if (v.instanceVersion < 2) {
        // A plain VESSEL has no callbacks.
        if (pending && pending->hasStatus) ApplyStatus(v, requested, true, objects_);
        return;
    }
    VESSEL2* inst = static_cast<VESSEL2*>(v.instance);
    NoteCallback(&v, "clbkSetClassCaps", Arg::Null());
    {
        CallbackScope scope(*this, &v);
        inst->clbkSetClassCaps(nullptr);
    }
    // Second use of the status, now with true: RequestCreation applied it with false, before the
    // instance existed. It has to follow clbkSetClassCaps and precede clbkPostCreation, so that
    // the latter sees the requested state.
    if (pending && pending->hasStatus) ApplyStatus(v, requested, true, objects_);
    if (lines) {
        FILEHANDLE scn = files_.NewStreamOver(*lines);  // closed below, while *lines lives
        VESSELSTATUS2 status{};
        // Set before FillStatus, so that the record already says which layout is to be filled.
        // status and statusLists both stay in scope until the callback has returned.
        status.version = 2;
        StatusLists statusLists;
        FillStatus(v, flight_, status, statusLists);
        NoteCallback(&v, "clbkLoadStateEx", Arg::File());
        {
            CallbackScope scope(*this, &v);
            inst->clbkLoadStateEx(scn, &status);
        }
        files_.CloseStream(scn);
        // Decided after the module has read its lines, since it is the callback that may land the
        // vessel or give its surface coordinates. Only a landed vessel without them and without a
        // parent has them worked out from its position.
        if (v.Landed() && !v.SurfaceGiven() && !FlightModel::HasParent(v)) flight_.TakeSurfaceFromPosition(v);
    }
    NoteCallback(&v, "clbkPostCreation");
    CallbackScope scope(*this, &v);
    inst->clbkPostCreation();
}

// The one way a live vessel ends, shared by Shutdown, ApplyPending and DestroyVessel. ovcExit
// comes first, while the record is still linked and its attachments still hold, so the module can
// still look things up.
void World::RemoveVessel(VesselRecord& v)
{
    if (v.instance) {
        const VesselClass cls = vesselClass_[&v];
        NoteCallback(&v, "ovcExit");
        CallbackScope scope(*this, &v);
        if (cls.exit) cls.exit(v.instance);
        // recordOfInstance_ keeps its entry for the old address; with instance cleared,
        // MessageReceived no longer accepts that entry for this record.
        v.instance = nullptr;
    }
    for (AttachmentRecord& a : v.attachments) {
        if (a.attached) flight_.Detach(a);
    }
    objects_.Unlink(v);
    // A vessel destroyed directly may also be waiting for deletion; its entry goes so that the
    // queue never leads to a second removal.
    pendingDelete_.erase(std::remove(pendingDelete_.begin(), pendingDelete_.end(), &v), pendingDelete_.end());
    v.deletePending = false;
    v.deleted = true;
}

// Checks the name and class at once but may leave ovcInit for later. Inside a callback the handle
// returned belongs to a record that has no instance until the outermost driving call ends.
OBJHANDLE World::RequestCreation(const char* name, const char* className, const VESSELSTATUS2* status)
{
    if (NameTaken(name)) {
        lastError_ = "vessel name taken: \"" + Excerpt(name) + "\"";
        return nullptr;
    }
    VesselClass cls;
    if (!ResolveClass(className, cls)) return nullptr;
    VesselRecord* v = NewVesselRecord(name, className);
    vesselClass_[v] = cls;

    // The creator's name is taken now, because its callback will be over by the time ApplyPending
    // writes the event.
    PendingCreation p{v, false, VESSELSTATUS2{}, {}, {}, callbacks_.CurrentName()};
    // A status of another version is ignored, and the vessel is made as if none had been given.
    if (status && status->version == 2) {
        p.hasStatus = true;
        p.status = *status;
        // The lists are the caller's and may be gone when the creation is carried out, so their
        // elements are copied: with nfuel = 2, two entries go into p.fuel.
        if (status->fuel) p.fuel.assign(status->fuel, status->fuel + status->nfuel);
        if (status->thruster) p.thrust.assign(status->thruster, status->thruster + status->nthruster);
        // No pointer of the caller's may stay in the queued copy. SetUpVessel puts the fuel and
        // thruster lists back from the copies; docking data is not carried over.
        p.status.fuel = nullptr;
        p.status.thruster = nullptr;
        p.status.dockinfo = nullptr;
        p.status.ndockinfo = 0;
        // Where it is and how it moves holds from now on; the tank and
        // thruster levels follow once the class has made them.
        ApplyStatus(*v, p.status, false, objects_);
    }
    pendingCreate_.push_back(std::move(p));
    pendingRequests_ = true;
    if (driveDepth_ == 0) ApplyPending();  // outside any callback: carried out at once
    return HandleOf(*v);
}

void World::RequestDeletion(VesselRecord& v)
{
    // The flag keeps a vessel from being queued twice when several callbacks ask for its deletion.
    if (!v.deletePending) {
        v.deletePending = true;
        pendingDelete_.push_back(&v);
        pendingRequests_ = true;
    }
    if (driveDepth_ == 0) ApplyPending();
}

void World::ApplyPending()
{
    ++driveDepth_;  // requests made from here on wait for the next round
    // Each round handles what the one before asked for: if A's clbkPostCreation requests B, round
    // 0 makes A and round 1 makes B. A chain longer than 64 rounds leaves the rest queued.
    for (int round = 0; round < kMaxPendingRounds && (!pendingCreate_.empty() || !pendingDelete_.empty()); ++round) {
        // The queues are moved out because callbacks below append to the members, which could
        // invalidate a loop over them. The clear() gives the moved-from vector a known empty
        // state.
        std::vector<PendingCreation> creations = std::move(pendingCreate_);
        pendingCreate_.clear();
        std::vector<VesselRecord*> deletions = std::move(pendingDelete_);
        pendingDelete_.clear();
        for (PendingCreation& p : creations) {
            VesselRecord& v = *p.record;
            // Skips a creation dropped by DestroyVessel while it waited, and one whose ovcInit
            // gave no instance.
            if (v.deleted || !InstantiateVessel(v)) continue;
            // Live before its set-up, so that the vessel's own callbacks can already find it by
            // handle.
            objects_.MakeLive(v);
            SetUpVessel(v, nullptr, &p);
            if (!v.deleted)
                NoteEvent(v.name,
                          (p.creator.empty() ? "created" : "created by " + p.creator) + " (class " + v.className + ")");
        }
        // After the creations, so a vessel requested and deleted during the same callback is first
        // made, then removed with its ovcExit.
        for (VesselRecord* v : deletions) {
            if (v->deleted) continue;
            NoteEvent(v->name, "deleted");
            RemoveVessel(*v);
        }
    }
    // Requests beyond the last round wait for the next outermost return.
    pendingRequests_ = !pendingCreate_.empty() || !pendingDelete_.empty();
    --driveDepth_;
}

// ---------------------------------------------------------------------------
// Driving vessels
// ---------------------------------------------------------------------------

OBJHANDLE World::CreateVessel(const std::string& name, const std::string& className)
{
    return MakeVessel(name, className, nullptr);
}

OBJHANDLE World::LoadVessel(const std::string& name, const std::string& className,
                            const std::vector<std::string>& lines)
{
    return MakeVessel(name, className, &lines);
}

OBJHANDLE World::MakeVessel(const std::string& name, const std::string& className,
                            const std::vector<std::string>* lines)
{
    // Declared first so that it ends last: vessels the new one asks for in its callbacks are made
    // before the caller receives the handle.
    DriveScope drive(*this);
    lastError_.clear();
    if (name.empty() || NameTaken(name)) {
        lastError_ = "vessel name empty or taken: \"" + Excerpt(name) + "\"";
        return nullptr;
    }
    VesselClass cls;
    if (!ResolveClass(className, cls)) return nullptr;
    VesselRecord* v = NewVesselRecord(name, className);
    vesselClass_[v] = cls;
    if (!InstantiateVessel(*v)) return nullptr;
    objects_.MakeLive(*v);
    SetUpVessel(*v, lines, nullptr);
    return HandleOf(*v);
}

std::vector<std::string> World::SaveVessel(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    VesselRecord* v = objects_.LiveVessel(vessel);
    // An empty result stands for no live vessel or a plain VESSEL, and equally for a module that
    // wrote no lines.
    if (!v || v->instanceVersion < 2) return {};
    FILEHANDLE scn = files_.NewStream({}, true);
    NoteCallback(v, "clbkSaveState", Arg::File());
    {
        CallbackScope scope(*this, v);
        static_cast<VESSEL2*>(v->instance)->clbkSaveState(scn);
    }
    return files_.CloseStream(scn);
}

void World::DestroyVessel(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    // Looks beyond the live vessels, so that a creation still in the queue can be cancelled too.
    VesselRecord* v = objects_.Vessel(vessel);
    if (!v) return;
    if (v->live) {
        RemoveVessel(*v);
    } else {
        v->deleted = true;  // a creation not yet carried out: dropped
    }
}

void World::Step(double dt)
{
    DriveScope drive(*this);
    // Taken before the clock advances, because the flight model needs the date at both ends of the
    // step.
    const double mjdStart = sim_.mjd;
    sim_.simdt_s = dt;
    clock_.Advance(dt);
    // The time moves on before any callback: from 10 s with dt = 0.5, clbkPreStep already receives
    // 10.5 and 0.5, the same values clbkPostStep gets.
    sim_.simt_s = clock_.Time_s();
    sim_.mjd = clock_.Mjd();
    // The vessels live at the start of the step are the ones stepped; the
    // lists are reused so that a step allocates nothing, and made again only
    // when a vessel was made live or unlinked since.
    if (steppedVersion_ != objects_.LiveVesselsVersion()) {
        const std::vector<VesselRecord*>& live = objects_.LiveVessels();
        stepped_.assign(live.begin(), live.end());
        preStepped_.clear();
        postStepped_.clear();
        for (std::size_t i = 0; i < stepped_.size(); ++i) {
            VesselRecord* v = stepped_[i];
            if (v->instanceVersion < 2) continue;
            // With A, B, C in stepped_ and only B overriding clbkPreStep, preStepped_ holds B with
            // index 1. The index lets StepCallbacks go over to the full list at the right place.
            if (Overrides<false>(*v)) preStepped_.push_back(SteppedVessel{v, i});
            if (Overrides<true>(*v)) postStepped_.push_back(SteppedVessel{v, i});
        }
        steppedVersion_ = objects_.LiveVesselsVersion();
    }
    StepCallbacks<false>();
    flight_.Step(stepped_, dt, mjdStart, sim_.mjd);
    // Before the clbkPostStep pass, so that contacts of this step precede the events those
    // callbacks lead to.
    if (!flight_.Touchdowns().empty() || !flight_.LiftOffs().empty()) NoteTouchdowns();
    StepCallbacks<true>();
}

template <bool Post>
inline bool World::Overrides(const VesselRecord& v)
{
    const unsigned bit = Post ? VESSEL2::kPostStepCallback : VESSEL2::kPreStepCallback;
    // The cast requires an instance of version 2 or later; both callers test instanceVersion
    // first.
    return (static_cast<const VESSEL2*>(v.instance)->OverriddenStepCallbacks() & bit) != 0;
}

template <bool Post>
inline void World::StepCallbacks()
{
    std::size_t from = 0;  // where the pass over every vessel starts
    if (!log_.Recording()) {
        // Nothing to note: only the overridden callbacks run.  Should the log
        // start recording meanwhile, the vessels after the current one are
        // taken in full, so that each callback is noted as before.
        const std::vector<SteppedVessel>& called = Post ? postStepped_ : preStepped_;
        for (const SteppedVessel& s : called) {
            // The list was made before the callbacks ran, so each vessel's live flag is tested
            // again right before its call.
            if (s.v->live) RunStepCallback<Post>(*s.v);
            if (log_.Recording()) {
                // If the log starts recording during the callback of the vessel at index 1, the
                // full pass begins at index 2; no callback is run twice.
                from = s.index + 1;
                break;
            }
        }
        if (!log_.Recording()) return;
    }
    // StepCallback tests the log again for each vessel, so recording may also stop halfway through
    // this pass.
    for (std::size_t i = from; i < stepped_.size(); ++i) StepCallback<Post>(*stepped_[i]);
}

template <bool Post>
inline void World::RunStepCallback(VesselRecord& v)
{
    VESSEL2* inst = static_cast<VESSEL2*>(v.instance);
    CallbackScope scope(*this, &v);
    if (Post)
        inst->clbkPostStep(sim_.simt_s, sim_.simdt_s, sim_.mjd);
    else
        inst->clbkPreStep(sim_.simt_s, sim_.simdt_s, sim_.mjd);
}

template <bool Post>
void World::NotedStepCallback(VesselRecord& v)
{
    // Noted before it runs, so that in the log the host calls made by the callback follow it.
    NoteCallback(&v, Post ? "clbkPostStep" : "clbkPreStep", sim_.simt_s, sim_.simdt_s, sim_.mjd);
    RunStepCallback<Post>(v);
}

template <bool Post>
inline bool World::StepCallback(VesselRecord& v)
{
    if (!v.live || v.instanceVersion < 2) return false;
    if (log_.Recording())
        NotedStepCallback<Post>(v);
    else if (Overrides<Post>(v))
        RunStepCallback<Post>(v);
    return true;
}

int World::BufferedKey(OBJHANDLE vessel, DWORD key, bool down)
{
    DriveScope drive(*this);
    VesselRecord* v = objects_.LiveVessel(vessel);
    if (!v || v->instanceVersion < 2) return 0;
    NoteCallback(v, "clbkConsumeBufferedKey", key, down);
    CallbackScope scope(*this, v);
    return static_cast<VESSEL2*>(v->instance)->clbkConsumeBufferedKey(key, down, keyState_.data());
}

int World::DirectKey(OBJHANDLE vessel)
{
    DriveScope drive(*this);
    // Called for the same vessel every frame: its record is found again only
    // when a vessel was made live or unlinked since (nothing else makes a
    // handle a live vessel's or not).
    if (vessel != keyVessel_ || objects_.LiveVesselsVersion() != keyVesselVersion_) {
        keyVessel_ = vessel;
        // A null answer is kept as well, so a handle without a live vessel is not looked up every
        // frame either. Unlinking a vessel changes the version, which keeps a removed record from
        // being used here.
        keyRecord_ = objects_.LiveVessel(vessel);
        keyVesselVersion_ = objects_.LiveVesselsVersion();
    }
    VesselRecord* v = keyRecord_;
    if (!v || v->instanceVersion < 2) return 0;
    NoteCallback(v, "clbkConsumeDirectKey");
    CallbackScope scope(*this, v);
    return static_cast<VESSEL2*>(v->instance)->clbkConsumeDirectKey(keyState_.data());
}

bool World::DrawHUD(OBJHANDLE vessel, RecordingSketchpad& skp, int mode)
{
    DriveScope drive(*this);
    VesselRecord* v = objects_.LiveVessel(vessel);
    if (!v || v->instanceVersion < 3) return false;
    // The display covers the whole viewport, 40 degrees high.
    HUDPAINTSPEC hps{};
    // A viewport of 1280 by 800 gives the centre 640, 400, a Scale of 800 / 40.0 = 20 pixels per
    // degree and a Markersize of 800 / 50 = 16.
    hps.W = static_cast<int>(sim_.viewportW);
    hps.H = static_cast<int>(sim_.viewportH);
    hps.CX = hps.W / 2;
    hps.CY = hps.H / 2;
    hps.Scale = hps.H / 40.0;
    hps.Markersize = hps.H / 50;
    // Saved and put back after the callback, so that a display drawn from within another leaves
    // the outer one's sketchpad active.
    RecordingSketchpad* previous = activeSketchpad_;
    activeSketchpad_ = &skp;
    NoteCallback(v, "clbkDrawHUD", mode);
    bool drawn;
    {
        CallbackScope scope(*this, v);
        drawn = static_cast<VESSEL3*>(v->instance)->clbkDrawHUD(mode, &hps, &skp);
    }
    activeSketchpad_ = previous;
    return drawn;
}

int World::SendGeneric(OBJHANDLE vessel, int msgid, int prm, void* context)
{
    DriveScope drive(*this);
    VesselRecord* v = objects_.LiveVessel(vessel);
    if (!v || v->instanceVersion < 3) return 0;
    NoteCallback(v, "clbkGeneric", msgid, prm, Arg::Pointer(context));
    // Has to precede the CallbackScope: the sender reported is the vessel whose callback is
    // running now, and inside the scope that would be the receiver itself.
    NoteMessage(*v, msgid, prm);
    CallbackScope scope(*this, v);
    const VESSEL* outer = hostDelivery_;
    // Marks the delivery so that the frame's report of this message is recognised in
    // MessageReceived and not noted a second time.
    hostDelivery_ = v->instance;
    const int result = static_cast<VESSEL3*>(v->instance)->clbkGeneric(msgid, prm, context);
    // Restores the enclosing delivery, and also clears the mark when the instance sent no report.
    hostDelivery_ = outer;
    return result;
}

void World::MessageReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    if (receiver != nullptr && receiver == hostDelivery_) {
        // The mark serves for one report only. If the receiver is then sent another message
        // directly during the same callback, that one is noted.
        hostDelivery_ = nullptr;
        return;
    }
    if (!log_.Recording() && !messageHook_) return;  // nothing would note it
    const auto* entry = recordOfInstance_.find(receiver);
    if (!entry) return;
    const VesselRecord* v = entry->second;
    // The entry may be out of date: its vessel may have been removed, or its record may no longer
    // hold this instance.
    if (!v->live || v->instance != receiver) return;
    // Recorded here rather than by the recording host: only the World knows
    // whether the report is of a message it delivered itself (noted already)
    // and which vessel received it.
    if (log_.Recording()) log_.Note(Call::HostCall, v->name, "GenericReceived", msgid, prm, Arg::Pointer(context));
    NoteMessage(*v, msgid, prm);
}

void World::NoteTouchdowns()
{
    // At the moment of contact within the step (the step's end where it is
    // the end).
    const double start_s = sim_.simt_s - sim_.simdt_s;
    for (const FlightModel::Touchdown& t : flight_.Touchdowns()) {
        char speed[64];
        std::snprintf(speed, sizeof speed, "%.1f m/s", t.speed_m_s);
        // With dt = 0.5 and the step ending at 10.5, a contact at t.time_s = 0.2 is stamped 10.2.
        // One at the end or later takes simt_s itself, which avoids rounding from adding start and
        // step again.
        const double when_s = t.time_s < sim_.simdt_s ? start_s + t.time_s : sim_.simt_s;
        events_.push_back(RunEvent{when_s, t.vessel->name, std::string("touched down on ") + t.body + " at " + speed});
    }
    // A lift-off is stamped with the start of the step, as no moment within the step is used for
    // it.
    for (const FlightModel::LiftOff& l : flight_.LiftOffs())
        events_.push_back(RunEvent{start_s, l.vessel->name, std::string("lifted off from ") + l.body});
}

void World::NoteMessage(const VesselRecord& receiver, int msgid, int prm)
{
    if (!messageHook_) return;
    // Null outside any callback, in which case the hook sees "" as the sender, meaning the host.
    const VesselRecord* sender = callbacks_.Current();
    messageHook_(GenericMessage{sim_.simt_s, sender ? sender->name.c_str() : "", receiver.name.c_str(), msgid, prm});
}

// ---------------------------------------------------------------------------
// A finite state
// ---------------------------------------------------------------------------

OBJHANDLE World::FirstVesselNotFinite()
{
    const VesselRecord* v = flight_.FirstNotFinite(objects_.LiveVessels());
    return v ? HandleOf(*v) : nullptr;
}

}  // namespace vhost
