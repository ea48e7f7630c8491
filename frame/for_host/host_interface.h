// host_interface.h - the plug-in boundary between the vessel modules and the
// host that runs them.
//
// Every VESSEL method and oapi function of vessel_api.h is forwarded by the
// runtime library (runtime.cpp) to exactly one pure virtual member of Host
// below, which carries the same name.  VESSEL methods take the handle of the
// vessel they were called on as their first argument; the base
// VESSEL3::clbkDrawHUD becomes DefaultDrawHUD.  A host (the headless World of
// host/, later others) implements Host and installs itself with InstallHost;
// from then on every module call reaches it.  Each call is documented here,
// once.
//
// Rules that hold for every member unless its comment says otherwise:
// - Ownership: handles are created and owned by the host; a module stores and
//   passes them back and never frees them.  Strings and arrays passed in are
//   read during the call and not kept (names are copied).  Pointers the host
//   hands out stay valid as the member says.
// - Unknown input: a handle the host did not create, a handle of another
//   vessel where the vessel's own is required, a handle of a deleted object,
//   an out-of-range index or a null pointer makes the call do nothing; a
//   getter then returns 0, null or false and output parameters are set to
//   zero.  Nothing is reported and nothing throws.
// - Threads: all calls come from the host's single simulation thread.
// - With no host installed, the runtime library's null host answers every
//   call with 0, null or false (zeroed outputs) and does nothing else;
//   GetHandle answers the vessel's own handle.
// - A module never includes this header: it lies outside the modules'
//   include folder (frame/for_modules), so that a module reaching past the
//   interface does not build.
#ifndef HOST_INTERFACE_H
#define HOST_INTERFACE_H

#include "vessel_api.h"

namespace vhost {

// The version of this interface.  Raised whenever a member is added, removed
// or changes meaning; a host built against another version is not compatible.
constexpr int kHostInterfaceVersion = 2;

class Host {
public:
    virtual ~Host() = default;

    // The interface version this host was built against.  InstallHost reads
    // it and refuses a host of another version.  It stays the first member
    // after the destructor in every version, so that it can be read from a
    // host of any version.
    virtual int InterfaceVersion() const { return kHostInterfaceVersion; }

    // ---- Vessel: identity -------------------------------------------------

    // The vessel's own handle (the one its instance was created with).
    virtual OBJHANDLE GetHandle(OBJHANDLE vessel) = 0;

    // ---- Vessel: physical parameters ---------------------------------------
    // Each setter stores its value in the vessel's state; values are taken as
    // given (no range checks).

    virtual void SetSize(OBJHANDLE vessel, double size_m) = 0;        // mean radius
    virtual void SetClipRadius(OBJHANDLE vessel, double rad_m) = 0;   // render clip radius
    virtual void SetEmptyMass(OBJHANDLE vessel, double mass_kg) = 0;  // dry mass
    virtual double GetEmptyMass(OBJHANDLE vessel) = 0;
    virtual void SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2) = 0;  // principal moments per unit mass
    virtual void SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2) = 0;
    virtual void SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd) = 0;
    // Three touchdown points in the vessel frame, in the order given.
    virtual void SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) = 0;
    virtual void SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat) = 0;
    // Drag coefficients along +z, -z, x and y.
    virtual void SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) = 0;
    virtual void EnableTransponder(OBJHANDLE vessel, bool enable) = 0;
    // Gives the vessel nnav navigation radio receivers; true when done.
    virtual bool InitNavRadios(OBJHANDLE vessel, DWORD nnav) = 0;
    // Cockpit camera position in the vessel frame.
    virtual void SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m) = 0;
    // Distance limits for drawing the vessel (spotlimit -1: the host's default).
    virtual void SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit) = 0;
    virtual void SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo) = 0;
    // Gravity gradient damping; true when the value was taken.
    virtual bool SetGravityGradientDamping(OBJHANDLE vessel, double damp) = 0;
    virtual void SetWingAspect(OBJHANDLE vessel, double aspect) = 0;
    virtual void SetWingEffectiveness(OBJHANDLE vessel, double eff) = 0;
    virtual void SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n) = 0;
    virtual void SetBankMomentScale(OBJHANDLE vessel, double scale) = 0;
    virtual void SetPitchMomentScale(OBJHANDLE vessel, double scale) = 0;
    // Texture of the reentry flame (null: none) with its pressure limit and
    // length and width scales.
    virtual void SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale) = 0;

    // ---- Vessel: meshes and animations -------------------------------------

    // Appends a mesh (a template from oapiLoadMeshGlobal) at an offset in the
    // vessel frame (null: none).  Returns its index: 0 for the first mesh,
    // then counting up; a deleted mesh keeps its index.  A null or unknown
    // mesh is still given an index (nothing will be drawn for it).
    virtual UINT AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m) = 0;
    // Removes mesh idx; false if there is no such mesh or it is already
    // removed.  retain_anim: animations of the mesh are kept.
    virtual bool DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim) = 0;
    // MESHVIS_NEVER / EXTERNAL / COCKPIT / ALWAYS for mesh idx.
    virtual void SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode) = 0;
    // A new animation with its default (and initial) state; returns its
    // number: 0 for the first, then counting up.
    virtual UINT CreateAnimation(OBJHANDLE vessel, double initial_state) = 0;
    // Adds a component to animation anim, active between state0 and state1,
    // moving as trans describes, below parent (null: none).  The host copies
    // the transform's description at the call; trans itself (and its group
    // array) stays the caller's and must outlive the animation.  Returns the
    // component's handle; null for an unknown animation or a null transform.
    virtual ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0, double state1,
                                                            MGROUP_TRANSFORM* trans,
                                                            ANIMATIONCOMPONENT_HANDLE parent) = 0;
    // Sets animation anim to state (0 ... 1); false for an unknown animation.
    virtual bool SetAnimation(OBJHANDLE vessel, UINT anim, double state) = 0;

    // ---- Vessel: propellant, thrusters, exhaust ----------------------------

    // A propellant tank of maxmass kg holding mass kg (negative: full); the
    // first tank created is the vessel's default tank.
    virtual PROPELLANT_HANDLE CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                                       double efficiency) = 0;
    // A thruster at pos along dir (vessel frame) with vacuum thrust maxth0 (N)
    // fed by tank hp (null: none), vacuum specific impulse isp0 (m/s), and
    // isp_ref at the reference pressure p_ref (Pa).  Level starts at 0.
    virtual THRUSTER_HANDLE CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                           double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s, double isp_ref_m_s,
                                           double p_ref_pa) = 0;
    // A group of type thgt from the nth thrusters listed in th (a thruster may
    // be listed more than once).  The list is copied.  Null for a null list
    // with nth > 0 or a negative nth.
    virtual THGROUP_HANDLE CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) = 0;
    // An exhaust flame on thruster th at the thruster's own place, length and
    // width scales, texture (null: the host's default).  Returns its index.
    virtual UINT AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) = 0;
    // The same at an explicit position and direction (vessel frame); the
    // direction is kept as given, not normalised.
    virtual UINT AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale,
                              const VECTOR3& pos_local_m, const VECTOR3& dir_local, SURFHANDLE tex) = 0;
    // Thrust level 0 ... 1 (values outside are clamped).
    virtual void SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level) = 0;
    // Sets every member of the group to level (clamped to 0 ... 1).
    virtual void SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level) = 0;
    // The mean level of the members of the vessel's first group of type
    // thgt; 0 when there is no such group or it has no members.
    virtual double GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt) = 0;
    virtual void SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n) = 0;
    // Thrusters in creation order: count, and the handle of index idx.
    virtual DWORD GetThrusterCount(OBJHANDLE vessel) = 0;
    virtual THRUSTER_HANDLE GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx) = 0;
    // Mass in the default tank (the first one created).
    virtual void SetFuelMass(OBJHANDLE vessel, double mass_kg) = 0;
    virtual double GetFuelMass(OBJHANDLE vessel) = 0;
    // Wheel brake level 0 ... 1 for which wheel (0 both, 1 left, 2 right);
    // permanent: held until changed.
    virtual void SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent) = 0;

    // ---- Vessel: attachments ------------------------------------------------

    // An attachment point at pos, with direction dir and rotation rot (vessel
    // frame) and identifier id (copied; null: empty).  toparent: the vessel
    // can be attached to a parent here; otherwise children attach here.
    virtual ATTACHMENTHANDLE CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                              const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                              bool loose) = 0;
    // Points of one kind, in creation order: count, and the handle of index i.
    virtual DWORD AttachmentCount(OBJHANDLE vessel, bool toparent) = 0;
    virtual ATTACHMENTHANDLE GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i) = 0;
    // The point's position, direction and rotation (vessel frame).
    virtual void GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                     VECTOR3& rot) = 0;
    // The vessel attached at the point (the child, or for a to-parent point
    // the parent); null when free.
    virtual OBJHANDLE GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment) = 0;
    // Attaches child by its to-parent point child_attachment to this vessel's
    // child point attachment.  False (nothing changes) when either point is
    // of the wrong kind or taken, the child already has a parent, or child is
    // the vessel itself.  The child is moved so that the two points
    // coincide, their directions facing each other and their rotation
    // vectors aligned, and from then on moves with the vessel.
    virtual bool AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                             ATTACHMENTHANDLE child_attachment) = 0;
    // Releases the attachment at the point: at a child point the child
    // there, at a to-parent point the vessel itself from its parent.  The
    // child leaves along the parent's point's direction with separation
    // speed vel (m/s); false when nothing is attached there.
    virtual bool DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s) = 0;

    // ---- Vessel: scenario state ---------------------------------------------

    // Applies one of the host's own scenario lines (line is read, not kept)
    // to the vessel; status is the record the host passed to
    // clbkLoadStateEx, handed back unchanged.  A line the host does not know
    // is kept with the vessel's state and not applied.
    virtual void ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status) = 0;
    // Writes the host's own lines for the vessel into scenario stream scn.
    virtual void SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn) = 0;
    // Fills a VESSELSTATUS2 (its version field must be 2 on entry, otherwise
    // nothing is written) with the vessel's state; the list pointers point
    // into host storage valid until the next call into the host.
    virtual void GetStatusEx(OBJHANDLE vessel, void* status) = 0;

    // ---- Vessel: frames ------------------------------------------------------
    // Global frame: positions in metres, velocities in m/s.  A vessel's
    // rotation R has its own axes as columns: global = R * local + position.

    // pos = position of the vessel - position of ref (global axes).
    virtual void GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos) = 0;
    virtual void GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos) = 0;
    // global = R * local + position.
    virtual void Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global) = 0;
    // rel = R * local + position - position of the surface reference body.
    virtual void Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel) = 0;
    // rglob = R * rloc (a direction, no translation).
    virtual void GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob) = 0;
    // The body the vessel's altitude refers to; null if none.
    virtual OBJHANDLE GetSurfaceRef(OBJHANDLE vessel) = 0;
    virtual double GetAltitude(OBJHANDLE vessel) = 0;     // metres
    virtual double GetDynPressure(OBJHANDLE vessel) = 0;  // Pa

    // ---- Vessel: camera -------------------------------------------------------

    // Default cockpit camera direction (vessel frame); this form sets tilt 0.
    virtual void SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd) = 0;
    // The same with a tilt angle about the direction (radians).
    virtual void SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt) = 0;

    // ---- Vessel: default callbacks ---------------------------------------------

    // The host's standard head-up display for the vessel, drawn on skp (the
    // host's own sketchpad for this call); returns true when drawn.
    virtual bool DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) = 0;

    // ---- oapi: vessels ------------------------------------------------------------

    // Vessel by name, case-insensitive; null if none.
    virtual OBJHANDLE oapiGetVesselByName(const char* name) = 0;
    // Vessel or celestial body by name, case-insensitive; null if none.
    virtual OBJHANDLE oapiGetObjectByName(const char* name) = 0;
    virtual DWORD oapiGetVesselCount() = 0;
    // Vessel by index 0 ... count - 1 (creation order); null outside.
    virtual OBJHANDLE oapiGetVesselByIndex(int index) = 0;
    // The vessel's instance (the caller checks its Version() before using
    // callbacks of a derived interface); null for anything else.
    virtual VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) = 0;
    // Creates a vessel of class classname named name from a VESSELSTATUS2
    // (version 2; null or another version: the host's default state).
    // Returns its handle at once; the vessel is set up and becomes visible to
    // lookups and steps once the callback that asked for it has returned.
    // Null if the name is taken or the class cannot be served.
    virtual OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status) = 0;
    // Deletes the vessel (hAlt: where the camera goes; may be null); carried
    // out once the running callback has returned.  False for anything that is
    // not a live vessel.
    virtual bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt) = 0;

    // ---- oapi: meshes and textures --------------------------------------------------

    // The mesh template of that name (loaded once; the same name gives the
    // same handle).  Lives until the host ends.
    virtual MESHHANDLE oapiLoadMeshGlobal(const char* fname) = 0;
    // The exhaust texture of that name (as for meshes).
    virtual SURFHANDLE oapiRegisterExhaustTexture(const char* name) = 0;

    // ---- oapi: scenario streams --------------------------------------------------------

    // The next line of the vessel's block in read stream scn: true and line
    // set (valid until the next call on the stream), or false at the end.
    virtual bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) = 0;
    // Appends the line "item string" to write stream scn.
    virtual void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string) = 0;

    // ---- oapi: files -----------------------------------------------------------------------

    // Opens a file below the folder of root.  Names use '\' as separator; a
    // name that is absolute, has a drive letter or leaves the folder through
    // ".." is refused.  Null when refused or the file cannot be opened.
    virtual FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root) = 0;
    // Closes a file from oapiOpenFile; null is ignored.
    virtual void oapiCloseFile(FILEHANDLE f, FileAccessMode mode) = 0;
    // Reads item "name = value" (name case-insensitive, the first such line);
    // sets val and returns true only when the item exists and its value is a
    // finite number.
    virtual bool oapiReadItem_float(FILEHANDLE f, const char* item, double& val) = 0;
    // Writes line and a line break.
    virtual void oapiWriteLine(FILEHANDLE f, const char* line) = 0;
    // Writes "item = string" and a line break.
    virtual void oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string) = 0;

    // ---- oapi: frames and bodies ------------------------------------------------------------

    virtual void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) = 0;
    // pos = position of hObj - position of hRef.
    virtual void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos) = 0;
    // The global point glob in the frame of object hObj (d = R^T (glob - position)):
    // longitude atan2(d.z, d.x), latitude asin(d.y / |d|), radius |d|; all 0
    // at the object's own position.
    virtual void oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad) = 0;
    // Celestial body by name, case-insensitive; null if none.
    virtual OBJHANDLE oapiGetGbodyByName(const char* name) = 0;
    // A vessel's size or a body's mean radius, metres.
    virtual double oapiGetSize(OBJHANDLE hObj) = 0;

    // ---- oapi: time ----------------------------------------------------------------------------

    virtual double oapiGetSimMJD() = 0;            // Modified Julian Date now
    virtual double oapiGetSimStep() = 0;           // length of the current step, s
    virtual double oapiGetTimeAcceleration() = 0;  // 1 = real time

    // ---- oapi: view ------------------------------------------------------------------------------

    // Cockpit camera direction (radians); transition: move smoothly.
    virtual void oapiCameraSetCockpitDir(double polar, double azimuth, bool transition) = 0;
    // Camera aperture (radians); true when taken.
    virtual bool oapiCameraSetAperture(double aperture) = 0;
    // HUD_NONE, HUD_ORBIT, HUD_SURFACE, HUD_DOCKING; true when taken.
    virtual bool oapiSetHUDMode(int mode) = 0;
    // Viewport size in pixels and colour depth; null pointers are skipped.
    virtual void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) = 0;
    // The host's debug line: a writable buffer of OAPI_DEBUGSTRING_SIZE
    // characters, valid while the host lives.
    virtual char* oapiDebugString() = 0;
    // A fill brush of colour col (0x00BBGGRR), valid until oapiReleaseBrush.
    virtual oapi::Brush* oapiCreateBrush(DWORD col) = 0;
    // Releases a brush from oapiCreateBrush; null and unknown brushes are ignored.
    virtual void oapiReleaseBrush(oapi::Brush* brush) = 0;

    // ---- Module frame ------------------------------------------------------------------------------

    // A generic message an instance is about to handle.  The module frame
    // (module_frame.h, framed_vessel.h) gives every instance of a VESSEL3
    // class an override of clbkGeneric that reports here first and then runs
    // the class's own callback, however the message arrived: from the host,
    // or straight from another vessel that called clbkGeneric on the
    // instance oapiGetVesselInterface gave it.  Such a direct call does not
    // otherwise pass through the host, so this is how a host sees the
    // messages vessels send each other (the spacecraft's transfer progress to
    // the ground station).  receiver is the instance as ovcInit returned it;
    // one the host does not know is ignored.  The host only takes note (a
    // log): it calls no callback from here, and it may skip the report of a
    // message it is delivering itself.  A module never calls this.
    virtual void GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context) = 0;

    // ---- Library -----------------------------------------------------------------------------------

    // A module library announces itself with its own instance handle.
    virtual void InitLib(ModuleInstance hModule) = 0;
    // "Mmm dd yyyy" (English month abbreviation, day, year) as yyyymmdd;
    // 0 for a null or malformed text.
    virtual int Date2Int(const char* date) = 0;
};

// Installs the host every call goes to (null: none, the null host answers);
// the previous one is replaced.  A host whose InterfaceVersion() is not this
// runtime's kHostInterfaceVersion is refused: false, and the previous host
// stays.  The caller keeps ownership and uninstalls it before destroying it.
OAPIFUNC bool InstallHost(Host* host);
// The installed host, or null when none is.
OAPIFUNC Host* InstalledHost();

}  // namespace vhost

#endif  // HOST_INTERFACE_H
