// host_calls.h - the host interface as the World answers it: every call a
// module makes, carried out on the World's rooms (the object table, the
// flight model, the file table) and on the state of the simulation.
//
// HostCalls neither records nor injects faults: the recording host
// (recording_host.h) and the fault host (fault_host.h) wrap it.  It counts
// the calls of the kinds a test can make fail that reach it (Faultable()),
// so that the fault host's counts hold while the runtime calls HostCalls
// directly.  Creating
// and deleting vessels it asks of the World (VesselRequests), which carries
// them out when the callbacks that asked have returned.
#ifndef VHOST_HOST_CALLS_H
#define VHOST_HOST_CALLS_H

#include <array>
#include <string>
#include <vector>

#include "fault_host.h"
#include "host_interface.h"
#include "name_cache.h"
#include "recording_sketchpad.h"
#include "world/file_table.h"
#include "world/flight_model.h"
#include "world/object_table.h"
#include "world/records.h"
#include "world/status_record.h"

namespace vhost {

// The state of the simulation that the host calls read and set.
struct SimulationState {
    double simt_s = 0;
    double simdt_s = 0;
    double mjd = 51544.5;
    double warp = 1;
    DWORD viewportW = 1280, viewportH = 800;
    std::array<char, OAPI_DEBUGSTRING_SIZE> debug{};  // the debug line
    ViewState view;                                   // last values set by any vessel
    std::vector<ModuleInstance> initLibHandles;       // announced through InitLib, in order
};

// The vessels whose callbacks are running: the innermost is current, and
// each callback's caller keeps the one it replaced (Enter's answer) to give
// back to Leave when that callback returns, so that the stack lives in the
// callers' frames and entering a callback allocates nothing.
class CallbackStack {
public:
    VesselRecord* Current() const { return current_; }
    // The current vessel's name, "" when no callback runs.
    const std::string& CurrentName() const;
    // v's callback starts; the vessel current until now.
    VesselRecord* Enter(VesselRecord* v)
    {
        VesselRecord* outer = current_;
        current_ = v;
        return outer;
    }
    // The callback ends; outer (Enter's answer) is current again.
    void Leave(VesselRecord* outer) { current_ = outer; }

private:
    VesselRecord* current_ = nullptr;
};

// What the host calls ask of the World that drives the vessels.
class VesselRequests {
public:
    // A vessel of class className named name from the status record (null:
    // the host's default state); its handle, or null when the name is taken
    // or the class cannot be served.
    virtual OBJHANDLE RequestCreation(const char* name, const char* className, const VESSELSTATUS2* status) = 0;
    // The vessel's deletion, carried out once the running callbacks return.
    virtual void RequestDeletion(VesselRecord& v) = 0;
    // The sketchpad of the display being drawn, or null.
    virtual RecordingSketchpad* ActiveSketchpad() const = 0;
    // The module frame's report of a generic message an instance is about
    // to handle (Host::GenericReceived).
    virtual void MessageReceived(const VESSEL* receiver, int msgid, int prm, void* context) = 0;

protected:
    ~VesselRequests() = default;
};

class HostCalls final : public Host {
public:
    HostCalls(ObjectTable& objects, FlightModel& flight, FileTable& files, SimulationState& sim,
              const CallbackStack& callbacks, VesselRequests& requests)
        : objects_(objects), flight_(flight), files_(files), sim_(sim), callbacks_(callbacks), requests_(requests)
    {
    }
    HostCalls(const HostCalls&) = delete;
    HostCalls& operator=(const HostCalls&) = delete;

    // The calls of the kinds that can be made to fail that reached here.
    FaultableCalls& Faultable() { return faultable_; }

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
    // The vessel (not deleted) a call names, or null.  Most calls name the
    // vessel whose callback runs, which is compared first.
    VesselRecord* VesselOf(OBJHANDLE vessel) const
    {
        VesselRecord* running = callbacks_.Current();
        if (running && vessel == running->Handle()) return running->deleted ? nullptr : running;
        return objects_.Vessel(vessel);
    }
    // The same for any object (a body, a vessel not deleted), or null.
    ObjectRecord* ObjectOf(OBJHANDLE obj) const
    {
        VesselRecord* running = callbacks_.Current();
        if (running && obj == running->Handle()) return running->deleted ? nullptr : running;
        return objects_.Object(obj);
    }
    // What a module's text names (null: none): the plain lookup's answer
    // (ObjectTable::VesselNamedText, BodyNamedText, ObjectNamedText), taken
    // from the cache of recent lookups where it holds.  Each plain lookup
    // hashes and compares the whole name, and the modules ask for the same
    // names every step.
    template <typename T, typename Lookup>
    T* NamedByText(NameCache<T>& cache, const char* name, Lookup plain)
    {
        T* found = nullptr;
        if (!name || cache.Find(name, objects_.NamesGeneration(), found)) return found;
        found = plain(name);
        cache.Store(name, objects_.NamesGeneration(), found);
        return found;
    }

    ObjectTable& objects_;
    FlightModel& flight_;
    FileTable& files_;
    SimulationState& sim_;
    const CallbackStack& callbacks_;
    VesselRequests& requests_;
    StatusLists status_;  // the lists GetStatusEx hands out (valid until the next call)
    FaultableCalls faultable_;
    NameCache<VesselRecord> vesselByText_;
    NameCache<Body> bodyByText_;
    NameCache<ObjectRecord> objectByText_;
};

}  // namespace vhost

#endif  // VHOST_HOST_CALLS_H
