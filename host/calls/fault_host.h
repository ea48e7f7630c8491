// fault_host.h - a host that passes every call on to the host it wraps,
// except where a test has asked for a fault: the n-th call of a kind fails
// (a mesh that does not load, a file that does not open, a vessel that
// cannot be created), or a getter answers a given value.
//
// A failing call answers null and does nothing else; the wrapped host never
// sees it.  Calls are counted per kind from the World's start; counting
// goes on while no fault is set, and while the World's runtime calls the
// host calls without this host in between (no fault or override set, see
// world.h): those count the calls of these kinds that reach them.
#ifndef VHOST_FAULT_HOST_H
#define VHOST_FAULT_HOST_H

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "host_interface.h"

namespace vhost {

// The calls that can be made to fail.
enum class CallFault {
    MeshLoad,        // oapiLoadMeshGlobal answers null
    FileOpen,        // oapiOpenFile answers null
    VesselCreation,  // oapiCreateVesselEx answers null
};

// The calls of each kind that can be made to fail, as counted so far.
class FaultableCalls {
public:
    void Count(CallFault fault) { ++counts_[static_cast<std::size_t>(fault)]; }
    int Of(CallFault fault) const { return counts_[static_cast<std::size_t>(fault)]; }

private:
    std::array<int, 3> counts_{};
};

class FaultHost : public Host {
public:
    // Counts every call of the kinds that can fail, failed or passed on.
    explicit FaultHost(Host& inner) : inner_(inner), counts_(&own_), countsPassed_(true) {}
    // Counts the calls it fails into passed, where the wrapped host counts
    // the calls of those kinds that reach it: those passed on, and those the
    // runtime makes to the wrapped host directly.
    FaultHost(Host& inner, FaultableCalls& passed) : inner_(inner), counts_(&passed), countsPassed_(false) {}
    FaultHost(const FaultHost&) = delete;
    FaultHost& operator=(const FaultHost&) = delete;

    using Fault = CallFault;

    // The n-th call of that kind from now on fails (1: the next one); each
    // call asked for fails once.
    void FailNthCall(Fault fault, int n);
    // Every call of that kind fails from now on (on), or only those asked for
    // with FailNthCall (off).
    void FailEveryCall(Fault fault, bool on);
    // The calls of that kind made so far.
    int CallCount(Fault fault) const { return counts_->Of(fault); }
    // No call fails any more.
    void ClearFaults();
    // Whether a fault or a getter override is set: while none is, every call
    // passes on unchanged.
    bool Active() const;
    // Called after every change of the faults or overrides set (the World
    // chooses the host the runtime calls by Active()).
    void SetChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }

    // Makes a getter answer value instead: for one vessel (or object), or
    // with null for every caller.  Getters: GetAltitude, GetDynPressure,
    // GetEmptyMass, GetFuelMass, GetThrusterGroupLevel, oapiGetSize,
    // oapiGetSimMJD, oapiGetSimStep, oapiGetTimeAcceleration.
    void OverrideGetter(const std::string& getter, double value, OBJHANDLE obj = nullptr);
    void ClearGetterOverrides();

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
    static constexpr std::size_t kFaultKinds = 3;
    static std::size_t Index(Fault fault) { return static_cast<std::size_t>(fault); }
    // Counts the call; true when it is to fail.
    bool Fails(Fault fault);
    bool Overridden(const char* getter, OBJHANDLE obj, double& value) const;
    void Changed()
    {
        if (changeHook_) changeHook_();
    }

    Host& inner_;
    FaultableCalls own_;
    FaultableCalls* counts_;
    bool countsPassed_;  // the calls passed on are counted here too
    std::function<void()> changeHook_;
    std::array<bool, kFaultKinds> failEvery_{};
    std::array<std::set<int>, kFaultKinds> failing_;  // call numbers (counted from 1) that fail
    std::map<std::pair<std::string, const void*>, double> overrides_;
};

}  // namespace vhost

#endif  // VHOST_FAULT_HOST_H
