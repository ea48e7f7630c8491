// recording_host.cpp - every call into the host, recorded and passed on.
#include "recording_host.h"

#include <utility>
#include <vector>

namespace vhost {

Arg RecordingHost::Describe(const ThrusterList& list) const
{
    if (!list.th || list.nth < 0) return Arg::Null();
    std::vector<Arg> items;
    for (int i = 0; i < list.nth; ++i) items.push_back(Describe(list.th[i]));
    return Arg::List(std::move(items));
}

Arg RecordingHost::Describe(const MGROUP_TRANSFORM* trans)
{
    if (!trans) return Arg::Null();
    std::vector<Arg> groups;
    if (trans->grp) {
        for (UINT i = 0; i < trans->ngrp; ++i) groups.push_back(Arg::Integer(trans->grp[i]));
    }
    std::vector<Arg> items{Arg::Integer(trans->mesh), Arg::List(std::move(groups))};
    switch (trans->Type()) {
    case MGROUP_TRANSFORM::ROTATE: {
        const auto* r = static_cast<const MGROUP_ROTATE*>(trans);
        items.push_back(Arg::Vector(r->ref));
        items.push_back(Arg::Vector(r->axis));
        items.push_back(Arg::Number(r->angle));
        return Arg::List(std::move(items), "rotate");
    }
    case MGROUP_TRANSFORM::TRANSLATE:
        items.push_back(Arg::Vector(static_cast<const MGROUP_TRANSLATE*>(trans)->shift));
        return Arg::List(std::move(items), "translate");
    case MGROUP_TRANSFORM::SCALE: {
        const auto* s = static_cast<const MGROUP_SCALE*>(trans);
        items.push_back(Arg::Vector(s->ref));
        items.push_back(Arg::Vector(s->scale));
        return Arg::List(std::move(items), "scale");
    }
    case MGROUP_TRANSFORM::NULLTRANSFORM:
        break;
    }
    return Arg::List(std::move(items), "none");
}

OBJHANDLE RecordingHost::GetHandle(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetHandle");
    return inner_.GetHandle(vessel);
}

void RecordingHost::SetSize(OBJHANDLE vessel, double size_m)
{
    NoteVessel(vessel, "SetSize", size_m);
    inner_.SetSize(vessel, size_m);
}

void RecordingHost::SetClipRadius(OBJHANDLE vessel, double rad_m)
{
    NoteVessel(vessel, "SetClipRadius", rad_m);
    inner_.SetClipRadius(vessel, rad_m);
}

void RecordingHost::SetEmptyMass(OBJHANDLE vessel, double mass_kg)
{
    NoteVessel(vessel, "SetEmptyMass", mass_kg);
    inner_.SetEmptyMass(vessel, mass_kg);
}

double RecordingHost::GetEmptyMass(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetEmptyMass");
    return inner_.GetEmptyMass(vessel);
}

void RecordingHost::SetPMI(OBJHANDLE vessel, const VECTOR3& pmi_m2)
{
    NoteVessel(vessel, "SetPMI", pmi_m2);
    inner_.SetPMI(vessel, pmi_m2);
}

void RecordingHost::SetCrossSections(OBJHANDLE vessel, const VECTOR3& cs_m2)
{
    NoteVessel(vessel, "SetCrossSections", cs_m2);
    inner_.SetCrossSections(vessel, cs_m2);
}

void RecordingHost::SetRotDrag(OBJHANDLE vessel, const VECTOR3& rd)
{
    NoteVessel(vessel, "SetRotDrag", rd);
    inner_.SetRotDrag(vessel, rd);
}

void RecordingHost::SetTouchdownPoints(OBJHANDLE vessel, const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3)
{
    NoteVessel(vessel, "SetTouchdownPoints", pt1, pt2, pt3);
    inner_.SetTouchdownPoints(vessel, pt1, pt2, pt3);
}

void RecordingHost::SetSurfaceFrictionCoeff(OBJHANDLE vessel, double mu_lng, double mu_lat)
{
    NoteVessel(vessel, "SetSurfaceFrictionCoeff", mu_lng, mu_lat);
    inner_.SetSurfaceFrictionCoeff(vessel, mu_lng, mu_lat);
}

void RecordingHost::SetCW(OBJHANDLE vessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y)
{
    NoteVessel(vessel, "SetCW", cw_z_pos, cw_z_neg, cw_x, cw_y);
    inner_.SetCW(vessel, cw_z_pos, cw_z_neg, cw_x, cw_y);
}

void RecordingHost::EnableTransponder(OBJHANDLE vessel, bool enable)
{
    NoteVessel(vessel, "EnableTransponder", enable);
    inner_.EnableTransponder(vessel, enable);
}

bool RecordingHost::InitNavRadios(OBJHANDLE vessel, DWORD nnav)
{
    NoteVessel(vessel, "InitNavRadios", nnav);
    return inner_.InitNavRadios(vessel, nnav);
}

void RecordingHost::SetCameraOffset(OBJHANDLE vessel, const VECTOR3& co_local_m)
{
    NoteVessel(vessel, "SetCameraOffset", co_local_m);
    inner_.SetCameraOffset(vessel, co_local_m);
}

void RecordingHost::SetVisibilityLimit(OBJHANDLE vessel, double vislimit, double spotlimit)
{
    NoteVessel(vessel, "SetVisibilityLimit", vislimit, spotlimit);
    inner_.SetVisibilityLimit(vessel, vislimit, spotlimit);
}

void RecordingHost::SetAlbedoRGB(OBJHANDLE vessel, const VECTOR3& albedo)
{
    NoteVessel(vessel, "SetAlbedoRGB", albedo);
    inner_.SetAlbedoRGB(vessel, albedo);
}

bool RecordingHost::SetGravityGradientDamping(OBJHANDLE vessel, double damp)
{
    NoteVessel(vessel, "SetGravityGradientDamping", damp);
    return inner_.SetGravityGradientDamping(vessel, damp);
}

void RecordingHost::SetWingAspect(OBJHANDLE vessel, double aspect)
{
    NoteVessel(vessel, "SetWingAspect", aspect);
    inner_.SetWingAspect(vessel, aspect);
}

void RecordingHost::SetWingEffectiveness(OBJHANDLE vessel, double eff)
{
    NoteVessel(vessel, "SetWingEffectiveness", eff);
    inner_.SetWingEffectiveness(vessel, eff);
}

void RecordingHost::SetMaxWheelbrakeForce(OBJHANDLE vessel, double force_n)
{
    NoteVessel(vessel, "SetMaxWheelbrakeForce", force_n);
    inner_.SetMaxWheelbrakeForce(vessel, force_n);
}

void RecordingHost::SetBankMomentScale(OBJHANDLE vessel, double scale)
{
    NoteVessel(vessel, "SetBankMomentScale", scale);
    inner_.SetBankMomentScale(vessel, scale);
}

void RecordingHost::SetPitchMomentScale(OBJHANDLE vessel, double scale)
{
    NoteVessel(vessel, "SetPitchMomentScale", scale);
    inner_.SetPitchMomentScale(vessel, scale);
}

void RecordingHost::SetReentryTexture(OBJHANDLE vessel, SURFHANDLE tex, double plimit, double lscale, double wscale)
{
    NoteVessel(vessel, "SetReentryTexture", tex, plimit, lscale, wscale);
    inner_.SetReentryTexture(vessel, tex, plimit, lscale, wscale);
}

UINT RecordingHost::AddMesh(OBJHANDLE vessel, MESHHANDLE mesh, const VECTOR3* ofs_local_m)
{
    NoteVessel(vessel, "AddMesh", mesh, ofs_local_m);
    return inner_.AddMesh(vessel, mesh, ofs_local_m);
}

bool RecordingHost::DelMesh(OBJHANDLE vessel, UINT idx, bool retain_anim)
{
    NoteVessel(vessel, "DelMesh", idx, retain_anim);
    return inner_.DelMesh(vessel, idx, retain_anim);
}

void RecordingHost::SetMeshVisibilityMode(OBJHANDLE vessel, UINT idx, WORD mode)
{
    NoteVessel(vessel, "SetMeshVisibilityMode", idx, mode);
    inner_.SetMeshVisibilityMode(vessel, idx, mode);
}

UINT RecordingHost::CreateAnimation(OBJHANDLE vessel, double initial_state)
{
    NoteVessel(vessel, "CreateAnimation", initial_state);
    return inner_.CreateAnimation(vessel, initial_state);
}

ANIMATIONCOMPONENT_HANDLE RecordingHost::AddAnimationComponent(OBJHANDLE vessel, UINT anim, double state0,
                                                               double state1, MGROUP_TRANSFORM* trans,
                                                               ANIMATIONCOMPONENT_HANDLE parent)
{
    NoteVessel(vessel, "AddAnimationComponent", anim, state0, state1, trans, parent);
    return inner_.AddAnimationComponent(vessel, anim, state0, state1, trans, parent);
}

bool RecordingHost::SetAnimation(OBJHANDLE vessel, UINT anim, double state)
{
    NoteVessel(vessel, "SetAnimation", anim, state);
    return inner_.SetAnimation(vessel, anim, state);
}

PROPELLANT_HANDLE RecordingHost::CreatePropellantResource(OBJHANDLE vessel, double maxmass_kg, double mass_kg,
                                                          double efficiency)
{
    NoteVessel(vessel, "CreatePropellantResource", maxmass_kg, mass_kg, efficiency);
    return inner_.CreatePropellantResource(vessel, maxmass_kg, mass_kg, efficiency);
}

THRUSTER_HANDLE RecordingHost::CreateThruster(OBJHANDLE vessel, const VECTOR3& pos_local_m, const VECTOR3& dir_local,
                                              double maxth0_n, PROPELLANT_HANDLE hp, double isp0_m_s,
                                              double isp_ref_m_s, double p_ref_pa)
{
    NoteVessel(vessel, "CreateThruster", pos_local_m, dir_local, maxth0_n, hp, isp0_m_s, isp_ref_m_s, p_ref_pa);
    return inner_.CreateThruster(vessel, pos_local_m, dir_local, maxth0_n, hp, isp0_m_s, isp_ref_m_s, p_ref_pa);
}

THGROUP_HANDLE RecordingHost::CreateThrusterGroup(OBJHANDLE vessel, THRUSTER_HANDLE* th, int nth, THGROUP_TYPE thgt)
{
    NoteVessel(vessel, "CreateThrusterGroup", ThrusterList{th, nth}, nth, thgt);
    return inner_.CreateThrusterGroup(vessel, th, nth, thgt);
}

UINT RecordingHost::AddExhaust(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex)
{
    NoteVessel(vessel, "AddExhaust", th, lscale, wscale, tex);
    return inner_.AddExhaust(vessel, th, lscale, wscale, tex);
}

UINT RecordingHost::AddExhaustAt(OBJHANDLE vessel, THRUSTER_HANDLE th, double lscale, double wscale,
                                 const VECTOR3& pos_local_m, const VECTOR3& dir_local, SURFHANDLE tex)
{
    NoteVessel(vessel, "AddExhaust", th, lscale, wscale, pos_local_m, dir_local, tex);
    return inner_.AddExhaustAt(vessel, th, lscale, wscale, pos_local_m, dir_local, tex);
}

void RecordingHost::SetThrusterLevel(OBJHANDLE vessel, THRUSTER_HANDLE th, double level)
{
    NoteVessel(vessel, "SetThrusterLevel", th, level);
    inner_.SetThrusterLevel(vessel, th, level);
}

void RecordingHost::SetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_HANDLE thg, double level)
{
    NoteVessel(vessel, "SetThrusterGroupLevel", thg, level);
    inner_.SetThrusterGroupLevel(vessel, thg, level);
}

double RecordingHost::GetThrusterGroupLevel(OBJHANDLE vessel, THGROUP_TYPE thgt)
{
    NoteVessel(vessel, "GetThrusterGroupLevel", thgt);
    return inner_.GetThrusterGroupLevel(vessel, thgt);
}

void RecordingHost::SetThrusterMax0(OBJHANDLE vessel, THRUSTER_HANDLE th, double maxth0_n)
{
    NoteVessel(vessel, "SetThrusterMax0", th, maxth0_n);
    inner_.SetThrusterMax0(vessel, th, maxth0_n);
}

DWORD RecordingHost::GetThrusterCount(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetThrusterCount");
    return inner_.GetThrusterCount(vessel);
}

THRUSTER_HANDLE RecordingHost::GetThrusterHandleByIndex(OBJHANDLE vessel, DWORD idx)
{
    NoteVessel(vessel, "GetThrusterHandleByIndex", idx);
    return inner_.GetThrusterHandleByIndex(vessel, idx);
}

void RecordingHost::SetFuelMass(OBJHANDLE vessel, double mass_kg)
{
    NoteVessel(vessel, "SetFuelMass", mass_kg);
    inner_.SetFuelMass(vessel, mass_kg);
}

double RecordingHost::GetFuelMass(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetFuelMass");
    return inner_.GetFuelMass(vessel);
}

void RecordingHost::SetWheelbrakeLevel(OBJHANDLE vessel, double level, int which, bool permanent)
{
    NoteVessel(vessel, "SetWheelbrakeLevel", level, which, permanent);
    inner_.SetWheelbrakeLevel(vessel, level, which, permanent);
}

ATTACHMENTHANDLE RecordingHost::CreateAttachment(OBJHANDLE vessel, bool toparent, const VECTOR3& pos_local_m,
                                                 const VECTOR3& dir_local, const VECTOR3& rot_local, const char* id,
                                                 bool loose)
{
    NoteVessel(vessel, "CreateAttachment", toparent, pos_local_m, dir_local, rot_local, id, loose);
    return inner_.CreateAttachment(vessel, toparent, pos_local_m, dir_local, rot_local, id, loose);
}

DWORD RecordingHost::AttachmentCount(OBJHANDLE vessel, bool toparent)
{
    NoteVessel(vessel, "AttachmentCount", toparent);
    return inner_.AttachmentCount(vessel, toparent);
}

ATTACHMENTHANDLE RecordingHost::GetAttachmentHandle(OBJHANDLE vessel, bool toparent, DWORD i)
{
    NoteVessel(vessel, "GetAttachmentHandle", toparent, i);
    return inner_.GetAttachmentHandle(vessel, toparent, i);
}

void RecordingHost::GetAttachmentParams(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                        VECTOR3& rot)
{
    NoteVessel(vessel, "GetAttachmentParams", attachment);
    inner_.GetAttachmentParams(vessel, attachment, pos, dir, rot);
}

OBJHANDLE RecordingHost::GetAttachmentStatus(OBJHANDLE vessel, ATTACHMENTHANDLE attachment)
{
    NoteVessel(vessel, "GetAttachmentStatus", attachment);
    return inner_.GetAttachmentStatus(vessel, attachment);
}

bool RecordingHost::AttachChild(OBJHANDLE vessel, OBJHANDLE child, ATTACHMENTHANDLE attachment,
                                ATTACHMENTHANDLE child_attachment)
{
    NoteVessel(vessel, "AttachChild", child, attachment, child_attachment);
    return inner_.AttachChild(vessel, child, attachment, child_attachment);
}

bool RecordingHost::DetachChild(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, double vel_m_s)
{
    NoteVessel(vessel, "DetachChild", attachment, vel_m_s);
    return inner_.DetachChild(vessel, attachment, vel_m_s);
}

void RecordingHost::ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status)
{
    NoteVessel(vessel, "ParseScenarioLineEx", line);
    inner_.ParseScenarioLineEx(vessel, line, status);
}

void RecordingHost::SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn)
{
    NoteVessel(vessel, "SaveDefaultState", scn);
    inner_.SaveDefaultState(vessel, scn);
}

void RecordingHost::GetStatusEx(OBJHANDLE vessel, void* status)
{
    NoteVessel(vessel, "GetStatusEx");
    inner_.GetStatusEx(vessel, status);
}

void RecordingHost::GetRelativePos(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos)
{
    NoteVessel(vessel, "GetRelativePos", ref);
    inner_.GetRelativePos(vessel, ref, pos);
}

void RecordingHost::GetGlobalPos(OBJHANDLE vessel, VECTOR3& pos)
{
    NoteVessel(vessel, "GetGlobalPos");
    inner_.GetGlobalPos(vessel, pos);
}

void RecordingHost::Local2Global(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& global)
{
    NoteVessel(vessel, "Local2Global", local);
    inner_.Local2Global(vessel, local, global);
}

void RecordingHost::Local2Rel(OBJHANDLE vessel, const VECTOR3& local, VECTOR3& rel)
{
    NoteVessel(vessel, "Local2Rel", local);
    inner_.Local2Rel(vessel, local, rel);
}

void RecordingHost::GlobalRot(OBJHANDLE vessel, const VECTOR3& rloc, VECTOR3& rglob)
{
    NoteVessel(vessel, "GlobalRot", rloc);
    inner_.GlobalRot(vessel, rloc, rglob);
}

OBJHANDLE RecordingHost::GetSurfaceRef(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetSurfaceRef");
    return inner_.GetSurfaceRef(vessel);
}

double RecordingHost::GetAltitude(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetAltitude");
    return inner_.GetAltitude(vessel);
}

double RecordingHost::GetDynPressure(OBJHANDLE vessel)
{
    NoteVessel(vessel, "GetDynPressure");
    return inner_.GetDynPressure(vessel);
}

void RecordingHost::SetCameraDefaultDirection(OBJHANDLE vessel, const VECTOR3& cd)
{
    NoteVessel(vessel, "SetCameraDefaultDirection", cd);
    inner_.SetCameraDefaultDirection(vessel, cd);
}

void RecordingHost::SetCameraDefaultDirectionTilt(OBJHANDLE vessel, const VECTOR3& cd, double tilt)
{
    NoteVessel(vessel, "SetCameraDefaultDirection", cd, tilt);
    inner_.SetCameraDefaultDirectionTilt(vessel, cd, tilt);
}

bool RecordingHost::DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    NoteVessel(vessel, "DefaultDrawHUD", mode);
    return inner_.DefaultDrawHUD(vessel, mode, hps, skp);
}

OBJHANDLE RecordingHost::oapiGetVesselByName(const char* name)
{
    NoteOapi("oapiGetVesselByName", name);
    return inner_.oapiGetVesselByName(name);
}

OBJHANDLE RecordingHost::oapiGetObjectByName(const char* name)
{
    NoteOapi("oapiGetObjectByName", name);
    return inner_.oapiGetObjectByName(name);
}

DWORD RecordingHost::oapiGetVesselCount()
{
    NoteOapi("oapiGetVesselCount");
    return inner_.oapiGetVesselCount();
}

OBJHANDLE RecordingHost::oapiGetVesselByIndex(int index)
{
    NoteOapi("oapiGetVesselByIndex", index);
    return inner_.oapiGetVesselByIndex(index);
}

VESSEL* RecordingHost::oapiGetVesselInterface(OBJHANDLE hVessel)
{
    NoteOapi("oapiGetVesselInterface", hVessel);
    return inner_.oapiGetVesselInterface(hVessel);
}

OBJHANDLE RecordingHost::oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    NoteOapi("oapiCreateVesselEx", name, classname, status);
    return inner_.oapiCreateVesselEx(name, classname, status);
}

bool RecordingHost::oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt)
{
    NoteOapi("oapiDeleteVessel", hVessel, hAlt);
    return inner_.oapiDeleteVessel(hVessel, hAlt);
}

MESHHANDLE RecordingHost::oapiLoadMeshGlobal(const char* fname)
{
    NoteOapi("oapiLoadMeshGlobal", fname);
    return inner_.oapiLoadMeshGlobal(fname);
}

SURFHANDLE RecordingHost::oapiRegisterExhaustTexture(const char* name)
{
    NoteOapi("oapiRegisterExhaustTexture", name);
    return inner_.oapiRegisterExhaustTexture(name);
}

bool RecordingHost::oapiReadScenario_nextline(FILEHANDLE scn, char*& line)
{
    NoteOapi("oapiReadScenario_nextline", scn);
    return inner_.oapiReadScenario_nextline(scn, line);
}

void RecordingHost::oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    NoteOapi("oapiWriteScenario_string", scn, item, string);
    inner_.oapiWriteScenario_string(scn, item, string);
}

FILEHANDLE RecordingHost::oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    NoteOapi("oapiOpenFile", fname, mode, root);
    return inner_.oapiOpenFile(fname, mode, root);
}

void RecordingHost::oapiCloseFile(FILEHANDLE f, FileAccessMode mode)
{
    NoteOapi("oapiCloseFile", f, mode);
    inner_.oapiCloseFile(f, mode);
}

bool RecordingHost::oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    NoteOapi("oapiReadItem_float", f, item);
    return inner_.oapiReadItem_float(f, item, val);
}

void RecordingHost::oapiWriteLine(FILEHANDLE f, const char* line)
{
    NoteOapi("oapiWriteLine", f, line);
    inner_.oapiWriteLine(f, line);
}

void RecordingHost::oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    NoteOapi("oapiWriteItem_string", f, item, string);
    inner_.oapiWriteItem_string(f, item, string);
}

void RecordingHost::oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos)
{
    NoteOapi("oapiGetGlobalPos", hObj);
    inner_.oapiGetGlobalPos(hObj, pos);
}

void RecordingHost::oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos)
{
    NoteOapi("oapiGetRelativePos", hObj, hRef);
    inner_.oapiGetRelativePos(hObj, hRef, pos);
}

void RecordingHost::oapiGlobalToEqu(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad)
{
    NoteOapi("oapiGlobalToEqu", hObj, glob);
    inner_.oapiGlobalToEqu(hObj, glob, lng, lat, rad);
}

OBJHANDLE RecordingHost::oapiGetGbodyByName(const char* name)
{
    NoteOapi("oapiGetGbodyByName", name);
    return inner_.oapiGetGbodyByName(name);
}

double RecordingHost::oapiGetSize(OBJHANDLE hObj)
{
    NoteOapi("oapiGetSize", hObj);
    return inner_.oapiGetSize(hObj);
}

double RecordingHost::oapiGetSimMJD()
{
    NoteOapi("oapiGetSimMJD");
    return inner_.oapiGetSimMJD();
}

double RecordingHost::oapiGetSimStep()
{
    NoteOapi("oapiGetSimStep");
    return inner_.oapiGetSimStep();
}

double RecordingHost::oapiGetTimeAcceleration()
{
    NoteOapi("oapiGetTimeAcceleration");
    return inner_.oapiGetTimeAcceleration();
}

void RecordingHost::oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    NoteOapi("oapiCameraSetCockpitDir", polar, azimuth, transition);
    inner_.oapiCameraSetCockpitDir(polar, azimuth, transition);
}

bool RecordingHost::oapiCameraSetAperture(double aperture)
{
    NoteOapi("oapiCameraSetAperture", aperture);
    return inner_.oapiCameraSetAperture(aperture);
}

bool RecordingHost::oapiSetHUDMode(int mode)
{
    NoteOapi("oapiSetHUDMode", mode);
    return inner_.oapiSetHUDMode(mode);
}

void RecordingHost::oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp)
{
    NoteOapi("oapiGetViewportSize");
    inner_.oapiGetViewportSize(w, h, bpp);
}

char* RecordingHost::oapiDebugString()
{
    NoteOapi("oapiDebugString");
    return inner_.oapiDebugString();
}

oapi::Brush* RecordingHost::oapiCreateBrush(DWORD col)
{
    NoteOapi("oapiCreateBrush", col);
    return inner_.oapiCreateBrush(col);
}

void RecordingHost::oapiReleaseBrush(oapi::Brush* brush)
{
    NoteOapi("oapiReleaseBrush", brush);
    inner_.oapiReleaseBrush(brush);
}

void RecordingHost::GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    inner_.GenericReceived(receiver, msgid, prm, context);
}

void RecordingHost::InitLib(ModuleInstance hModule)
{
    NoteOapi("InitLib", hModule);
    inner_.InitLib(hModule);
}

int RecordingHost::Date2Int(const char* date)
{
    NoteOapi("Date2Int", date);
    return inner_.Date2Int(date);
}

}  // namespace vhost
