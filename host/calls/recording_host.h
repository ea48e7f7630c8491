// recording_host.h - a host that records every call a module makes into the
// call log, then passes it on to the host it wraps.
//
// Each call becomes one Call of kind HostCall, with its arguments as tagged
// values (call_log.h): handles described by the object table and the file
// table (their kind and index, or name), VESSEL methods under the name of
// the vessel they act on ("?" for a handle that is no vessel), oapi
// functions under the name of the vessel whose callback runs.  While the
// log's recording is off a call is passed on and nothing else is done: no
// value is converted, formatted or kept.
#ifndef VHOST_RECORDING_HOST_H
#define VHOST_RECORDING_HOST_H

#include <type_traits>

#include "call_log.h"
#include "host_calls.h"
#include "host_interface.h"
#include "world/file_table.h"
#include "world/object_table.h"

namespace vhost {

class RecordingHost final : public Host {
public:
    RecordingHost(Host& inner, CallLog& log, const ObjectTable& objects, const FileTable& files,
                  const CallbackStack& callbacks)
        : inner_(inner), log_(log), objects_(objects), files_(files), callbacks_(callbacks)
    {
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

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
    // Not recorded here: the World notes the reports it takes (host_calls.h).
    void GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context) override;
    void InitLib(ModuleInstance hModule) override;
    int Date2Int(const char* date) override;

private:
    // The thruster list of CreateThrusterGroup: null for a null list or a
    // negative count, else the handles.
    struct ThrusterList {
        THRUSTER_HANDLE* th;
        int nth;
    };

    template <typename... Args>
    void NoteVessel(OBJHANDLE vessel, const char* name, const Args&... args)
    {
        if (!log_.Recording()) return;
        const VesselRecord* v = objects_.AnyVessel(vessel);
        log_.Add(Call{Call::HostCall, v ? v->name : "?", name, {Describe(args)...}});
    }
    template <typename... Args>
    void NoteOapi(const char* name, const Args&... args)
    {
        if (!log_.Recording()) return;
        log_.Add(Call{Call::HostCall, callbacks_.CurrentName(), name, {Describe(args)...}});
    }

    template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value || std::is_enum<T>::value>>
    static Arg Describe(T v)
    {
        return ToArg(v);
    }
    static Arg Describe(const VECTOR3& v) { return Arg::Vector(v); }
    static Arg Describe(const VECTOR3* v) { return ToArg(v); }
    static Arg Describe(const char* s) { return Arg::Text(s); }
    static Arg Describe(const void* p) { return Arg::Pointer(p); }
    Arg Describe(OBJHANDLE h) const { return objects_.DescribeObject(h); }
    Arg Describe(MESHHANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Mesh); }
    Arg Describe(SURFHANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Texture); }
    Arg Describe(PROPELLANT_HANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Propellant); }
    Arg Describe(THRUSTER_HANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Thruster); }
    Arg Describe(THGROUP_HANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Group); }
    Arg Describe(ATTACHMENTHANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Attachment); }
    Arg Describe(ANIMATIONCOMPONENT_HANDLE h) const { return objects_.Describe(h, ObjectTable::HandleKind::Component); }
    Arg Describe(FILEHANDLE f) const { return files_.Describe(f); }
    Arg Describe(const oapi::Brush* brush) const { return objects_.DescribeBrush(brush); }
    Arg Describe(const ThrusterList& list) const;
    // rotate(mesh, [groups], ref, axis, angle), translate(mesh, [groups],
    // shift), scale(mesh, [groups], ref, scale); null for none.
    static Arg Describe(const MGROUP_TRANSFORM* trans);

    Host& inner_;
    CallLog& log_;
    const ObjectTable& objects_;
    const FileTable& files_;
    const CallbackStack& callbacks_;
};

}  // namespace vhost

#endif  // VHOST_RECORDING_HOST_H
