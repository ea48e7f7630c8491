// world.h - the headless host: a complete implementation of the host
// interface that keeps everything the vessel modules set, drives their
// callbacks, and logs every call in both directions.
//
// A World is rooted in a simulator folder: modules are found in
// <root>/Modules, files opened by the modules live below <root>/Config,
// <root> and <root>/Scenarios.  Constructing a World installs it as the host
// of the runtime library; destroying it destroys its vessels, unloads its
// modules and uninstalls it.  One World at a time should exist.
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
//     and the Moon where the date puts them (physics/solar_system.h).  A step
//     then flies every vessel: free vessels under the bodies' gravity, their
//     thrusters (burning their tanks) and, in Earth's air, drag; landed
//     vessels turn with their body's surface; attached children move with
//     their parents.  A free vessel's reference body (GetSurfaceRef) is the
//     body whose gravity dominates where it is.  A step allocates nothing
//     once the vessels exist (with the call log's recording off).
//
// Vessel lifecycle, as the World drives it:
//   ovcInit, clbkSetClassCaps, [clbkLoadStateEx], clbkPostCreation,
//   then per step clbkPreStep (all vessels in index order), the state update,
//   clbkPostStep (all vessels in index order); at the end ovcExit.
// Creation and deletion requests made by modules (oapiCreateVesselEx,
// oapiDeleteVessel) are carried out when the outermost World call that runs
// callbacks (Step, a key, a display, a message, a creation) returns, never
// while a callback runs; requests made outside any callback are carried out
// at once.
#ifndef VHOST_WORLD_H
#define VHOST_WORLD_H

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "call_log.h"
#include "frames.h"
#include "host_interface.h"
#include "module_exports.h"
#include "recording_sketchpad.h"
#include "vessel_api.h"

namespace vhost {

class ModuleLibrary;
struct FileObject;

// ---------------------------------------------------------------------------
// Records: plain data, public so that tests can inspect (and adjust) them.
// ---------------------------------------------------------------------------

struct ObjectRecord {
    enum class Kind { Vessel, Body };
    explicit ObjectRecord(Kind k) : kind(k) {}

    Kind kind;
    std::string name;
    Mat3 rot = Mat3::Identity();  // columns: own axes in global coordinates
};

// A celestial body: its state is global.  Its rotation turns its own axes
// (+y the north pole, +x the prime meridian) into global ones; it spins at
// angvel_global_rad_s.
struct Body : ObjectRecord {
    Body() : ObjectRecord(Kind::Body) {}
    double radius_m = 0;
    double mass_kg = 0;
    VECTOR3 pos_global_m{0, 0, 0};
    VECTOR3 vel_global_m_s{0, 0, 0};
    VECTOR3 angvel_global_rad_s{0, 0, 0};
};

struct MeshTemplate {
    std::string name;
};

struct Texture {
    std::string name;
};

struct MeshEntry {
    MESHHANDLE mesh = nullptr;
    std::string name;         // the template's name ("" for an unknown mesh)
    bool hasOffset = false;
    VECTOR3 ofs_local_m{0, 0, 0};
    WORD visibility = MESHVIS_EXTERNAL;
    bool deleted = false;
};

struct AnimComponentRecord {
    UINT anim = 0;
    double state0 = 0, state1 = 0;
    MGROUP_TRANSFORM::TYPE type = MGROUP_TRANSFORM::NULLTRANSFORM;
    UINT mesh = 0;
    std::vector<UINT> groups;
    VECTOR3 ref{0, 0, 0};    // rotate, scale
    VECTOR3 axis{0, 0, 0};   // rotate
    double angle_rad = 0;    // rotate (the float widened)
    VECTOR3 shift{0, 0, 0};  // translate
    VECTOR3 scale{0, 0, 0};  // scale
    // The caller's transform object: kept for identity only, never read after
    // the call.
    const MGROUP_TRANSFORM* transform = nullptr;
    ANIMATIONCOMPONENT_HANDLE parent = nullptr;
};

struct AnimationRecord {
    double defaultState = 0;
    double state = 0;
    std::vector<ANIMATIONCOMPONENT_HANDLE> components;
};

struct PropellantRecord {
    double maxMass_kg = 0;
    double mass_kg = 0;
    double efficiency = 1;
};

struct ThrusterRecord {
    VECTOR3 pos_local_m{0, 0, 0};
    VECTOR3 dir_local{0, 0, 1};
    double max0_n = 0;
    PROPELLANT_HANDLE prop = nullptr;
    std::size_t propIndex = 0;  // the tank's creation index (when prop is set)
    double isp0_m_s = 0, ispRef_m_s = 0, pRef_pa = 0;
    double level = 0;
};

struct ThrusterGroupRecord {
    THGROUP_TYPE type = THGROUP_MAIN;
    std::vector<THRUSTER_HANDLE> members;
};

struct ExhaustRecord {
    THRUSTER_HANDLE thruster = nullptr;
    double lscale = 0, wscale = 0;
    bool hasPlace = false;  // explicit position and direction given
    VECTOR3 pos_local_m{0, 0, 0};
    VECTOR3 dir_local{0, 0, 0};
    SURFHANDLE tex = nullptr;
};

struct AttachmentRecord {
    bool toparent = false;
    VECTOR3 pos_local_m{0, 0, 0}, dir_local{0, 0, 0}, rot_local{0, 0, 0};
    std::string id;
    bool loose = false;
    OBJHANDLE attached = nullptr;      // the vessel at the other end, or null
    ATTACHMENTHANDLE peer = nullptr;   // the point on that vessel
    // On a child's to-parent point while attached: where the child sits in
    // its parent's frame (taken when it was attached; attaching moves
    // nothing), so that it moves with the parent.
    VECTOR3 childOffset_parent_m{0, 0, 0};
    Mat3 childRot_parent = Mat3::Identity();
};

// The camera and display settings the oapi view calls change.
struct ViewState {
    int hudMode = HUD_ORBIT;
    double aperture_rad = 0;
    double cockpitPolar_rad = 0, cockpitAzimuth_rad = 0;
    bool cockpitTransition = false;
};

struct VesselRecord : ObjectRecord {
    VesselRecord() : ObjectRecord(Kind::Vessel) {}

    std::string className;
    int flightModel = 1;

    // Physical parameters
    double size_m = 0;
    double clipRadius_m = 0;
    double emptyMass_kg = 0;
    VECTOR3 pmi_m2{0, 0, 0};
    VECTOR3 crossSections_m2{0, 0, 0};
    VECTOR3 rotDrag{0, 0, 0};
    std::vector<VECTOR3> touchdownPoints_local_m;  // empty until set
    double frictionLng = 0, frictionLat = 0;
    double cwZPos = 0, cwZNeg = 0, cwX = 0, cwY = 0;
    bool transponder = false;
    DWORD transponderChannel = 0;
    DWORD navRadios = 0;
    VECTOR3 cameraOffset_local_m{0, 0, 0};
    VECTOR3 cameraDir_local{0, 0, 1};
    double cameraTilt_rad = 0;
    double visLimit = 0, spotLimit = 0;
    VECTOR3 albedo{0, 0, 0};
    double gravityDamping = 0;
    double wingAspect = 0, wingEffectiveness = 0;
    double maxWheelbrakeForce_n = 0;
    double wheelbrakeLevel = 0;
    int wheelbrakeWhich = 0;
    bool wheelbrakePermanent = false;
    double bankMomentScale = 0, pitchMomentScale = 0;
    SURFHANDLE reentryTexture = nullptr;
    double reentryPlimit = 0, reentryLscale = 0, reentryWscale = 0;

    // Parts, in creation order; handles point at these elements.
    std::vector<MeshEntry> meshes;
    std::vector<AnimationRecord> animations;
    std::deque<AnimComponentRecord> components;
    std::deque<PropellantRecord> propellants;
    std::deque<ThrusterRecord> thrusters;
    std::deque<ThrusterGroupRecord> groups;
    std::vector<ExhaustRecord> exhausts;
    std::deque<AttachmentRecord> attachments;  // both kinds

    // Flight state.  Position and velocity are kept relative to the
    // reference body (global axes), so that scenario lines round-trip
    // exactly wherever the body is; the global values are the body's plus
    // these (with no reference body these are global).
    OBJHANDLE surfaceRef = nullptr;  // reference body; null: none
    VECTOR3 rpos_m{0, 0, 0};
    VECTOR3 rvel_m_s{0, 0, 0};
    int status = 0;                  // 0 orbiting (free flight), 1 landed
    VECTOR3 vrot_local_rad_s{0, 0, 0};
    // Landed: where the vessel stands on its reference body.  Longitude is
    // positive toward the east (the way the surface turns), latitude toward
    // the north pole (+y); heading is a compass heading (0 north, pi/2 east);
    // radians.  The vessel's +y axis points up, +z along the heading, and
    // its reference point stands at the touchdown points' height above the
    // mean radius.  surfaceGiven: set by a POS line or a status record;
    // otherwise the place is taken from the position at the end of loading.
    bool surfaceGiven = false;
    double surfLng_rad = 0, surfLat_rad = 0, surfHeading_rad = 0;
    // Altitude: when set, this value is the answer; otherwise the distance
    // from the reference body's centre minus its radius (0 without one).
    std::optional<double> altitude_m;
    double dynPressure_pa = 0;

    // Camera and display settings made while this vessel's callback ran.
    ViewState view;

    // Scenario lines the host did not apply, in the order read (not saved),
    // and for each the reason.
    std::vector<std::string> unparsed;
    std::vector<std::string> unparsedWhy;

    // Lifecycle
    VESSEL* instance = nullptr;
    bool live = false;           // visible to lookups and stepped
    bool deletePending = false;  // oapiDeleteVessel asked, not yet carried out
    bool deleted = false;        // gone: the handle no longer works

    // Parts by handle (null when the handle is not this vessel's).
    ThrusterRecord* Thruster(THRUSTER_HANDLE h);
    PropellantRecord* Propellant(PROPELLANT_HANDLE h);
    ThrusterGroupRecord* Group(THGROUP_HANDLE h);
    AttachmentRecord* Attachment(ATTACHMENTHANDLE h);
    AnimComponentRecord* Component(ANIMATIONCOMPONENT_HANDLE h);
    // Attachment points of one kind, in creation order.
    std::vector<ATTACHMENTHANDLE> AttachmentsOfKind(bool toparent);
};

// ---------------------------------------------------------------------------
// The world host
// ---------------------------------------------------------------------------

class World : public Host {
public:
    // rootDir: the simulator root (holding Modules/, Config/, Scenarios/).
    explicit World(std::string rootDir);
    ~World() override;
    // Destroys every vessel (ovcExit), then calls every loaded module's
    // ExitModule and unloads it (so that its library entry's detach runs).
    // The destructor does the same; afterwards the World holds no vessels.
    void Shutdown();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::string& RootDir() const { return root_; }
    CallLog& Log() { return log_; }
    const CallLog& Log() const { return log_; }

    // ---- Vessel classes --------------------------------------------------

    // A class served by functions linked into the program; used before any
    // module file is looked up.  Names are case-insensitive.
    void RegisterClass(const std::string& className, OvcInitFn init, OvcExitFn exit);
    // A class is served by the module its class configuration file
    // <root>/Config/Vessels/<className>.cfg names in its item
    // "Module = <name>", or, without such a file or item, by the module of
    // the class's own name.  Class, file and module names compare without
    // regard to case; a class or module name that is not a plain name (path
    // separators, a drive, "." or "..") is refused.
    //
    // The module file of a module name: <root>/Modules/<name>.so (.dll on
    // Windows), the file name matched case-insensitively; "" if there is
    // none or the name is not a plain name.
    std::string FindModuleFile(const std::string& moduleName) const;
    // The class configuration file of a class; "" if there is none.
    std::string FindClassConfig(const std::string& className) const;
    // Why the last vessel creation failed ("" after a success).
    const std::string& LastError() const { return lastError_; }

    // ---- Driving vessels -------------------------------------------------

    // ovcInit, clbkSetClassCaps, clbkPostCreation.  Null if the name is
    // taken or the class cannot be served (see LastError).
    OBJHANDLE CreateVessel(const std::string& name, const std::string& className);
    // ovcInit, clbkSetClassCaps, clbkLoadStateEx over lines, clbkPostCreation.
    OBJHANDLE LoadVessel(const std::string& name, const std::string& className,
                         std::vector<std::string> lines);
    // clbkSaveState; the lines written, in order.
    std::vector<std::string> SaveVessel(OBJHANDLE vessel);
    // ovcExit now; the handle no longer works.
    void DestroyVessel(OBJHANDLE vessel);
    // Advances the clock by dt seconds (MJD by dt / 86400), then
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
    bool IsVessel(OBJHANDLE h) const;
    bool IsLiveVessel(OBJHANDLE h) const;
    // Live vessels in index order.
    std::vector<OBJHANDLE> Vessels() const;
    // Adds the Sun, Earth and the Moon of the host's solar system, placed at
    // the current date, and flies the vessels from then on (see the top of
    // this file).  Called once, before vessels are made.
    void EnableSolarSystem();
    bool SolarSystemEnabled() const { return solarSystem_; }
    // Adds a celestial body; the reference stays valid while the World lives.
    Body& AddBody(const std::string& name, double radius_m, double mass_kg,
                  const VECTOR3& pos_global_m = VECTOR3{0, 0, 0}, const Mat3& rot = Mat3::Identity());
    // The record of a body; throws std::invalid_argument for anything else.
    Body& BodyRecord(OBJHANDLE body);
    static OBJHANDLE HandleOf(const ObjectRecord& obj);
    // Global position and velocity of a vessel or body (zero for anything else).
    VECTOR3 GlobalPosition(OBJHANDLE obj) const;
    VECTOR3 GlobalVelocity(OBJHANDLE obj) const;

    // ---- State a test sets where no physics exists yet --------------------

    void SetPosition(OBJHANDLE obj, const VECTOR3& pos_global_m);
    void SetVelocity(OBJHANDLE obj, const VECTOR3& vel_global_m_s);
    void SetRotation(OBJHANDLE obj, const Mat3& rot);
    void SetSurfaceRef(OBJHANDLE vessel, OBJHANDLE body);
    void SetAltitude(OBJHANDLE vessel, double alt_m);
    void SetDynPressure(OBJHANDLE vessel, double q_pa);
    void SetSimTime(double simt_s) { simt_ = simt_s; }
    void SetSimStep(double simdt_s) { simdt_ = simdt_s; }
    // With the solar system the bodies (and landed vessels) move to the date.
    void SetMJD(double mjd);
    void SetTimeAcceleration(double warp) { warp_ = warp; }
    void SetViewportSize(DWORD w, DWORD h) { viewportW_ = w; viewportH_ = h; }
    // Flight model handed to ovcInit (default 1).
    void SetFlightModel(int fm) { flightModel_ = fm; }

    double SimTime() const { return simt_; }
    double SimStep() const { return simdt_; }
    double MJD() const { return mjd_; }
    double TimeAcceleration() const { return warp_; }
    DWORD ViewportWidth() const { return viewportW_; }
    DWORD ViewportHeight() const { return viewportH_; }

    // The debug line as the modules left it.
    const char* DebugString() const { return debug_.data(); }
    // Camera and display settings (last values set by any vessel).
    const ViewState& View() const { return view_; }
    // Module handles announced through InitLib, in order.
    const std::vector<ModuleInstance>& InitLibHandles() const { return initLibHandles_; }
    // The brush object behind a handle (released ones included), or null.
    const oapi::Brush* FindBrush(const oapi::Brush* brush) const;

    // ---- Fault injection ----------------------------------------------------

    struct Faults {
        bool failOpenFile = false;      // oapiOpenFile returns null
        bool failCreateVessel = false;  // oapiCreateVesselEx returns null
    };
    Faults& FaultHooks() { return faults_; }
    // Makes a getter that returns a double answer value instead: for one
    // vessel (or object), or with null for every caller.  Getters: GetAltitude,
    // GetDynPressure, GetEmptyMass, GetFuelMass, GetThrusterGroupLevel,
    // oapiGetSize, oapiGetSimMJD, oapiGetSimStep, oapiGetTimeAcceleration.
    void OverrideGetter(const std::string& getter, double value, OBJHANDLE obj = nullptr);
    void ClearGetterOverrides() { overrides_.clear(); }

    // ---- Host interface ------------------------------------------------------

    OBJHANDLE GetHandle(OBJHANDLE vessel) override;
    void SetSize(OBJHANDLE vessel, double size_m) override;
    void SetClipRadius(OBJHANDLE vessel, double rad_m) override;
    void SetEmptyMass(OBJHANDLE vessel, double mass_kg) override;
    double GetEmptyMass(OBJHANDLE vessel) override;
    void SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2) override;
    void SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2) override;
    void SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd) override;
    void SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) override;
    void SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat) override;
    void SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) override;
    void EnableTransponder(OBJHANDLE vessel, bool enable) override;
    bool InitNavRadios(OBJHANDLE vessel, DWORD nnav) override;
    void SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m) override;
    void SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit) override;
    void SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo) override;
    bool SetGravityGradientDamping(OBJHANDLE vessel, double damp) override;
    void SetWingAspect(OBJHANDLE vessel, double aspect) override;
    void SetWingEffectiveness(OBJHANDLE vessel, double eff) override;
    void SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n) override;
    void SetBankMomentScale(OBJHANDLE vessel, double scale) override;
    void SetPitchMomentScale(OBJHANDLE vessel, double scale) override;
    void SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale) override;

    UINT AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m) override;
    bool DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim) override;
    void SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode) override;
    UINT CreateAnimation(OBJHANDLE vessel, double initial_state) override;
    ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0, double state1,
                                                    MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent) override;
    bool SetAnimation(OBJHANDLE vessel, UINT anim, double state) override;

    PROPELLANT_HANDLE CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                               double efficiency) override;
    THRUSTER_HANDLE CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                   double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s, double isp_ref_m_s,
                                   double p_ref_pa) override;
    THGROUP_HANDLE CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) override;
    UINT AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) override;
    UINT AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos_local_m,
                      const VECTOR3& dir_local, SURFHANDLE tex) override;
    void SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level) override;
    void SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level) override;
    double GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt) override;
    void SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n) override;
    DWORD GetThrusterCount(OBJHANDLE vessel) override;
    THRUSTER_HANDLE GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx) override;
    void SetFuelMass(OBJHANDLE vessel, double mass_kg) override;
    double GetFuelMass(OBJHANDLE vessel) override;
    void SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent) override;

    ATTACHMENTHANDLE CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                      const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                      bool loose) override;
    DWORD AttachmentCount(OBJHANDLE vessel, bool toparent) override;
    ATTACHMENTHANDLE GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i) override;
    void GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                             VECTOR3& rot) override;
    OBJHANDLE GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment) override;
    bool AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                     ATTACHMENTHANDLE child_attachment) override;
    bool DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s) override;

    void ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status) override;
    void SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn) override;
    void GetStatusEx(OBJHANDLE vessel, void* status) override;

    void GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos) override;
    void GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos) override;
    void Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global) override;
    void Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel) override;
    void GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob) override;
    OBJHANDLE GetSurfaceRef(OBJHANDLE vessel) override;
    double GetAltitude(OBJHANDLE vessel) override;
    double GetDynPressure(OBJHANDLE vessel) override;

    void SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd) override;
    void SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt) override;

    bool DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;

    OBJHANDLE oapiGetVesselByName(const char* name) override;
    OBJHANDLE oapiGetObjectByName(const char* name) override;
    DWORD oapiGetVesselCount() override;
    OBJHANDLE oapiGetVesselByIndex(int index) override;
    VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) override;
    OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status) override;
    bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt) override;

    MESHHANDLE oapiLoadMeshGlobal(const char* fname) override;
    SURFHANDLE oapiRegisterExhaustTexture(const char* name) override;

    bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) override;
    void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string) override;

    FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root) override;
    void oapiCloseFile(FILEHANDLE f, FileAccessMode mode) override;
    bool oapiReadItem_float(FILEHANDLE f, const char* item, double& val) override;
    void oapiWriteLine(FILEHANDLE f, const char* line) override;
    void oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string) override;

    void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) override;
    void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos) override;
    void oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad) override;
    OBJHANDLE oapiGetGbodyByName(const char* name) override;
    double oapiGetSize(OBJHANDLE hObj) override;

    double oapiGetSimMJD() override;
    double oapiGetSimStep() override;
    double oapiGetTimeAcceleration() override;

    void oapiCameraSetCockpitDir(double polar, double azimuth, bool transition) override;
    bool oapiCameraSetAperture(double aperture) override;
    bool oapiSetHUDMode(int mode) override;
    void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) override;
    char* oapiDebugString() override;
    oapi::Brush* oapiCreateBrush(DWORD col) override;
    void oapiReleaseBrush(oapi::Brush* brush) override;

    void GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context) override;

    void InitLib(ModuleInstance hModule) override;
    int Date2Int(const char* date) override;

private:
    // What a handle stands for.
    enum class HandleKind { Object, Propellant, Thruster, Group, Attachment, Component, Mesh, Texture };
    struct HandleInfo {
        HandleKind kind;
        VesselRecord* owner;  // per-vessel parts; null otherwise
        std::size_t index;    // the owner's creation index of that kind
    };
    struct ClassEntry {
        OvcInitFn init = nullptr;
        OvcExitFn exit = nullptr;
    };
    struct PendingCreation {
        VesselRecord* record;
        bool hasStatus;
        VESSELSTATUS2 status;
        std::vector<VESSELSTATUS2_FUELSPEC> fuel;
        std::vector<VESSELSTATUS2_THRUSTSPEC> thrust;
    };
    class DriveScope;
    class CallbackScope;

    // Handles and lookups
    VesselRecord* VesselOf(OBJHANDLE h) const;      // any vessel record (deleted: null)
    VesselRecord* LiveVessel(OBJHANDLE h) const;    // live vessels only
    ObjectRecord* ObjectOf(OBJHANDLE h) const;      // vessels (not deleted) and bodies
    void Register(const void* handle, HandleKind kind, VesselRecord* owner, std::size_t index);
    std::string HandleText(const void* handle, HandleKind expected) const;
    std::string ObjText(OBJHANDLE h) const;
    std::string TransformText(const MGROUP_TRANSFORM* trans) const;

    // Logging
    // Hands a message the receiver got to the message hook.
    void NoteMessage(const VesselRecord& receiver, int msgid, int prm);
    void LogHost(OBJHANDLE vessel, const char* name, std::vector<std::string> args);
    void LogOapi(const char* name, std::vector<std::string> args);
    void LogCallback(const VesselRecord* vessel, const char* name, std::vector<std::string> args);
    std::string CurrentVesselName() const;
    VesselRecord* CurrentVessel() const;
    bool Overridden(const char* getter, OBJHANDLE obj, double& value) const;

    // Lifecycle
    // CreateVessel and LoadVessel: lines null for a vessel made without a
    // scenario block (no clbkLoadStateEx).
    OBJHANDLE MakeVessel(const std::string& name, const std::string& className, const std::vector<std::string>* lines);
    VesselRecord* NewVesselRecord(const std::string& name, const std::string& className);
    bool ResolveClass(const std::string& className, ClassEntry& entry);
    bool NameTaken(const std::string& name) const;
    bool InstantiateVessel(VesselRecord& v);  // ovcInit
    void MakeLive(VesselRecord& v);
    void SetUpVessel(VesselRecord& v, const std::vector<std::string>* lines, const PendingCreation* pending);
    void ApplyStatus(VesselRecord& v, const VESSELSTATUS2& st, bool lists);
    void RemoveVessel(VesselRecord& v);       // ovcExit and unlink
    void ApplyPending();
    // The per-step update of every vessel's state between clbkPreStep and
    // clbkPostStep, for a step that began at mjdStart (world_physics.cpp).
    void UpdateState(double dt, double mjdStart);
    void FlyFreeVessel(VesselRecord& v, double dt, double mjdStart, const void* endStates);
    void MoveBodiesTo(double mjd);
    // A landed vessel stands where its surface coordinates say.
    void PlaceLanded(VesselRecord& v);
    // A landed vessel loaded without a POS line stands below its position.
    void TakeSurfaceFromPosition(VesselRecord& v);
    // An attached child takes its place in its parent's frame.
    void FollowParent(VesselRecord& child, int depth);
    AttachmentRecord* ParentPoint(VesselRecord& v);
    VECTOR3 AngularVelocityGlobal(const VesselRecord& v) const;

    VECTOR3 GlobalPos(const ObjectRecord& obj) const;
    VECTOR3 GlobalVel(const ObjectRecord& obj) const;
    // pos(a) - pos(b), computed through a shared reference body when there is one.
    VECTOR3 RelativePos(const ObjectRecord& a, const ObjectRecord& b) const;
    void FillStatus(VesselRecord& v, VESSELSTATUS2& st);
    bool Attach(VesselRecord& parent, AttachmentRecord& point, VesselRecord& child, AttachmentRecord& childPoint);
    void Detach(AttachmentRecord& point);

    // Scenario lines of the host's own: "" when applied, else the reason.
    std::string ApplyDefaultLine(VesselRecord& v, const std::string& line);
    std::vector<std::string> DefaultLines(VesselRecord& v) const;
    const Body* ReferenceBody(const VesselRecord& v) const;

    // Files
    FileObject* FileOf(FILEHANDLE f) const;
    FILEHANDLE NewScenarioStream(std::vector<std::string> lines, bool write);
    void CloseStream(FILEHANDLE f);

    std::string root_;
    CallLog log_;

    std::deque<VesselRecord> vessels_;    // every vessel ever made (stable storage)
    std::deque<Body> bodies_;
    std::vector<VesselRecord*> index_;    // live vessels in index order
    std::unordered_map<std::string, VesselRecord*> vesselByName_;  // lower-cased names, live vessels
    std::unordered_map<std::string, Body*> bodyByName_;
    std::unordered_map<const void*, HandleInfo> handles_;
    std::deque<MeshTemplate> meshes_;
    std::unordered_map<std::string, MeshTemplate*> meshByName_;
    std::deque<Texture> textures_;
    std::unordered_map<std::string, Texture*> textureByName_;
    std::deque<oapi::Brush> brushes_;
    std::unordered_map<const oapi::Brush*, oapi::Brush*> brushIndex_;
    std::unordered_map<const void*, std::unique_ptr<FileObject>> files_;

    std::unordered_map<std::string, ClassEntry> registered_;  // lower-cased class names
    std::unordered_map<const VesselRecord*, ClassEntry> vesselClass_;
    std::vector<std::unique_ptr<ModuleLibrary>> modules_;
    std::unordered_map<std::string, ModuleLibrary*> moduleByPath_;
    std::string lastError_;

    std::vector<PendingCreation> pendingCreate_;
    std::vector<VesselRecord*> stepped_;  // the vessels of the running step (reused)
    // Per tank of the vessel being flown: what its thrusters ask of it at
    // full supply (reused, so that a step allocates nothing).
    struct TankDemand {
        VECTOR3 force_vessel_n{0, 0, 0};
        VECTOR3 torque_vessel_nm{0, 0, 0};
        double flow_kg_s = 0;
    };
    std::vector<TankDemand> tankDemand_;
    bool solarSystem_ = false;
    std::vector<Body*> solarBodies_;      // by the physics library's body index
    std::function<void(const GenericMessage&)> messageHook_;
    // The instance SendGeneric is delivering a message to, until its frame's
    // report of that message arrives (that message is noted already).
    const VESSEL* hostDelivery_ = nullptr;
    std::vector<VesselRecord*> pendingDelete_;
    int driveDepth_ = 0;
    std::vector<VesselRecord*> callbackStack_;
    bool inStep_ = false;

    double simt_ = 0, simdt_ = 0, mjd_ = 51544.5, warp_ = 1;
    DWORD viewportW_ = 1280, viewportH_ = 800;
    int flightModel_ = 1;
    std::array<char, OAPI_DEBUGSTRING_SIZE> debug_{};
    std::array<char, 256> keyState_{};
    ViewState view_;
    RecordingSketchpad* activeSketchpad_ = nullptr;
    std::vector<ModuleInstance> initLibHandles_;
    Faults faults_;
    std::map<std::pair<std::string, const void*>, double> overrides_;

    // Scratch lists GetStatusEx hands out (valid until the next call).
    std::vector<VESSELSTATUS2_FUELSPEC> statusFuel_;
    std::vector<VESSELSTATUS2_THRUSTSPEC> statusThrust_;
};

}  // namespace vhost

#endif  // VHOST_WORLD_H
