// runtime.cpp - the runtime library the vessel modules link against.
//
// Every VESSEL method and oapi function forwards to the installed host
// (host_interface.h), where each call is documented.  With no host installed
// a call does nothing and answers 0, null or false, with outputs zeroed.  The
// base classes' default callbacks are the host's default behaviour for a
// vessel that does not override them.  The module frame's message report
// (framed_vessel.h) is passed on to the host too.
#include "framed_vessel.h"
#include "host_interface.h"
#include "vessel_api.h"

namespace {

vhost::Host* g_host = nullptr;

const VECTOR3 kZero{0, 0, 0};

}  // namespace

namespace vhost {

void InstallHost(Host* host) { g_host = host; }

Host* InstalledHost() { return g_host; }

}  // namespace vhost

namespace oapi {

Sketchpad::~Sketchpad() = default;

}  // namespace oapi

// ---------------------------------------------------------------------------
// VESSEL
// ---------------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel) : version_(1), hVessel_(hVessel) { (void)fmodel; }

VESSEL::~VESSEL() = default;

OBJHANDLE VESSEL::GetHandle() const { return g_host ? g_host->GetHandle(hVessel_) : hVessel_; }

void VESSEL::SetSize(double size) const { if (g_host) g_host->SetSize(hVessel_, size); }
void VESSEL::SetClipRadius(double rad) const { if (g_host) g_host->SetClipRadius(hVessel_, rad); }
void VESSEL::SetEmptyMass(double m) const { if (g_host) g_host->SetEmptyMass(hVessel_, m); }
double VESSEL::GetEmptyMass() const { return g_host ? g_host->GetEmptyMass(hVessel_) : 0.0; }
void VESSEL::SetPMI(const VECTOR3& pmi) const { if (g_host) g_host->SetPMI(hVessel_, pmi); }
void VESSEL::SetCrossSections(const VECTOR3& cs) const { if (g_host) g_host->SetCrossSections(hVessel_, cs); }
void VESSEL::SetRotDrag(const VECTOR3& rd) const { if (g_host) g_host->SetRotDrag(hVessel_, rd); }

void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const
{
    if (g_host) g_host->SetTouchdownPoints(hVessel_, pt1, pt2, pt3);
}

void VESSEL::SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const
{
    if (g_host) g_host->SetSurfaceFrictionCoeff(hVessel_, mu_lng, mu_lat);
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const
{
    if (g_host) g_host->SetCW(hVessel_, cw_z_pos, cw_z_neg, cw_x, cw_y);
}

void VESSEL::EnableTransponder(bool enable) const { if (g_host) g_host->EnableTransponder(hVessel_, enable); }
bool VESSEL::InitNavRadios(DWORD nnav) const { return g_host ? g_host->InitNavRadios(hVessel_, nnav) : false; }
void VESSEL::SetCameraOffset(const VECTOR3& co) const { if (g_host) g_host->SetCameraOffset(hVessel_, co); }

void VESSEL::SetVisibilityLimit(double vislimit, double spotlimit) const
{
    if (g_host) g_host->SetVisibilityLimit(hVessel_, vislimit, spotlimit);
}

void VESSEL::SetAlbedoRGB(const VECTOR3& albedo) const { if (g_host) g_host->SetAlbedoRGB(hVessel_, albedo); }

bool VESSEL::SetGravityGradientDamping(double damp) const
{
    return g_host ? g_host->SetGravityGradientDamping(hVessel_, damp) : false;
}

void VESSEL::SetWingAspect(double aspect) const { if (g_host) g_host->SetWingAspect(hVessel_, aspect); }
void VESSEL::SetWingEffectiveness(double eff) const { if (g_host) g_host->SetWingEffectiveness(hVessel_, eff); }
void VESSEL::SetMaxWheelbrakeForce(double f) const { if (g_host) g_host->SetMaxWheelbrakeForce(hVessel_, f); }
void VESSEL::SetBankMomentScale(double scale) const { if (g_host) g_host->SetBankMomentScale(hVessel_, scale); }
void VESSEL::SetPitchMomentScale(double scale) const { if (g_host) g_host->SetPitchMomentScale(hVessel_, scale); }

void VESSEL::SetReentryTexture(SURFHANDLE tex, double plimit, double lscale, double wscale) const
{
    if (g_host) g_host->SetReentryTexture(hVessel_, tex, plimit, lscale, wscale);
}

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const
{
    return g_host ? g_host->AddMesh(hVessel_, hMesh, ofs) : 0u;
}

bool VESSEL::DelMesh(UINT idx, bool retain_anim) const
{
    return g_host ? g_host->DelMesh(hVessel_, idx, retain_anim) : false;
}

void VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) const
{
    if (g_host) g_host->SetMeshVisibilityMode(hVessel_, idx, mode);
}

UINT VESSEL::CreateAnimation(double initial_state) const
{
    return g_host ? g_host->CreateAnimation(hVessel_, initial_state) : 0u;
}

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans,
                                                        ANIMATIONCOMPONENT_HANDLE parent) const
{
    return g_host ? g_host->AddAnimationComponent(hVessel_, anim, state0, state1, trans, parent) : nullptr;
}

bool VESSEL::SetAnimation(UINT anim, double state) const
{
    return g_host ? g_host->SetAnimation(hVessel_, anim, state) : false;
}

PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) const
{
    return g_host ? g_host->CreatePropellantResource(hVessel_, maxmass, mass, efficiency) : nullptr;
}

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp,
                                       double isp0, double isp_ref, double p_ref) const
{
    return g_host ? g_host->CreateThruster(hVessel_, pos, dir, maxth0, hp, isp0, isp_ref, p_ref) : nullptr;
}

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt) const
{
    return g_host ? g_host->CreateThrusterGroup(hVessel_, th, nth, thgt) : nullptr;
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) const
{
    return g_host ? g_host->AddExhaust(hVessel_, th, lscale, wscale, tex) : 0u;
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                        SURFHANDLE tex) const
{
    return g_host ? g_host->AddExhaustAt(hVessel_, th, lscale, wscale, pos, dir, tex) : 0u;
}

void VESSEL::SetThrusterLevel(THRUSTER_HANDLE th, double level) const
{
    if (g_host) g_host->SetThrusterLevel(hVessel_, th, level);
}

void VESSEL::SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) const
{
    if (g_host) g_host->SetThrusterGroupLevel(hVessel_, thg, level);
}

double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE thgt) const
{
    return g_host ? g_host->GetThrusterGroupLevel(hVessel_, thgt) : 0.0;
}

void VESSEL::SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) const
{
    if (g_host) g_host->SetThrusterMax0(hVessel_, th, maxth0);
}

DWORD VESSEL::GetThrusterCount() const { return g_host ? g_host->GetThrusterCount(hVessel_) : 0u; }

THRUSTER_HANDLE VESSEL::GetThrusterHandleByIndex(DWORD idx) const
{
    return g_host ? g_host->GetThrusterHandleByIndex(hVessel_, idx) : nullptr;
}

void VESSEL::SetFuelMass(double m) const { if (g_host) g_host->SetFuelMass(hVessel_, m); }
double VESSEL::GetFuelMass() const { return g_host ? g_host->GetFuelMass(hVessel_) : 0.0; }

void VESSEL::SetWheelbrakeLevel(double level, int which, bool permanent) const
{
    if (g_host) g_host->SetWheelbrakeLevel(hVessel_, level, which, permanent);
}

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot,
                                          const char* id, bool loose) const
{
    return g_host ? g_host->CreateAttachment(hVessel_, toparent, pos, dir, rot, id, loose) : nullptr;
}

DWORD VESSEL::AttachmentCount(bool toparent) const { return g_host ? g_host->AttachmentCount(hVessel_, toparent) : 0u; }

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const
{
    return g_host ? g_host->GetAttachmentHandle(hVessel_, toparent, i) : nullptr;
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) const
{
    if (g_host) {
        g_host->GetAttachmentParams(hVessel_, attachment, pos, dir, rot);
    } else {
        pos = kZero;
        dir = kZero;
        rot = kZero;
    }
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const
{
    return g_host ? g_host->GetAttachmentStatus(hVessel_, attachment) : nullptr;
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) const
{
    return g_host ? g_host->AttachChild(hVessel_, child, attachment, child_attachment) : false;
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const
{
    return g_host ? g_host->DetachChild(hVessel_, attachment, vel) : false;
}

void VESSEL::ParseScenarioLineEx(char* line, void* status) const
{
    if (g_host) g_host->ParseScenarioLineEx(hVessel_, line, status);
}

void VESSEL::SaveDefaultState(FILEHANDLE scn) const { if (g_host) g_host->SaveDefaultState(hVessel_, scn); }
void VESSEL::GetStatusEx(void* status) const { if (g_host) g_host->GetStatusEx(hVessel_, status); }

void VESSEL::GetRelativePos(OBJHANDLE hRef, VECTOR3& pos) const
{
    if (g_host) g_host->GetRelativePos(hVessel_, hRef, pos); else pos = kZero;
}

void VESSEL::GetGlobalPos(VECTOR3& pos) const
{
    if (g_host) g_host->GetGlobalPos(hVessel_, pos); else pos = kZero;
}

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const
{
    if (g_host) g_host->Local2Global(hVessel_, local, global); else global = kZero;
}

void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const
{
    if (g_host) g_host->Local2Rel(hVessel_, local, rel); else rel = kZero;
}

void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const
{
    if (g_host) g_host->GlobalRot(hVessel_, rloc, rglob); else rglob = kZero;
}

OBJHANDLE VESSEL::GetSurfaceRef() const { return g_host ? g_host->GetSurfaceRef(hVessel_) : nullptr; }
double VESSEL::GetAltitude() const { return g_host ? g_host->GetAltitude(hVessel_) : 0.0; }
double VESSEL::GetDynPressure() const { return g_host ? g_host->GetDynPressure(hVessel_) : 0.0; }

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd) const
{
    if (g_host) g_host->SetCameraDefaultDirection(hVessel_, cd);
}

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd, double tilt) const
{
    if (g_host) g_host->SetCameraDefaultDirectionTilt(hVessel_, cd, tilt);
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
    return g_host ? g_host->DefaultDrawHUD(hVessel_, mode, hps, skp) : false;
}

// ---------------------------------------------------------------------------
// oapi functions
// ---------------------------------------------------------------------------

OBJHANDLE oapiGetVesselByName(const char* name) { return g_host ? g_host->oapiGetVesselByName(name) : nullptr; }
OBJHANDLE oapiGetObjectByName(const char* name) { return g_host ? g_host->oapiGetObjectByName(name) : nullptr; }
DWORD oapiGetVesselCount() { return g_host ? g_host->oapiGetVesselCount() : 0u; }
OBJHANDLE oapiGetVesselByIndex(int index) { return g_host ? g_host->oapiGetVesselByIndex(index) : nullptr; }
VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) { return g_host ? g_host->oapiGetVesselInterface(hVessel) : nullptr; }

OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    return g_host ? g_host->oapiCreateVesselEx(name, classname, status) : nullptr;
}

bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt) { return g_host ? g_host->oapiDeleteVessel(hVessel, hAlt) : false; }

MESHHANDLE oapiLoadMeshGlobal(const char* fname) { return g_host ? g_host->oapiLoadMeshGlobal(fname) : nullptr; }

SURFHANDLE oapiRegisterExhaustTexture(const char* name)
{
    return g_host ? g_host->oapiRegisterExhaustTexture(name) : nullptr;
}

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line)
{
    return g_host ? g_host->oapiReadScenario_nextline(scn, line) : false;
}

void oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    if (g_host) g_host->oapiWriteScenario_string(scn, item, string);
}

FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    return g_host ? g_host->oapiOpenFile(fname, mode, root) : nullptr;
}

void oapiCloseFile(FILEHANDLE f, FileAccessMode mode) { if (g_host) g_host->oapiCloseFile(f, mode); }

bool oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    return g_host ? g_host->oapiReadItem_float(f, item, val) : false;
}

void oapiWriteLine(FILEHANDLE f, const char* line) { if (g_host) g_host->oapiWriteLine(f, line); }

void oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    if (g_host) g_host->oapiWriteItem_string(f, item, string);
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos)
{
    if (g_host) g_host->oapiGetGlobalPos(hObj, pos); else if (pos) *pos = kZero;
}

void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    if (g_host) g_host->oapiGetRelativePos(hObj, hRef, pos); else if (pos) *pos = kZero;
}

void oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    if (g_host) {
        g_host->oapiGlobalToEqu(hObj, glob, lng, lat, rad);
        return;
    }
    if (lng) *lng = 0;
    if (lat) *lat = 0;
    if (rad) *rad = 0;
}

OBJHANDLE oapiGetGbodyByName(const char* name) { return g_host ? g_host->oapiGetGbodyByName(name) : nullptr; }
double oapiGetSize(OBJHANDLE hObj) { return g_host ? g_host->oapiGetSize(hObj) : 0.0; }

double oapiGetSimMJD() { return g_host ? g_host->oapiGetSimMJD() : 0.0; }
double oapiGetSimStep() { return g_host ? g_host->oapiGetSimStep() : 0.0; }
double oapiGetTimeAcceleration() { return g_host ? g_host->oapiGetTimeAcceleration() : 0.0; }

void oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    if (g_host) g_host->oapiCameraSetCockpitDir(polar, azimuth, transition);
}

bool oapiCameraSetAperture(double aperture) { return g_host ? g_host->oapiCameraSetAperture(aperture) : false; }
bool oapiSetHUDMode(int mode) { return g_host ? g_host->oapiSetHUDMode(mode) : false; }

void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp)
{
    if (g_host) {
        g_host->oapiGetViewportSize(w, h, bpp);
        return;
    }
    if (w) *w = 0;
    if (h) *h = 0;
    if (bpp) *bpp = 0;
}

char* oapiDebugString() { return g_host ? g_host->oapiDebugString() : nullptr; }
oapi::Brush* oapiCreateBrush(DWORD col) { return g_host ? g_host->oapiCreateBrush(col) : nullptr; }
void oapiReleaseBrush(oapi::Brush* brush) { if (g_host) g_host->oapiReleaseBrush(brush); }

void InitLib(ModuleInstance hModule) { if (g_host) g_host->InitLib(hModule); }
int Date2Int(const char* date) { return g_host ? g_host->Date2Int(date) : 0; }

// ---------------------------------------------------------------------------
// Module frame
// ---------------------------------------------------------------------------

namespace vhost_frame {

void ReportGenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    if (g_host) g_host->GenericReceived(receiver, msgid, prm, context);
}

}  // namespace vhost_frame
