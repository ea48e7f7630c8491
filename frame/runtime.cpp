// runtime.cpp - the runtime library the vessel modules link against.
//
// Every VESSEL method and oapi function forwards to the installed host
// (host_interface.h), where each call is documented.  Until a host is
// installed, and after it is uninstalled, the null host below answers: every
// call does nothing and answers 0, null or false, with outputs zeroed.  The
// base classes' default callbacks are the host's default behaviour for a
// vessel that does not override them.  The module frame's message report
// (framed_vessel.h) is passed on to the host too.
#include "framed_vessel.h"
#include "host_interface.h"
#include "vessel_api.h"

namespace {

const VECTOR3 kZero{0, 0, 0};

// Zeroes an output parameter given by pointer (null: skipped).
template <typename T>
void Zero(T* out)
{
    if (out) *out = T{};
}

// The host that answers while no other is installed.
class NullHost final : public vhost::Host {
public:
    OBJHANDLE GetHandle(OBJHANDLE vessel) override { return vessel; }
    void SetSize(OBJHANDLE, double) override {}
    void SetClipRadius(OBJHANDLE, double) override {}
    void SetEmptyMass(OBJHANDLE, double) override {}
    double GetEmptyMass(OBJHANDLE) override { return 0.0; }
    void SetPMI(OBJHANDLE, const VECTOR3&) override {}
    void SetCrossSections(OBJHANDLE, const VECTOR3&) override {}
    void SetRotDrag(OBJHANDLE, const VECTOR3&) override {}
    void SetTouchdownPoints(OBJHANDLE, const VECTOR3&, const VECTOR3&, const VECTOR3&) override {}
    void SetSurfaceFrictionCoeff(OBJHANDLE, double, double) override {}
    void SetCW(OBJHANDLE, double, double, double, double) override {}
    void EnableTransponder(OBJHANDLE, bool) override {}
    bool InitNavRadios(OBJHANDLE, DWORD) override { return false; }
    void SetCameraOffset(OBJHANDLE, const VECTOR3&) override {}
    void SetVisibilityLimit(OBJHANDLE, double, double) override {}
    void SetAlbedoRGB(OBJHANDLE, const VECTOR3&) override {}
    bool SetGravityGradientDamping(OBJHANDLE, double) override { return false; }
    void SetWingAspect(OBJHANDLE, double) override {}
    void SetWingEffectiveness(OBJHANDLE, double) override {}
    void SetMaxWheelbrakeForce(OBJHANDLE, double) override {}
    void SetBankMomentScale(OBJHANDLE, double) override {}
    void SetPitchMomentScale(OBJHANDLE, double) override {}
    void SetReentryTexture(OBJHANDLE, SURFHANDLE, double, double, double) override {}
    UINT AddMesh(OBJHANDLE, MESHHANDLE, const VECTOR3*) override { return 0u; }
    bool DelMesh(OBJHANDLE, UINT, bool) override { return false; }
    void SetMeshVisibilityMode(OBJHANDLE, UINT, WORD) override {}
    UINT CreateAnimation(OBJHANDLE, double) override { return 0u; }
    ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(OBJHANDLE, UINT, double, double, MGROUP_TRANSFORM*,
                                                    ANIMATIONCOMPONENT_HANDLE) override
    {
        return nullptr;
    }
    bool SetAnimation(OBJHANDLE, UINT, double) override { return false; }
    PROPELLANT_HANDLE CreatePropellantResource(OBJHANDLE, double, double, double) override { return nullptr; }
    THRUSTER_HANDLE CreateThruster(OBJHANDLE, const VECTOR3&, const VECTOR3&, double, PROPELLANT_HANDLE, double, double,
                                   double) override
    {
        return nullptr;
    }
    THGROUP_HANDLE CreateThrusterGroup(OBJHANDLE, THRUSTER_HANDLE*, int, THGROUP_TYPE) override { return nullptr; }
    UINT AddExhaust(OBJHANDLE, THRUSTER_HANDLE, double, double, SURFHANDLE) override { return 0u; }
    UINT AddExhaustAt(OBJHANDLE, THRUSTER_HANDLE, double, double, const VECTOR3&, const VECTOR3&, SURFHANDLE) override
    {
        return 0u;
    }
    void SetThrusterLevel(OBJHANDLE, THRUSTER_HANDLE, double) override {}
    void SetThrusterGroupLevel(OBJHANDLE, THGROUP_HANDLE, double) override {}
    double GetThrusterGroupLevel(OBJHANDLE, THGROUP_TYPE) override { return 0.0; }
    void SetThrusterMax0(OBJHANDLE, THRUSTER_HANDLE, double) override {}
    DWORD GetThrusterCount(OBJHANDLE) override { return 0u; }
    THRUSTER_HANDLE GetThrusterHandleByIndex(OBJHANDLE, DWORD) override { return nullptr; }
    void SetFuelMass(OBJHANDLE, double) override {}
    double GetFuelMass(OBJHANDLE) override { return 0.0; }
    void SetWheelbrakeLevel(OBJHANDLE, double, int, bool) override {}
    ATTACHMENTHANDLE CreateAttachment(OBJHANDLE, bool, const VECTOR3&, const VECTOR3&, const VECTOR3&, const char*,
                                      bool) override
    {
        return nullptr;
    }
    DWORD AttachmentCount(OBJHANDLE, bool) override { return 0u; }
    ATTACHMENTHANDLE GetAttachmentHandle(OBJHANDLE, bool, DWORD) override { return nullptr; }
    void GetAttachmentParams(OBJHANDLE, ATTACHMENTHANDLE, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) override
    {
        pos = dir = rot = kZero;
    }
    OBJHANDLE GetAttachmentStatus(OBJHANDLE, ATTACHMENTHANDLE) override { return nullptr; }
    bool AttachChild(OBJHANDLE, OBJHANDLE, ATTACHMENTHANDLE, ATTACHMENTHANDLE) override { return false; }
    bool DetachChild(OBJHANDLE, ATTACHMENTHANDLE, double) override { return false; }
    void ParseScenarioLineEx(OBJHANDLE, char*, void*) override {}
    void SaveDefaultState(OBJHANDLE, FILEHANDLE) override {}
    void GetStatusEx(OBJHANDLE, void*) override {}
    void GetRelativePos(OBJHANDLE, OBJHANDLE, VECTOR3& pos) override { pos = kZero; }
    void GetGlobalPos(OBJHANDLE, VECTOR3& pos) override { pos = kZero; }
    void Local2Global(OBJHANDLE, const VECTOR3&, VECTOR3& global) override { global = kZero; }
    void Local2Rel(OBJHANDLE, const VECTOR3&, VECTOR3& rel) override { rel = kZero; }
    void GlobalRot(OBJHANDLE, const VECTOR3&, VECTOR3& rglob) override { rglob = kZero; }
    OBJHANDLE GetSurfaceRef(OBJHANDLE) override { return nullptr; }
    double GetAltitude(OBJHANDLE) override { return 0.0; }
    double GetDynPressure(OBJHANDLE) override { return 0.0; }
    void SetCameraDefaultDirection(OBJHANDLE, const VECTOR3&) override {}
    void SetCameraDefaultDirectionTilt(OBJHANDLE, const VECTOR3&, double) override {}
    bool DefaultDrawHUD(OBJHANDLE, int, const HUDPAINTSPEC*, oapi::Sketchpad*) override { return false; }
    OBJHANDLE oapiGetVesselByName(const char*) override { return nullptr; }
    OBJHANDLE oapiGetObjectByName(const char*) override { return nullptr; }
    DWORD oapiGetVesselCount() override { return 0u; }
    OBJHANDLE oapiGetVesselByIndex(int) override { return nullptr; }
    VESSEL* oapiGetVesselInterface(OBJHANDLE) override { return nullptr; }
    OBJHANDLE oapiCreateVesselEx(const char*, const char*, const void*) override { return nullptr; }
    bool oapiDeleteVessel(OBJHANDLE, OBJHANDLE) override { return false; }
    MESHHANDLE oapiLoadMeshGlobal(const char*) override { return nullptr; }
    SURFHANDLE oapiRegisterExhaustTexture(const char*) override { return nullptr; }
    bool oapiReadScenario_nextline(FILEHANDLE, char*&) override { return false; }
    void oapiWriteScenario_string(FILEHANDLE, const char*, const char*) override {}
    FILEHANDLE oapiOpenFile(const char*, FileAccessMode, PathRoot) override { return nullptr; }
    void oapiCloseFile(FILEHANDLE, FileAccessMode) override {}
    bool oapiReadItem_float(FILEHANDLE, const char*, double&) override { return false; }
    void oapiWriteLine(FILEHANDLE, const char*) override {}
    void oapiWriteItem_string(FILEHANDLE, const char*, const char*) override {}
    void oapiGetGlobalPos(OBJHANDLE, VECTOR3* pos) override { Zero(pos); }
    void oapiGetRelativePos(OBJHANDLE, OBJHANDLE, VECTOR3* pos) override { Zero(pos); }
    void oapiGlobalToEqu(OBJHANDLE, const VECTOR3&, double* lng, double* lat, double* rad) override
    {
        Zero(lng);
        Zero(lat);
        Zero(rad);
    }
    OBJHANDLE oapiGetGbodyByName(const char*) override { return nullptr; }
    double oapiGetSize(OBJHANDLE) override { return 0.0; }
    double oapiGetSimMJD() override { return 0.0; }
    double oapiGetSimStep() override { return 0.0; }
    double oapiGetTimeAcceleration() override { return 0.0; }
    void oapiCameraSetCockpitDir(double, double, bool) override {}
    bool oapiCameraSetAperture(double) override { return false; }
    bool oapiSetHUDMode(int) override { return false; }
    void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) override
    {
        Zero(w);
        Zero(h);
        Zero(bpp);
    }
    char* oapiDebugString() override { return nullptr; }
    oapi::Brush* oapiCreateBrush(DWORD) override { return nullptr; }
    void oapiReleaseBrush(oapi::Brush*) override {}
    void GenericReceived(const VESSEL*, int, int, void*) override {}
    void InitLib(ModuleInstance) override {}
    int Date2Int(const char*) override { return 0; }
};

NullHost g_nullHost;
vhost::Host* g_host = &g_nullHost;

}  // namespace

namespace vhost {

bool InstallHost(Host* host)
{
    if (host == nullptr) {
        g_host = &g_nullHost;
        return true;
    }
    if (host->InterfaceVersion() != kHostInterfaceVersion) return false;
    g_host = host;
    return true;
}

Host* InstalledHost() { return g_host == &g_nullHost ? nullptr : g_host; }

}  // namespace vhost

namespace oapi {

Sketchpad::~Sketchpad() = default;

}  // namespace oapi

// ---------------------------------------------------------------------------
// VESSEL
// ---------------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel) : version_(1), hVessel_(hVessel) { (void)fmodel; }

VESSEL::~VESSEL() = default;

OBJHANDLE VESSEL::GetHandle() const { return g_host->GetHandle(hVessel_); }

void VESSEL::SetSize(double size) const { g_host->SetSize(hVessel_, size); }
void VESSEL::SetClipRadius(double rad) const { g_host->SetClipRadius(hVessel_, rad); }
void VESSEL::SetEmptyMass(double m) const { g_host->SetEmptyMass(hVessel_, m); }
double VESSEL::GetEmptyMass() const { return g_host->GetEmptyMass(hVessel_); }
void VESSEL::SetPMI(const VECTOR3& pmi) const { g_host->SetPMI(hVessel_, pmi); }
void VESSEL::SetCrossSections(const VECTOR3& cs) const { g_host->SetCrossSections(hVessel_, cs); }
void VESSEL::SetRotDrag(const VECTOR3& rd) const { g_host->SetRotDrag(hVessel_, rd); }

void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const
{
    g_host->SetTouchdownPoints(hVessel_, pt1, pt2, pt3);
}

void VESSEL::SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const
{
    g_host->SetSurfaceFrictionCoeff(hVessel_, mu_lng, mu_lat);
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const
{
    g_host->SetCW(hVessel_, cw_z_pos, cw_z_neg, cw_x, cw_y);
}

void VESSEL::EnableTransponder(bool enable) const { g_host->EnableTransponder(hVessel_, enable); }
bool VESSEL::InitNavRadios(DWORD nnav) const { return g_host->InitNavRadios(hVessel_, nnav); }
void VESSEL::SetCameraOffset(const VECTOR3& co) const { g_host->SetCameraOffset(hVessel_, co); }

void VESSEL::SetVisibilityLimit(double vislimit, double spotlimit) const
{
    g_host->SetVisibilityLimit(hVessel_, vislimit, spotlimit);
}

void VESSEL::SetAlbedoRGB(const VECTOR3& albedo) const { g_host->SetAlbedoRGB(hVessel_, albedo); }

bool VESSEL::SetGravityGradientDamping(double damp) const { return g_host->SetGravityGradientDamping(hVessel_, damp); }

void VESSEL::SetWingAspect(double aspect) const { g_host->SetWingAspect(hVessel_, aspect); }
void VESSEL::SetWingEffectiveness(double eff) const { g_host->SetWingEffectiveness(hVessel_, eff); }
void VESSEL::SetMaxWheelbrakeForce(double f) const { g_host->SetMaxWheelbrakeForce(hVessel_, f); }
void VESSEL::SetBankMomentScale(double scale) const { g_host->SetBankMomentScale(hVessel_, scale); }
void VESSEL::SetPitchMomentScale(double scale) const { g_host->SetPitchMomentScale(hVessel_, scale); }

void VESSEL::SetReentryTexture(SURFHANDLE tex, double plimit, double lscale, double wscale) const
{
    g_host->SetReentryTexture(hVessel_, tex, plimit, lscale, wscale);
}

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const { return g_host->AddMesh(hVessel_, hMesh, ofs); }

bool VESSEL::DelMesh(UINT idx, bool retain_anim) const { return g_host->DelMesh(hVessel_, idx, retain_anim); }

void VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) const { g_host->SetMeshVisibilityMode(hVessel_, idx, mode); }

UINT VESSEL::CreateAnimation(double initial_state) const { return g_host->CreateAnimation(hVessel_, initial_state); }

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent) const
{
    return g_host->AddAnimationComponent(hVessel_, anim, state0, state1, trans, parent);
}

bool VESSEL::SetAnimation(UINT anim, double state) const { return g_host->SetAnimation(hVessel_, anim, state); }

PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) const
{
    return g_host->CreatePropellantResource(hVessel_, maxmass, mass, efficiency);
}

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp,
                                       double isp0, double isp_ref, double p_ref) const
{
    return g_host->CreateThruster(hVessel_, pos, dir, maxth0, hp, isp0, isp_ref, p_ref);
}

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const
{
    return g_host->CreateThrusterGroup(hVessel_, th, nth, thgt);
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) const
{
    return g_host->AddExhaust(hVessel_, th, lscale, wscale, tex);
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                        SURFHANDLE tex) const
{
    return g_host->AddExhaustAt(hVessel_, th, lscale, wscale, pos, dir, tex);
}

void VESSEL::SetThrusterLevel(THRUSTER_HANDLE th, double level) const { g_host->SetThrusterLevel(hVessel_, th, level); }

void VESSEL::SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) const
{
    g_host->SetThrusterGroupLevel(hVessel_, thg, level);
}

double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE thgt) const { return g_host->GetThrusterGroupLevel(hVessel_, thgt); }

void VESSEL::SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) const { g_host->SetThrusterMax0(hVessel_, th, maxth0); }

DWORD VESSEL::GetThrusterCount() const { return g_host->GetThrusterCount(hVessel_); }

THRUSTER_HANDLE VESSEL::GetThrusterHandleByIndex(DWORD idx) const
{
    return g_host->GetThrusterHandleByIndex(hVessel_, idx);
}

void VESSEL::SetFuelMass(double m) const { g_host->SetFuelMass(hVessel_, m); }
double VESSEL::GetFuelMass() const { return g_host->GetFuelMass(hVessel_); }

void VESSEL::SetWheelbrakeLevel(double level, int which, bool permanent) const
{
    g_host->SetWheelbrakeLevel(hVessel_, level, which, permanent);
}

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot,
                                          const char* id, bool loose) const
{
    return g_host->CreateAttachment(hVessel_, toparent, pos, dir, rot, id, loose);
}

DWORD VESSEL::AttachmentCount(bool toparent) const { return g_host->AttachmentCount(hVessel_, toparent); }

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const
{
    return g_host->GetAttachmentHandle(hVessel_, toparent, i);
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const
{
    g_host->GetAttachmentParams(hVessel_, attachment, pos, dir, rot);
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const
{
    return g_host->GetAttachmentStatus(hVessel_, attachment);
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const
{
    return g_host->AttachChild(hVessel_, child, attachment, child_attachment);
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const
{
    return g_host->DetachChild(hVessel_, attachment, vel);
}

void VESSEL::ParseScenarioLineEx(char* line, void* status) const
{
    g_host->ParseScenarioLineEx(hVessel_, line, status);
}

void VESSEL::SaveDefaultState(FILEHANDLE scn) const { g_host->SaveDefaultState(hVessel_, scn); }
void VESSEL::GetStatusEx(void* status) const { g_host->GetStatusEx(hVessel_, status); }

void VESSEL::GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const { g_host->GetRelativePos(hVessel_, hRef, pos); }

void VESSEL::GetGlobalPos(VECTOR3& pos) const { g_host->GetGlobalPos(hVessel_, pos); }

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const
{
    g_host->Local2Global(hVessel_, local, global);
}

void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const { g_host->Local2Rel(hVessel_, local, rel); }

void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const { g_host->GlobalRot(hVessel_, rloc, rglob); }

OBJHANDLE VESSEL::GetSurfaceRef() const { return g_host->GetSurfaceRef(hVessel_); }
double VESSEL::GetAltitude() const { return g_host->GetAltitude(hVessel_); }
double VESSEL::GetDynPressure() const { return g_host->GetDynPressure(hVessel_); }

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd) const { g_host->SetCameraDefaultDirection(hVessel_, cd); }

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd, double tilt) const
{
    g_host->SetCameraDefaultDirectionTilt(hVessel_, cd, tilt);
}

// ---------------------------------------------------------------------------
// VESSEL2 and VESSEL3: constructors and default callbacks
// ---------------------------------------------------------------------------

VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) { version_ = 2; }

VESSEL2::~VESSEL2() = default;

void VESSEL2::clbkSetClassCaps(FILEHANDLE cfg) { (void)cfg; }

void VESSEL2::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status)
{
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

void VESSEL2::clbkPostCreation() {}

void VESSEL2::clbkPreStep(double simt, double simdt, double mjd)
{
    (void)simt;
    (void)simdt;
    (void)mjd;
}

void VESSEL2::clbkPostStep(double simt, double simdt, double mjd)
{
    (void)simt;
    (void)simdt;
    (void)mjd;
}

int VESSEL2::clbkConsumeDirectKey(char* kstate)
{
    (void)kstate;
    return 0;
}

int VESSEL2::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate)
{
    (void)key;
    (void)down;
    (void)kstate;
    return 0;
}

VESSEL3::VESSEL3(OBJHANDLE hVessel, int fmodel) : VESSEL2(hVessel, fmodel) { version_ = 3; }

VESSEL3::~VESSEL3() = default;

int VESSEL3::clbkGeneric(int msgid, int prm, void* context)
{
    (void)msgid;
    (void)prm;
    (void)context;
    return 0;
}

bool VESSEL3::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    return g_host->DefaultDrawHUD(hVessel_, mode, hps, skp);
}

// ---------------------------------------------------------------------------
// oapi functions
// ---------------------------------------------------------------------------

OBJHANDLE oapiGetVesselByName(const char* name) { return g_host->oapiGetVesselByName(name); }
OBJHANDLE oapiGetObjectByName(const char* name) { return g_host->oapiGetObjectByName(name); }
DWORD oapiGetVesselCount() { return g_host->oapiGetVesselCount(); }
OBJHANDLE oapiGetVesselByIndex(int index) { return g_host->oapiGetVesselByIndex(index); }
VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) { return g_host->oapiGetVesselInterface(hVessel); }

OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    return g_host->oapiCreateVesselEx(name, classname, status);
}

bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt) { return g_host->oapiDeleteVessel(hVessel, hAlt); }

MESHHANDLE oapiLoadMeshGlobal(const char* fname) { return g_host->oapiLoadMeshGlobal(fname); }

SURFHANDLE oapiRegisterExhaustTexture(const char* name) { return g_host->oapiRegisterExhaustTexture(name); }

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) { return g_host->oapiReadScenario_nextline(scn, line); }

void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    g_host->oapiWriteScenario_string(scn, item, string);
}

FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    return g_host->oapiOpenFile(fname, mode, root);
}

void oapiCloseFile(FILEHANDLE f, FileAccessMode mode) { g_host->oapiCloseFile(f, mode); }

bool oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    return g_host->oapiReadItem_float(f, item, val);
}

void oapiWriteLine(FILEHANDLE f, const char* line) { g_host->oapiWriteLine(f, line); }

void oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    g_host->oapiWriteItem_string(f, item, string);
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) { g_host->oapiGetGlobalPos(hObj, pos); }

void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos) { g_host->oapiGetRelativePos(hObj, hRef, pos); }

void oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    g_host->oapiGlobalToEqu(hObj, glob, lng, lat, rad);
}

OBJHANDLE oapiGetGbodyByName(const char* name) { return g_host->oapiGetGbodyByName(name); }
double oapiGetSize(OBJHANDLE hObj) { return g_host->oapiGetSize(hObj); }

double oapiGetSimMJD() { return g_host->oapiGetSimMJD(); }
double oapiGetSimStep() { return g_host->oapiGetSimStep(); }
double oapiGetTimeAcceleration() { return g_host->oapiGetTimeAcceleration(); }

void oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    g_host->oapiCameraSetCockpitDir(polar, azimuth, transition);
}

bool oapiCameraSetAperture(double aperture) { return g_host->oapiCameraSetAperture(aperture); }
bool oapiSetHUDMode(int mode) { return g_host->oapiSetHUDMode(mode); }

void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) { g_host->oapiGetViewportSize(w, h, bpp); }

char* oapiDebugString() { return g_host->oapiDebugString(); }
oapi::Brush* oapiCreateBrush(DWORD col) { return g_host->oapiCreateBrush(col); }
void oapiReleaseBrush(oapi::Brush* brush) { g_host->oapiReleaseBrush(brush); }

void InitLib(ModuleInstance hModule) { g_host->InitLib(hModule); }
int Date2Int(const char* date) { return g_host->Date2Int(date); }

// ---------------------------------------------------------------------------
// Module frame
// ---------------------------------------------------------------------------

namespace vhost_frame {

void ReportGenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    g_host->GenericReceived(receiver, msgid, prm, context);
}

}  // namespace vhost_frame
