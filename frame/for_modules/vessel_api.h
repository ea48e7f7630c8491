// vessel_api.h - the simulator interface as the vessel modules see it.
//
// A module's source includes this header and reads like ordinary code for the
// simulator: it derives its vessel class from VESSEL2 or VESSEL3, overrides
// the callbacks it needs and calls VESSEL methods and oapi functions.  None of
// those calls is implemented here: every one is forwarded by the runtime
// library (frame/runtime.cpp) to the host installed with vhost::InstallHost
// (frame/for_host/host_interface.h), made from the table of the calls,
// frame/for_host/host_calls.def, where each call is documented once.  A
// module sees only the headers of frame/for_modules; the host's headers are
// out of its reach.  This header only declares; the modules link against the
// runtime library as they would link against the simulator.
//
// Versions: a module states the interface it was built for as a date,
// through its GetModuleVersion export (module_frame.h: Date2Int("Aug 30
// 2010")); this header has no version number of its own.  The number the
// runtime library checks is the host interface's, kHostInterfaceVersion
// (host_interface.h): InstallHost refuses a host built against another.
//
// Ownership: every handle type below is opaque.  Only the host creates handles;
// a module stores them and passes them back, and never frees them.  Strings a
// module passes in are read during the call and not kept, except where the
// host documents otherwise (mesh and texture names are copied).
//
// All calls run on the host's single simulation thread.
#ifndef VESSEL_API_H
#define VESSEL_API_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// The same underlying types as the Windows headers, so that a translation unit
// may include both.
typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef unsigned int UINT;
#define VHOST_DLLEXPORT __declspec(dllexport)
#define VHOST_DLLIMPORT __declspec(dllimport)
#else
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef unsigned int UINT;
#define VHOST_DLLEXPORT __attribute__((visibility("default")))
#define VHOST_DLLIMPORT
#endif

// Symbols of the runtime library: exported when it is built, imported by the
// modules and the host that link against it.
#if defined(VHOST_BUILDING_RUNTIME)
#define OAPIFUNC VHOST_DLLEXPORT
#else
#define OAPIFUNC VHOST_DLLIMPORT
#endif

// Symbols a module exports to the host.
#define DLLCLBK extern "C" VHOST_DLLEXPORT

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

// Three doubles: positions (metres), directions, axes, scale factors, moments.
struct VECTOR3 {
    double x, y, z;
};

inline VECTOR3 _V(double x, double y, double z) { return VECTOR3{x, y, z}; }
inline VECTOR3 operator+(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline VECTOR3 operator-(const VECTOR3& a, const VECTOR3& b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline VECTOR3 operator-(const VECTOR3& a) { return _V(-a.x, -a.y, -a.z); }
inline VECTOR3 operator*(const VECTOR3& a, double f) { return _V(a.x * f, a.y * f, a.z * f); }
inline VECTOR3 operator/(const VECTOR3& a, double f) { return _V(a.x / f, a.y / f, a.z / f); }
inline VECTOR3& operator+=(VECTOR3& a, const VECTOR3& b)
{
    a = a + b;
    return a;
}
inline VECTOR3& operator-=(VECTOR3& a, const VECTOR3& b)
{
    a = a - b;
    return a;
}
inline double dotp(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VECTOR3 crossp(const VECTOR3& a, const VECTOR3& b)
{
    return _V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline double length(const VECTOR3& a) { return std::sqrt(dotp(a, a)); }
inline VECTOR3 unit(const VECTOR3& a) { return a / length(a); }

// ---------------------------------------------------------------------------
// Opaque host handles
// ---------------------------------------------------------------------------

typedef struct vhost_object_* OBJHANDLE;                    // vessel or celestial body
typedef struct vhost_mesh_* MESHHANDLE;                     // mesh template
typedef struct vhost_surface_* SURFHANDLE;                  // texture
typedef struct vhost_propellant_* PROPELLANT_HANDLE;        // propellant resource
typedef struct vhost_thruster_* THRUSTER_HANDLE;            // thruster
typedef struct vhost_thgroup_* THGROUP_HANDLE;              // thruster group
typedef struct vhost_attachment_* ATTACHMENTHANDLE;         // attachment point
typedef struct vhost_animcomp_* ANIMATIONCOMPONENT_HANDLE;  // animation component
typedef struct vhost_file_* FILEHANDLE;                     // scenario or data file
typedef void* ModuleInstance;                               // a loaded module library

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

// Thruster group types; the numbers are part of the interface.
enum THGROUP_TYPE {
    THGROUP_MAIN = 0,
    THGROUP_RETRO = 1,
    THGROUP_HOVER = 2,
    THGROUP_ATT_PITCHUP = 3,
    THGROUP_ATT_PITCHDOWN = 4,
    THGROUP_ATT_YAWLEFT = 5,
    THGROUP_ATT_YAWRIGHT = 6,
    THGROUP_ATT_BANKLEFT = 7,
    THGROUP_ATT_BANKRIGHT = 8,
    THGROUP_ATT_RIGHT = 9,
    THGROUP_ATT_LEFT = 10,
    THGROUP_ATT_UP = 11,
    THGROUP_ATT_DOWN = 12,
    THGROUP_ATT_FORWARD = 13,
    THGROUP_ATT_BACK = 14,
    THGROUP_USER = 64
};

enum FileAccessMode { FILE_IN = 0, FILE_OUT = 1, FILE_APP = 2 };

// Roots a file name is resolved against.  Only the configuration folder is
// used by the modules.
enum PathRoot { ROOT = 0, CONFIG = 1, SCENARIOS = 2 };

// Mesh visibility modes for VESSEL::SetMeshVisibilityMode.
enum : WORD { MESHVIS_NEVER = 0, MESHVIS_EXTERNAL = 1, MESHVIS_COCKPIT = 2, MESHVIS_ALWAYS = 3 };

// Head-up display modes for oapiSetHUDMode.
enum { HUD_NONE = 0, HUD_ORBIT = 1, HUD_SURFACE = 2, HUD_DOCKING = 3 };

// Capacity of the buffer oapiDebugString returns, terminator included.
enum { OAPI_DEBUGSTRING_SIZE = 256 };

// ---------------------------------------------------------------------------
// Vessel status record, version 2
// ---------------------------------------------------------------------------

// One propellant level, one thruster level, one docking port state.
struct VESSELSTATUS2_FUELSPEC {
    DWORD idx;
    double level;
};
struct VESSELSTATUS2_THRUSTSPEC {
    DWORD idx;
    double level;
};
struct VESSELSTATUS2_DOCKINFOSPEC {
    DWORD idx;
    DWORD ridx;
    OBJHANDLE rvessel;
};

// The state of a vessel relative to its reference body.  Filled by
// VESSEL::GetStatusEx (version must be 2 on entry) and read by
// oapiCreateVesselEx.  The list pointers point into host storage that stays
// valid until the next call into the host; a caller that fills them itself
// keeps them valid for the call.  Flag bits: VS_FUELRESET etc. below.
struct VESSELSTATUS2 {
    DWORD version;    // 2
    DWORD flag;       // bit flags, see below
    OBJHANDLE rbody;  // reference body
    OBJHANDLE base;   // surface base (unused: null)
    int port;         // base port (unused)
    int status;       // 0 = orbiting (free flight), 1 = landed
    VECTOR3 rpos;     // position relative to rbody, global axes, metres
    VECTOR3 rvel;     // velocity relative to rbody, global axes, m/s
    VECTOR3 vrot;     // angular velocity, vessel axes, rad/s
    VECTOR3 arot;     // orientation as Euler angles (x, y, z), radians
    double surf_lng;  // landed: longitude, radians
    double surf_lat;  // landed: latitude, radians
    double surf_hdg;  // landed: heading, radians
    DWORD nfuel;      // number of entries in fuel
    VESSELSTATUS2_FUELSPEC* fuel;
    DWORD nthruster;  // number of entries in thruster
    VESSELSTATUS2_THRUSTSPEC* thruster;
    DWORD ndockinfo;  // number of entries in dockinfo
    VESSELSTATUS2_DOCKINFOSPEC* dockinfo;
    DWORD xpdr;  // transponder channel
};

enum : DWORD {
    VS_FUELRESET = 0x1,
    VS_FUELLIST = 0x2,
    VS_THRUSTRESET = 0x4,
    VS_THRUSTLIST = 0x8,
    VS_DOCKINFOLIST = 0x10
};

// ---------------------------------------------------------------------------
// Animation transforms
// ---------------------------------------------------------------------------

// A transform of mesh groups, handed to VESSEL::AddAnimationComponent.  The
// caller owns the object and the group index array it points to; both must
// outlive every host use of the animation (in practice the vessel instance).
class MGROUP_TRANSFORM {
public:
    enum TYPE { NULLTRANSFORM, ROTATE, TRANSLATE, SCALE };
    MGROUP_TRANSFORM(UINT mesh_, const UINT* grp_, UINT ngrp_) : mesh(mesh_), grp(grp_), ngrp(ngrp_) {}
    virtual ~MGROUP_TRANSFORM() = default;
    virtual TYPE Type() const { return NULLTRANSFORM; }
    UINT mesh;        // vessel mesh index
    const UINT* grp;  // mesh group indices (caller's storage)
    UINT ngrp;        // number of entries in grp
};

class MGROUP_ROTATE : public MGROUP_TRANSFORM {
public:
    MGROUP_ROTATE(UINT mesh_, const UINT* grp_, UINT ngrp_, const VECTOR3& ref_, const VECTOR3& axis_, float angle_)
        : MGROUP_TRANSFORM(mesh_, grp_, ngrp_), ref(ref_), axis(axis_), angle(angle_)
    {
    }
    TYPE Type() const override { return ROTATE; }
    VECTOR3 ref;   // point on the rotation axis
    VECTOR3 axis;  // rotation axis
    float angle;   // radians over the full component window
};

class MGROUP_TRANSLATE : public MGROUP_TRANSFORM {
public:
    MGROUP_TRANSLATE(UINT mesh_, const UINT* grp_, UINT ngrp_, const VECTOR3& shift_)
        : MGROUP_TRANSFORM(mesh_, grp_, ngrp_), shift(shift_)
    {
    }
    TYPE Type() const override { return TRANSLATE; }
    VECTOR3 shift;  // displacement over the full component window
};

class MGROUP_SCALE : public MGROUP_TRANSFORM {
public:
    MGROUP_SCALE(UINT mesh_, const UINT* grp_, UINT ngrp_, const VECTOR3& ref_, const VECTOR3& scale_)
        : MGROUP_TRANSFORM(mesh_, grp_, ngrp_), ref(ref_), scale(scale_)
    {
    }
    TYPE Type() const override { return SCALE; }
    VECTOR3 ref;    // scaling centre
    VECTOR3 scale;  // scale factors at the end of the component window
};

// ---------------------------------------------------------------------------
// Drawing surface
// ---------------------------------------------------------------------------

namespace oapi {

// A brush made by oapiCreateBrush; opaque to the modules.
class Brush;

// A drawing surface for head-up display drawing.  The host implements it; a
// module only receives one in VESSEL3::clbkDrawHUD and uses it during that
// call.  Coordinates are viewport pixels, colours 0x00BBGGRR.
class OAPIFUNC Sketchpad {
public:
    virtual ~Sketchpad();
    // Sets the text colour; returns the previous one.
    virtual DWORD SetTextColor(DWORD col) = 0;
    // Draws len characters of str (len may be less than strlen) at (x, y).
    virtual bool Text(int x, int y, const char* str, int len) = 0;
    // Selects a fill brush (null: no fill); returns the previous one.
    virtual Brush* SetBrush(Brush* brush) = 0;
    // A rectangle from (x0, y0) to (x1, y1), filled with the current brush.
    virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
    // A line from (x0, y0) to (x1, y1) with the current pen.
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
};

}  // namespace oapi

// What the host tells a vessel about the head-up display area.
struct HUDPAINTSPEC {
    int W, H;        // size of the display area, pixels
    int CX, CY;      // its centre
    double Scale;    // pixels per degree
    int Markersize;  // size of the standard markers
};

// ---------------------------------------------------------------------------
// Vessels
// ---------------------------------------------------------------------------

// The base of every vessel instance: one host vessel, addressed by its handle.
// Every method acts on this vessel through the installed host.
class OAPIFUNC VESSEL {
public:
    VESSEL(OBJHANDLE hVessel, int fmodel = 1);
    virtual ~VESSEL();

    // The callback interface version this instance offers: 1 for a plain
    // VESSEL, 2 for VESSEL2, 3 for VESSEL3.  The host and other vessels use it
    // to reach only the callbacks the instance has.
    int Version() const { return version_; }

    OBJHANDLE GetHandle() const;

    // Physical parameters
    void SetSize(double size) const;
    void SetClipRadius(double rad) const;
    void SetEmptyMass(double m) const;
    double GetEmptyMass() const;
    void SetPMI(const VECTOR3& pmi) const;
    void SetCrossSections(const VECTOR3& cs) const;
    void SetRotDrag(const VECTOR3& rd) const;
    void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;
    void SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const;
    void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const;
    void EnableTransponder(bool enable) const;
    bool InitNavRadios(DWORD nnav) const;
    void SetCameraOffset(const VECTOR3& co) const;
    void SetVisibilityLimit(double vislimit, double spotlimit = -1.0) const;
    void SetAlbedoRGB(const VECTOR3& albedo) const;
    bool SetGravityGradientDamping(double damp) const;
    void SetWingAspect(double aspect) const;
    void SetWingEffectiveness(double eff) const;
    void SetMaxWheelbrakeForce(double f) const;
    void SetBankMomentScale(double scale) const;
    void SetPitchMomentScale(double scale) const;
    void SetReentryTexture(SURFHANDLE tex, double plimit = 6e7, double lscale = 1.0, double wscale = 1.0) const;

    // Meshes and animations
    UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = nullptr) const;
    bool DelMesh(UINT idx, bool retain_anim = false) const;
    void SetMeshVisibilityMode(UINT idx, WORD mode) const;
    UINT CreateAnimation(double initial_state) const;
    ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1, MGROUP_TRANSFORM* trans,
                                                    ANIMATIONCOMPONENT_HANDLE parent = nullptr) const;
    bool SetAnimation(UINT anim, double state) const;

    // Propellant, thrusters, exhaust
    PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0, double efficiency = 1.0) const;
    THRUSTER_HANDLE CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0,
                                   PROPELLANT_HANDLE hp = nullptr, double isp0 = 0.0, double isp_ref = 0.0,
                                   double p_ref = 101400.0) const;
    THGROUP_HANDLE CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const;
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex = nullptr) const;
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                    SURFHANDLE tex = nullptr) const;
    void SetThrusterLevel(THRUSTER_HANDLE th, double level) const;
    void SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) const;
    double GetThrusterGroupLevel(THGROUP_TYPE thgt) const;
    void SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) const;
    DWORD GetThrusterCount() const;
    THRUSTER_HANDLE GetThrusterHandleByIndex(DWORD idx) const;
    void SetFuelMass(double m) const;
    double GetFuelMass() const;
    void SetWheelbrakeLevel(double level, int which = 0, bool permanent = true) const;

    // Attachments
    ATTACHMENTHANDLE CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot,
                                      const char* id, bool loose = false) const;
    DWORD AttachmentCount(bool toparent) const;
    ATTACHMENTHANDLE GetAttachmentHandle(bool toparent, DWORD i) const;
    void GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const;
    OBJHANDLE GetAttachmentStatus(ATTACHMENTHANDLE attachment) const;
    bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const;
    bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0) const;

    // Scenario
    void ParseScenarioLineEx(char* line, void* status) const;
    void SaveDefaultState(FILEHANDLE scn) const;
    void GetStatusEx(void* status) const;

    // Frames
    void GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const;
    void GetGlobalPos(VECTOR3& pos) const;
    void Local2Global(const VECTOR3& local, VECTOR3& global) const;
    void Local2Rel(const VECTOR3& local, VECTOR3& rel) const;
    void GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const;
    OBJHANDLE GetSurfaceRef() const;
    double GetAltitude() const;
    double GetDynPressure() const;

    // Camera
    void SetCameraDefaultDirection(const VECTOR3& cd) const;
    void SetCameraDefaultDirection(const VECTOR3& cd, double tilt) const;

protected:
    int version_;

private:
    // VESSEL3's default display callback hands the host this handle.
    friend class VESSEL3;
    OBJHANDLE hVessel_;
};

namespace vhost_frame {
template <class CLASS, bool kOffersGeneric>
class FramedVessel;
}

// The version-2 callback interface.  Each callback's default is the host's own
// behaviour for a vessel that does not override it.
class OAPIFUNC VESSEL2 : public VESSEL {
public:
    VESSEL2(OBJHANDLE hVessel, int fmodel = 1);
    ~VESSEL2() override;

    // The step callbacks the instance's class overrides, as bits.  The
    // defaults do nothing, so the host need not call one that is not
    // overridden.  Every one unless the maker of the instance knows its
    // class: the module frame (framed_vessel.h) names exactly the overridden
    // ones.
    enum StepCallback : unsigned { kPreStepCallback = 1u, kPostStepCallback = 2u };
    unsigned OverriddenStepCallbacks() const { return stepCallbacks_; }

    // Once, right after creation: the vessel's whole configuration.
    virtual void clbkSetClassCaps(FILEHANDLE cfg);
    // Whenever the scenario is saved.  Default: SaveDefaultState.
    virtual void clbkSaveState(FILEHANDLE scn);
    // When the vessel comes from a scenario.  Default: every line of the
    // vessel's block goes to ParseScenarioLineEx.
    virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);
    // Once, after creation and loading.  Default: nothing.
    virtual void clbkPostCreation();
    // Every step, before and after the state update (time in seconds since the
    // start of the simulation, step length in seconds, Modified Julian Date).
    virtual void clbkPreStep(double simt, double simdt, double mjd);
    virtual void clbkPostStep(double simt, double simdt, double mjd);
    // Once per frame with the keyboard state (256 bytes, bit 0x80 = held)
    // while the vessel has the input focus.  Nonzero: the host skips its own
    // handling of the frame's keys.  Default: 0.
    virtual int clbkConsumeDirectKey(char* kstate);
    // Every key press and release while the vessel has the input focus.
    // Nonzero: the key was used and the host skips it.  Default: 0.
    virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);

private:
    template <class CLASS, bool kOffersGeneric>
    friend class vhost_frame::FramedVessel;
    unsigned stepCallbacks_ = kPreStepCallback | kPostStepCallback;
};

// The version-3 callback interface: head-up display drawing on a sketchpad and
// generic messages between vessels.
class OAPIFUNC VESSEL3 : public VESSEL2 {
public:
    VESSEL3(OBJHANDLE hVessel, int fmodel = 1);
    ~VESSEL3() override;

    // Message from another vessel or the host.  Default: returns 0.
    virtual int clbkGeneric(int msgid, int prm, void* context);
    // Whenever the head-up display is drawn.  Default: the host's standard
    // display; returns true when it was drawn.
    virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);
};

// ---------------------------------------------------------------------------
// oapi functions
// ---------------------------------------------------------------------------

// Vessels
OAPIFUNC OBJHANDLE oapiGetVesselByName(const char* name);
OAPIFUNC OBJHANDLE oapiGetObjectByName(const char* name);
OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt = nullptr);

// Meshes and textures
OAPIFUNC MESHHANDLE oapiLoadMeshGlobal(const char* fname);
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(const char* name);

// Scenario streams
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string);

// Files
OAPIFUNC FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root = ROOT);
OAPIFUNC void oapiCloseFile(FILEHANDLE f, FileAccessMode mode);
OAPIFUNC bool oapiReadItem_float(FILEHANDLE f, const char* item, double& val);
OAPIFUNC void oapiWriteLine(FILEHANDLE f, const char* line);
OAPIFUNC void oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string);

// Frames and bodies
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos);
OAPIFUNC void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos);
OAPIFUNC void oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad);
OAPIFUNC OBJHANDLE oapiGetGbodyByName(const char* name);
OAPIFUNC double oapiGetSize(OBJHANDLE hObj);

// Time
OAPIFUNC double oapiGetSimMJD();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiGetTimeAcceleration();

// View
OAPIFUNC void oapiCameraSetCockpitDir(double polar, double azimuth, bool transition = false);
OAPIFUNC bool oapiCameraSetAperture(double aperture);
OAPIFUNC bool oapiSetHUDMode(int mode);
OAPIFUNC void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp = nullptr);
OAPIFUNC char* oapiDebugString();
OAPIFUNC oapi::Brush* oapiCreateBrush(DWORD col);
OAPIFUNC void oapiReleaseBrush(oapi::Brush* brush);

// Library
OAPIFUNC void InitLib(ModuleInstance hModule);
OAPIFUNC int Date2Int(const char* date);

// ---------------------------------------------------------------------------
// Module exports
// ---------------------------------------------------------------------------

// The six functions every vessel module exports under plain, undecorated
// names, as types.  The module frame (module_frame.h) defines them; a host
// looks them up by name and calls them through these types.
//
// InitModule: called by the host after loading; does nothing.
typedef void (*InitModuleFn)(ModuleInstance hModule);
// ExitModule: called by the host before unloading, and by the library's own
// unload entry; does nothing.
typedef void (*ExitModuleFn)(ModuleInstance hModule);
// ovcInit: creates one vessel instance for the host vessel handle and flight
// model and returns it as its VESSEL base; null if it could not be allocated.
typedef VESSEL* (*OvcInitFn)(OBJHANDLE hVessel, int flightmodel);
// ovcExit: destroys an instance that ovcInit returned; null is ignored.
typedef void (*OvcExitFn)(VESSEL* vessel);
// ModuleDate: the module's static date text, "Mmm dd yyyy" (11 characters).
typedef const char* (*ModuleDateFn)();
// GetModuleVersion: the interface date the module was built for, as Date2Int
// converts it.
typedef int (*GetModuleVersionFn)();

#endif  // VESSEL_API_H
