// fault_host.cpp - calls passed on, or failed as a test asked.
#include "fault_host.h"

namespace vhost {

void FaultHost::FailNthCall(Fault fault, int n)
{
    if (n >= 1) failing_[Index(fault)].insert(counts_->Of(fault) + n);
    Changed();
}

void FaultHost::FailEveryCall(Fault fault, bool on)
{
    failEvery_[Index(fault)] = on;
    Changed();
}

void FaultHost::ClearFaults()
{
    failEvery_.fill(false);
    for (std::set<int>& calls : failing_) calls.clear();
    Changed();
}

bool FaultHost::Active() const
{
    for (std::size_t k = 0; k < kFaultKinds; ++k) {
        if (failEvery_[k] || !failing_[k].empty()) return true;
    }
    return !overrides_.empty();
}

bool FaultHost::Fails(Fault fault)
{
    const std::size_t k = Index(fault);
    const int call = counts_->Of(fault) + 1;
    const bool fails = failEvery_[k] || failing_[k].erase(call) > 0;
    if (fails || countsPassed_) counts_->Count(fault);
    return fails;
}

void FaultHost::OverrideGetter(const std::string& getter, double value, OBJHANDLE obj)
{
    overrides_[{getter, static_cast<const void*>(obj)}] = value;
    Changed();
}

void FaultHost::ClearGetterOverrides()
{
    overrides_.clear();
    Changed();
}

bool FaultHost::Overridden(const char* getter, OBJHANDLE obj, double& value) const
{
    if (overrides_.empty()) return false;
    auto it = overrides_.find({getter, static_cast<const void*>(obj)});
    if (it == overrides_.end()) it = overrides_.find({getter, nullptr});
    if (it == overrides_.end()) return false;
    value = it->second;
    return true;
}

OBJHANDLE FaultHost::GetHandle(OBJHANDLE vessel) { return inner_.GetHandle(vessel); }

void FaultHost::SetSize(OBJHANDLE vessel, double size_m) { inner_.SetSize(vessel, size_m); }

void FaultHost::SetClipRadius(OBJHANDLE vessel, double rad_m) { inner_.SetClipRadius(vessel, rad_m); }

void FaultHost::SetEmptyMass(OBJHANDLE vessel, double mass_kg) { inner_.SetEmptyMass(vessel, mass_kg); }

double FaultHost::GetEmptyMass(OBJHANDLE vessel)
{
    double value;
    if (Overridden("GetEmptyMass", vessel, value)) return value;
    return inner_.GetEmptyMass(vessel);
}

void FaultHost::SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2) { inner_.SetPMI(vessel, pmi_m2); }

void FaultHost::SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2) { inner_.SetCrossSections(vessel, cs_m2); }

void FaultHost::SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd) { inner_.SetRotDrag(vessel, rd); }

void FaultHost::SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3)
{
    inner_.SetTouchdownPoints(vessel, pt1, pt2, pt3);
}

void FaultHost::SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat)
{
    inner_.SetSurfaceFrictionCoeff(vessel, mu_lng, mu_lat);
}

void FaultHost::SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y)
{
    inner_.SetCW(vessel, cw_z_pos, cw_z_neg, cw_x, cw_y);
}

void FaultHost::EnableTransponder(OBJHANDLE vessel, bool enable) { inner_.EnableTransponder(vessel, enable); }

bool FaultHost::InitNavRadios(OBJHANDLE vessel, DWORD nnav) { return inner_.InitNavRadios(vessel, nnav); }

void FaultHost::SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m)
{
    inner_.SetCameraOffset(vessel, co_local_m);
}

void FaultHost::SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit)
{
    inner_.SetVisibilityLimit(vessel, vislimit, spotlimit);
}

void FaultHost::SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo) { inner_.SetAlbedoRGB(vessel, albedo); }

bool FaultHost::SetGravityGradientDamping(OBJHANDLE vessel, double damp)
{
    return inner_.SetGravityGradientDamping(vessel, damp);
}

void FaultHost::SetWingAspect(OBJHANDLE vessel, double aspect) { inner_.SetWingAspect(vessel, aspect); }

void FaultHost::SetWingEffectiveness(OBJHANDLE vessel, double eff) { inner_.SetWingEffectiveness(vessel, eff); }

void FaultHost::SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n)
{
    inner_.SetMaxWheelbrakeForce(vessel, force_n);
}

void FaultHost::SetBankMomentScale(OBJHANDLE vessel, double scale) { inner_.SetBankMomentScale(vessel, scale); }

void FaultHost::SetPitchMomentScale(OBJHANDLE vessel, double scale) { inner_.SetPitchMomentScale(vessel, scale); }

void FaultHost::SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale)
{
    inner_.SetReentryTexture(vessel, tex, plimit, lscale, wscale);
}

UINT FaultHost::AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m)
{
    return inner_.AddMesh(vessel, mesh, ofs_local_m);
}

bool FaultHost::DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim)
{
    return inner_.DelMesh(vessel, idx, retain_anim);
}

void FaultHost::SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode)
{
    inner_.SetMeshVisibilityMode(vessel, idx, mode);
}

UINT FaultHost::CreateAnimation(OBJHANDLE vessel, double initial_state)
{
    return inner_.CreateAnimation(vessel, initial_state);
}

ANIMATIONCOMPONENT_HANDLE FaultHost::AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0, double state1,
                                                           MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent)
{
    return inner_.AddAnimationComponent(vessel, anim, state0, state1, trans, parent);
}

bool FaultHost::SetAnimation(OBJHANDLE vessel, UINT anim, double state)
{
    return inner_.SetAnimation(vessel, anim, state);
}

PROPELLANT_HANDLE FaultHost::CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                                      double efficiency)
{
    return inner_.CreatePropellantResource(vessel, maxmass_kg, mass_kg, efficiency);
}

THRUSTER_HANDLE FaultHost::CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                          double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s, double isp_ref_m_s,
                                          double p_ref_pa)
{
    return inner_.CreateThruster(vessel, pos_local_m, dir_local, maxth0_n, hp, isp0_m_s, isp_ref_m_s, p_ref_pa);
}

THGROUP_HANDLE FaultHost::CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt)
{
    return inner_.CreateThrusterGroup(vessel, th, nth, thgt);
}

UINT FaultHost::AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex)
{
    return inner_.AddExhaust(vessel, th, lscale, wscale, tex);
}

UINT FaultHost::AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale,
                             const VECTOR3& pos_local_m, const VECTOR3& dir_local, SURFHANDLE tex)
{
    return inner_.AddExhaustAt(vessel, th, lscale, wscale, pos_local_m, dir_local, tex);
}

void FaultHost::SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level)
{
    inner_.SetThrusterLevel(vessel, th, level);
}

void FaultHost::SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level)
{
    inner_.SetThrusterGroupLevel(vessel, thg, level);
}

double FaultHost::GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt)
{
    double value;
    if (Overridden("GetThrusterGroupLevel", vessel, value)) return value;
    return inner_.GetThrusterGroupLevel(vessel, thgt);
}

void FaultHost::SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n)
{
    inner_.SetThrusterMax0(vessel, th, maxth0_n);
}

DWORD FaultHost::GetThrusterCount(OBJHANDLE vessel) { return inner_.GetThrusterCount(vessel); }

THRUSTER_HANDLE FaultHost::GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx)
{
    return inner_.GetThrusterHandleByIndex(vessel, idx);
}

void FaultHost::SetFuelMass(OBJHANDLE vessel, double mass_kg) { inner_.SetFuelMass(vessel, mass_kg); }

double FaultHost::GetFuelMass(OBJHANDLE vessel)
{
    double value;
    if (Overridden("GetFuelMass", vessel, value)) return value;
    return inner_.GetFuelMass(vessel);
}

void FaultHost::SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent)
{
    inner_.SetWheelbrakeLevel(vessel, level, which, permanent);
}

ATTACHMENTHANDLE FaultHost::CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                             const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                             bool loose)
{
    return inner_.CreateAttachment(vessel, toparent, pos_local_m, dir_local, rot_local, id, loose);
}

DWORD FaultHost::AttachmentCount(OBJHANDLE vessel, bool toparent) { return inner_.AttachmentCount(vessel, toparent); }

ATTACHMENTHANDLE FaultHost::GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i)
{
    return inner_.GetAttachmentHandle(vessel, toparent, i);
}

void FaultHost::GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                    VECTOR3& rot)
{
    inner_.GetAttachmentParams(vessel, attachment, pos, dir, rot);
}

OBJHANDLE FaultHost::GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment)
{
    return inner_.GetAttachmentStatus(vessel, attachment);
}

bool FaultHost::AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                            ATTACHMENTHANDLE child_attachment)
{
    return inner_.AttachChild(vessel, child, attachment, child_attachment);
}

bool FaultHost::DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s)
{
    return inner_.DetachChild(vessel, attachment, vel_m_s);
}

void FaultHost::ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status)
{
    inner_.ParseScenarioLineEx(vessel, line, status);
}

void FaultHost::SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn) { inner_.SaveDefaultState(vessel, scn); }

void FaultHost::GetStatusEx(OBJHANDLE vessel, void* status) { inner_.GetStatusEx(vessel, status); }

void FaultHost::GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos)
{
    inner_.GetRelativePos(vessel, ref, pos);
}

void FaultHost::GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos) { inner_.GetGlobalPos(vessel, pos); }

void FaultHost::Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global)
{
    inner_.Local2Global(vessel, local, global);
}

void FaultHost::Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel)
{
    inner_.Local2Rel(vessel, local, rel);
}

void FaultHost::GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob)
{
    inner_.GlobalRot(vessel, rloc, rglob);
}

OBJHANDLE FaultHost::GetSurfaceRef(OBJHANDLE vessel) { return inner_.GetSurfaceRef(vessel); }

double FaultHost::GetAltitude(OBJHANDLE vessel)
{
    double value;
    if (Overridden("GetAltitude", vessel, value)) return value;
    return inner_.GetAltitude(vessel);
}

double FaultHost::GetDynPressure(OBJHANDLE vessel)
{
    double value;
    if (Overridden("GetDynPressure", vessel, value)) return value;
    return inner_.GetDynPressure(vessel);
}

void FaultHost::SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd)
{
    inner_.SetCameraDefaultDirection(vessel, cd);
}

void FaultHost::SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt)
{
    inner_.SetCameraDefaultDirectionTilt(vessel, cd, tilt);
}

bool FaultHost::DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    return inner_.DefaultDrawHUD(vessel, mode, hps, skp);
}

OBJHANDLE FaultHost::oapiGetVesselByName(const char* name) { return inner_.oapiGetVesselByName(name); }

OBJHANDLE FaultHost::oapiGetObjectByName(const char* name) { return inner_.oapiGetObjectByName(name); }

DWORD FaultHost::oapiGetVesselCount() { return inner_.oapiGetVesselCount(); }

OBJHANDLE FaultHost::oapiGetVesselByIndex(int index) { return inner_.oapiGetVesselByIndex(index); }

VESSEL* FaultHost::oapiGetVesselInterface(OBJHANDLE hVessel) { return inner_.oapiGetVesselInterface(hVessel); }

OBJHANDLE FaultHost::oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    if (Fails(Fault::VesselCreation)) return nullptr;
    return inner_.oapiCreateVesselEx(name, classname, status);
}

bool FaultHost::oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt) { return inner_.oapiDeleteVessel(hVessel, hAlt); }

MESHHANDLE FaultHost::oapiLoadMeshGlobal(const char* fname)
{
    if (Fails(Fault::MeshLoad)) return nullptr;
    return inner_.oapiLoadMeshGlobal(fname);
}

SURFHANDLE FaultHost::oapiRegisterExhaustTexture(const char* name) { return inner_.oapiRegisterExhaustTexture(name); }

bool FaultHost::oapiReadScenario_nextline(FILEHANDLE scn, char*& line)
{
    return inner_.oapiReadScenario_nextline(scn, line);
}

void FaultHost::oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    inner_.oapiWriteScenario_string(scn, item, string);
}

FILEHANDLE FaultHost::oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    if (Fails(Fault::FileOpen)) return nullptr;
    return inner_.oapiOpenFile(fname, mode, root);
}

void FaultHost::oapiCloseFile(FILEHANDLE f, FileAccessMode mode) { inner_.oapiCloseFile(f, mode); }

bool FaultHost::oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    return inner_.oapiReadItem_float(f, item, val);
}

void FaultHost::oapiWriteLine(FILEHANDLE f, const char* line) { inner_.oapiWriteLine(f, line); }

void FaultHost::oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    inner_.oapiWriteItem_string(f, item, string);
}

void FaultHost::oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) { inner_.oapiGetGlobalPos(hObj, pos); }

void FaultHost::oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    inner_.oapiGetRelativePos(hObj, hRef, pos);
}

void FaultHost::oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    inner_.oapiGlobalToEqu(hObj, glob, lng, lat, rad);
}

OBJHANDLE FaultHost::oapiGetGbodyByName(const char* name) { return inner_.oapiGetGbodyByName(name); }

double FaultHost::oapiGetSize(OBJHANDLE hObj)
{
    double value;
    if (Overridden("oapiGetSize", hObj, value)) return value;
    return inner_.oapiGetSize(hObj);
}

double FaultHost::oapiGetSimMJD()
{
    double value;
    if (Overridden("oapiGetSimMJD", nullptr, value)) return value;
    return inner_.oapiGetSimMJD();
}

double FaultHost::oapiGetSimStep()
{
    double value;
    if (Overridden("oapiGetSimStep", nullptr, value)) return value;
    return inner_.oapiGetSimStep();
}

double FaultHost::oapiGetTimeAcceleration()
{
    double value;
    if (Overridden("oapiGetTimeAcceleration", nullptr, value)) return value;
    return inner_.oapiGetTimeAcceleration();
}

void FaultHost::oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    inner_.oapiCameraSetCockpitDir(polar, azimuth, transition);
}

bool FaultHost::oapiCameraSetAperture(double aperture) { return inner_.oapiCameraSetAperture(aperture); }

bool FaultHost::oapiSetHUDMode(int mode) { return inner_.oapiSetHUDMode(mode); }

void FaultHost::oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) { inner_.oapiGetViewportSize(w, h, bpp); }

char* FaultHost::oapiDebugString() { return inner_.oapiDebugString(); }

oapi::Brush* FaultHost::oapiCreateBrush(DWORD col) { return inner_.oapiCreateBrush(col); }

void FaultHost::oapiReleaseBrush(oapi::Brush* brush) { inner_.oapiReleaseBrush(brush); }

void FaultHost::GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    inner_.GenericReceived(receiver, msgid, prm, context);
}

void FaultHost::InitLib(ModuleInstance hModule) { inner_.InitLib(hModule); }

int FaultHost::Date2Int(const char* date) { return inner_.Date2Int(date); }

}  // namespace vhost
