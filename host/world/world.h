// world.h - the headless host: a World keeps everything the vessel modules
// set, answers every call of the host interface and drives the modules'
// callbacks.
//
// A World is rooted in a simulator folder: modules are found in
// <root>/Modules, files opened by the modules live below <root>/Config,
// <root> and <root>/Scenarios.  Constructing a World installs its host
// calls in the runtime library; destroying it destroys its vessels, unloads
// its modules and uninstalls them.  One World at a time should exist.
//
// The World is the façade over its rooms, each with one job:
//   object_table.h    vessels, bodies, their parts and handles
//   class_resolver.h  vessel classes and the module libraries serving them
//   flight_model.h    how objects move (the physics library) and where they are
//   scenario_lines.h  the host's own scenario lines of a vessel
//   status_record.h   a vessel's state as a status record
//   file_table.h      files the modules open, scenario line streams
//   host_calls.h      the host interface answered on the rooms
//   fault_host.h      the host calls with the faults a test asks for
//   recording_host.h  the call log of every call, wrapping the fault host
// The World itself keeps the vessels' lifecycle, the queue of creations and
// deletions the modules ask for, and the drive API below.  The program reads
// the vessels through its view (world_view.h), not through the rooms.
//
// Objects: vessels and celestial bodies share one handle space (OBJHANDLE).
// Every object has a global position, velocity and rotation R (its own axes
// as columns, global = R * local + position).
//
// Two ways to run:
//   - Bare (the default): bodies are added by hand (AddBody) and stay where
//     they are put; a step advances the clock and holds every vessel where it
//     was set (by a module, a scenario line or a test setter).  Landed vessels
//     stand on their body at load.
//   - With the solar system (EnableSolarSystem): the Sun at the origin, Earth
//     and the Moon where the date puts them in the ephemerides, in the
//     left-handed J2000 ecliptic frame (physics/solar_system.h).  A step
//     then flies every vessel, and a free vessel that reaches its body's
//     surface touches down, and a landed one whose thrust lifts it harder
//     than its weight lifts off (flight_model.h).  A free vessel's
//     reference body (GetSurfaceRef) is the body whose gravity dominates
//     where it is.
//     A step allocates nothing once the vessels exist (with the call log's
//     recording off).
//
// Vessel lifecycle, as the World drives it:
//   ovcInit, clbkSetClassCaps, [clbkLoadStateEx], clbkPostCreation,
//   then per step clbkPreStep (all vessels in index order), the state update,
//   clbkPostStep (all vessels in index order); at the end ovcExit.  A step
//   callback the vessel's class does not override (as the module frame names
//   them, VESSEL2::OverriddenStepCallbacks) is not called, its default doing
//   nothing; while the log records, it is noted all the same.
// Creation and deletion requests made by modules (oapiCreateVesselEx,
// oapiDeleteVessel) are carried out when the outermost World call that runs
// callbacks (Step, a key, a display, a message, a creation) returns, never
// while a callback runs; requests made outside any callback are carried out
// at once.
#ifndef VHOST_WORLD_H
#define VHOST_WORLD_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "calls/call_log.h"
#include "calls/fault_host.h"
#include "calls/host_calls.h"
#include "calls/recording_host.h"
#include "class_resolver.h"
#include "file_table.h"
#include "flight_model.h"
#include "object_table.h"
#include "pointer_map.h"
#include "records.h"
#include "run_events.h"
#include "sim_clock.h"
#include "vector_adapter.h"
#include "vessel_api.h"
#include "world_view.h"

namespace vhost {

class RecordingSketchpad;

class World final : private VesselRequests {
public:
    // rootDir: the simulator root (holding Modules/, Config/, Scenarios/).
    // Throws std::runtime_error when the runtime library refuses the host.
    explicit World(std::string rootDir);
    ~World();
    // Destroys every vessel (ovcExit), then calls every loaded module's
    // ExitModule and unloads it (so that its library entry's detach runs).
    // The destructor does the same; afterwards the World holds no vessels.
    void Shutdown();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    CallLog& Log() { return log_; }
    const CallLog& Log() const { return log_; }
    // The host interface as the modules reach it: every call recorded in
    // the log (while it records), faults applied, then answered.  While the
    // log records nothing, the runtime library calls the fault host
    // directly instead, with the same answers (InstallCallChain).
    Host& Calls() { return recording_; }
    // The faults a test asks for (fault_host.h).
    FaultHost& Faults() { return hostCalls_; }
    // What the program reads of the vessels (world_view.h).
    WorldView View() { return WorldView(*this); }
    // The rooms, for tests.
    ObjectTable& Objects() { return objects_; }
    const ObjectTable& Objects() const { return objects_; }
    FlightModel& Flight() { return flight_; }

    // ---- Vessel classes --------------------------------------------------

    // A class served by functions linked into the program; used before any
    // module file is looked up.  Names are case-insensitive.
    void RegisterClass(const std::string& className, OvcInitFn init, OvcExitFn exit);
    // The module file of a module name (class_resolver.h); "" if there is none.
    std::string FindModuleFile(const std::string& moduleName) const;
    // Whether the class looks servable (class_resolver.h, Knows); nothing
    // is loaded.
    bool KnowsClass(const std::string& className) const;
    // Why the last vessel creation failed ("" after a success).
    const std::string& LastError() const { return lastError_; }

    // ---- Driving vessels -------------------------------------------------

    // ovcInit, clbkSetClassCaps, clbkPostCreation.  Null if the name is
    // taken or the class cannot be served (see LastError).
    OBJHANDLE CreateVessel(const std::string& name, const std::string& className);
    // ovcInit, clbkSetClassCaps, clbkLoadStateEx over lines, clbkPostCreation.
    OBJHANDLE LoadVessel(const std::string& name, const std::string& className, const std::vector<std::string>& lines);
    // clbkSaveState; the lines written, in order.
    std::vector<std::string> SaveVessel(OBJHANDLE vessel);
    // ovcExit now; the handle no longer works.
    void DestroyVessel(OBJHANDLE vessel);
    // Advances the clock by dt seconds (MJD by dt / 86400; see sim_clock.h), then
    // clbkPreStep for every vessel, the state update, clbkPostStep for every
    // vessel, then the requested creations and deletions.
    void Step(double dt);
    // clbkConsumeBufferedKey / clbkConsumeDirectKey with KeyState().
    int BufferedKey(OBJHANDLE vessel, DWORD key, bool down);
    int DirectKey(OBJHANDLE vessel);
    // The keyboard state handed to the key callbacks: 256 bytes, 0x80 = held.
    char* KeyState() { return keyState_.data(); }
    void ClearKeys() { keyState_.fill(0); }
    // clbkDrawHUD on the viewport (only for VESSEL3 instances; false otherwise).
    bool DrawHUD(OBJHANDLE vessel, RecordingSketchpad& skp, int mode = HUD_ORBIT);
    // clbkGeneric (only for VESSEL3 instances; 0 otherwise).
    int SendGeneric(OBJHANDLE vessel, int msgid, int prm, void* context);
    // The message hook sees every generic message a vessel receives: those
    // dispatched by SendGeneric, and those a module sends by calling another
    // instance's clbkGeneric directly (through the instance
    // oapiGetVesselInterface returns, which is the instance itself), which
    // the module frame reports (GenericReceived).  A direct message reaches
    // the call log as the host call GenericReceived(id, parameter, context)
    // of the receiver; the receiver's callback runs inside the sender's, so
    // calls made in it count as the sender's.  Instances made without the
    // frame (classes linked into a test program) report nothing.
    struct GenericMessage {
        double simt_s;
        const char* sender;    // the vessel whose callback was running; "" for the host
        const char* receiver;  // both valid during the hook call
        int msgid;
        int prm;
    };
    void SetMessageHook(std::function<void(const GenericMessage&)> hook) { messageHook_ = std::move(hook); }

    // ---- Objects -----------------------------------------------------------

    // The instance of a live vessel, or null.
    VESSEL* Instance(OBJHANDLE vessel);
    // The record of a vessel (deleted ones included); throws
    // std::invalid_argument for anything else.
    VesselRecord& Record(OBJHANDLE vessel);
    bool IsLiveVessel(OBJHANDLE h) const;
    // Live vessels in index order.
    std::vector<OBJHANDLE> Vessels() const;
    // Adds the Sun, Earth and the Moon of the host's solar system, placed at
    // the current date, and flies the vessels from then on (see the top of
    // this file).  Called once, before vessels are made.
    void EnableSolarSystem();
    bool SolarSystemEnabled() const { return flight_.SolarSystemEnabled(); }
    // Whether free vessels fly in the reference body's oblate gravity (its
    // J2: on by default) or the point masses' alone; from the next step on.
    void SetOblateness(bool on) { flight_.SetGravityModel(phys::GravityModel{on}); }
    bool Oblateness() const { return flight_.GravityModel().oblateness; }
    // Adds a celestial body; the reference stays valid while the World lives.
    Body& AddBody(const std::string& name, double radius_m, double mass_kg, const Vec3& pos_global_m = Vec3{0, 0, 0},
                  const Mat3& rot = Mat3::Identity());
    // The record of a body, its rotation made (FlightModel::BodyRotation);
    // throws std::invalid_argument for anything else.
    Body& BodyRecord(OBJHANDLE body);
    static OBJHANDLE HandleOf(const ObjectRecord& obj) { return ObjectTable::HandleOf(obj); }
    // A vessel's motion now (FlightModel::Motion); throws
    // std::invalid_argument for anything but a vessel.
    phys::VesselMotion Motion(OBJHANDLE vessel);
    // Global position and velocity of a vessel or body (zero for anything else).
    Vec3 GlobalPosition(OBJHANDLE obj);
    Vec3 GlobalVelocity(OBJHANDLE obj);
    // A vessel's altitude as GetAltitude answers it (a test's override
    // included), for the host's own use: not a module's call, so not
    // recorded in the call log.
    double Altitude(OBJHANDLE vessel) { return hostCalls_.GetAltitude(vessel); }

    // ---- State a test sets where no physics exists yet --------------------

    // (A vessel standing on its own place keeps standing there: its place is
    // its surface coordinates, FlightModel::StandsOnOwnPlace; the position,
    // velocity and rotation set are its record's, which it flies with once
    // it is free.)

    void SetPosition(OBJHANDLE obj, const Vec3& pos_global_m);
    void SetVelocity(OBJHANDLE obj, const Vec3& vel_global_m_s);
    void SetRotation(OBJHANDLE obj, const Mat3& rot);
    void SetSurfaceRef(OBJHANDLE vessel, OBJHANDLE body);
    void SetAltitude(OBJHANDLE vessel, double alt_m);
    void SetDynPressure(OBJHANDLE vessel, double q_pa);
    void SetSimTime(double simt_s);
    void SetSimStep(double simdt_s) { sim_.simdt_s = simdt_s; }
    // With the solar system the bodies (and landed vessels) move to the date.
    void SetMJD(double mjd);
    void SetTimeAcceleration(double warp) { sim_.warp = warp; }
    void SetViewportSize(DWORD w, DWORD h)
    {
        sim_.viewportW = w;
        sim_.viewportH = h;
    }
    // Flight model handed to ovcInit (default 1).
    void SetFlightModel(int fm) { flightModel_ = fm; }

    double SimTime() const { return sim_.simt_s; }
    double MJD() const { return sim_.mjd; }

    // The debug line as the modules left it.
    const char* DebugString() const { return sim_.debug.data(); }
    // Module handles announced through InitLib, in order.
    const std::vector<ModuleInstance>& InitLibHandles() const { return sim_.initLibHandles; }

    // ---- A finite state -----------------------------------------------------

    // The first live vessel whose position, velocity, rotation or angular
    // velocity is no longer finite (a step too long for its motion, for
    // example), or null.  Allocates nothing.
    OBJHANDLE FirstVesselNotFinite();

    // ---- What happened (run_events.h) -----------------------------------

    // Every event noted so far, in order: vessels created or deleted at a
    // module's request, and free vessels touching down ("touched down on
    // Earth at 12.3 m/s", the speed relative to the surface), are noted by
    // the World itself.
    const RunEvents& Events() const { return events_; }
    // Notes an event of a vessel at the current simulation time.
    void NoteEvent(const std::string& vessel, std::string what)
    {
        events_.push_back(RunEvent{sim_.simt_s, vessel, std::move(what)});
    }

private:
    struct PendingCreation {
        VesselRecord* record;
        bool hasStatus;
        VESSELSTATUS2 status;
        std::vector<VESSELSTATUS2_FUELSPEC> fuel;
        std::vector<VESSELSTATUS2_THRUSTSPEC> thrust;
        std::string creator;  // the vessel whose callback asked for it; "" outside any
    };
    class DriveScope;
    class CallbackScope;

    // VesselRequests, for the host calls.
    OBJHANDLE RequestCreation(const char* name, const char* className, const VESSELSTATUS2* status) override;
    void RequestDeletion(VesselRecord& v) override;
    RecordingSketchpad* ActiveSketchpad() const override { return activeSketchpad_; }
    void MessageReceived(const VESSEL* receiver, int msgid, int prm, void* context) override;

    // Hands a message the receiver got to the message hook.
    void NoteMessage(const VesselRecord& receiver, int msgid, int prm);
    // Notes the touchdowns and lift-offs of the last step as events.
    void NoteTouchdowns();

    // Notes a callback into a module in the log (while it records): for the
    // vessel, or with null for the vessel whose callback runs.
    template <typename... Args>
    void NoteCallback(const VesselRecord* v, const char* name, const Args&... args)
    {
        if (log_.Recording()) log_.Note(Call::Callback, v ? v->name : callbacks_.CurrentName(), name, args...);
    }

    // Lifecycle.  MakeVessel: lines null for a vessel made without a
    // scenario block (no clbkLoadStateEx).
    OBJHANDLE MakeVessel(const std::string& name, const std::string& className, const std::vector<std::string>* lines);
    VesselRecord* NewVesselRecord(const std::string& name, const std::string& className);
    // The class's exports; a module loaded for it is initialised (InitModule).
    bool ResolveClass(const std::string& className, VesselClass& cls);
    bool NameTaken(const std::string& name) const;
    bool InstantiateVessel(VesselRecord& v);  // ovcInit
    void SetUpVessel(VesselRecord& v, const std::vector<std::string>* lines, PendingCreation* pending);
    void RemoveVessel(VesselRecord& v);  // ovcExit and unlink
    void ApplyPending();
    // Installs in the runtime library the host the modules' calls go to:
    // the recording host while the log records, else the fault host alone,
    // which answers the same without a second call through the recording
    // host for every call.  Only while one of the World's own hosts is
    // installed (a test may install another).
    void InstallCallChain();
    // A live vessel's clbkPreStep (Post false) or clbkPostStep, noted; false
    // when it has none.
    template <bool Post>
    bool StepCallback(VesselRecord& v);
    // The end of a World call that runs callbacks (DriveScope's): the
    // outermost carries out the creations and deletions asked for.
    void EndDrive()
    {
        if (--driveDepth_ == 0 && pendingRequests_) ApplyPending();
    }
    // Step's pass of clbkPreStep (Post false) or clbkPostStep over stepped_.
    template <bool Post>
    void StepCallbacks();
    // Whether the instance's class overrides that step callback (a default
    // does nothing and need not be called).
    template <bool Post>
    static bool Overrides(const VesselRecord& v);
    // The callback itself, and noted in the call log first.
    template <bool Post>
    void RunStepCallback(VesselRecord& v);
    template <bool Post>
    void NotedStepCallback(VesselRecord& v);

    std::string root_;
    SimulationState sim_;
    SimulationClock clock_;  // sim_.simt_s and sim_.mjd are read from it after each change
    CallLog log_;
    ObjectTable objects_;
    FileTable files_;
    ClassResolver classes_;
    FlightModel flight_;
    CallbackStack callbacks_;
    FaultHost hostCalls_;  // the host calls, with the faults a test asks for
    RecordingHost recording_;

    PointerMap<VesselClass> vesselClass_;  // every vessel made: its class's exports
    // The record each instance was made for (an entry holds while that
    // record is live and still has that instance; a later instance at the
    // same address replaces it).
    PointerMap<VesselRecord*> recordOfInstance_;
    std::string lastError_;
    std::vector<PendingCreation> pendingCreate_;
    std::vector<VesselRecord*> pendingDelete_;
    std::vector<VesselRecord*> stepped_;  // the vessels of the running step (reused)
    std::uint64_t steppedVersion_ = 0;    // the live list's version stepped_ was copied at
    // Of stepped_, in order, the vessels whose class overrides clbkPreStep
    // (preStepped_) or clbkPostStep (postStepped_), each with its place in
    // stepped_: the other vessels' callbacks are only noted, while the log
    // records.
    struct SteppedVessel {
        VesselRecord* v;
        std::size_t index;
    };
    std::vector<SteppedVessel> preStepped_, postStepped_;
    std::function<void(const GenericMessage&)> messageHook_;
    // The instance SendGeneric is delivering a message to, until its frame's
    // report of that message arrives (that message is noted already).
    const VESSEL* hostDelivery_ = nullptr;
    int driveDepth_ = 0;
    // Whether creations or deletions wait (set with every request, so that
    // the outermost DriveScope tests one flag when it ends).
    bool pendingRequests_ = false;
    int flightModel_ = 1;
    std::array<char, 256> keyState_{};
    // The vessel DirectKey last ran for (the focus, every frame) and its
    // live record (null: none), as found at that version of the live list.
    OBJHANDLE keyVessel_ = nullptr;
    VesselRecord* keyRecord_ = nullptr;
    std::uint64_t keyVesselVersion_ = 0;
    RecordingSketchpad* activeSketchpad_ = nullptr;
    RunEvents events_;
};

}  // namespace vhost

#endif  // VHOST_WORLD_H
