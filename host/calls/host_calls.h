// host_calls.h - the host interface as the World answers it: every call a
// module makes, carried out on the World's rooms (the object table, the
// flight model, the file table) and on the state of the simulation.
//
// HostCalls neither records nor injects faults: the recording host
// (recording_host.h) wraps it, and the fault host (fault_host.h) is a
// HostCalls whose calls that can fail and getters a test can change.
// Creating and deleting vessels it asks of the World (VesselRequests),
// which carries them out when the callbacks that asked have returned.
#ifndef VHOST_HOST_CALLS_H
#define VHOST_HOST_CALLS_H

#include <array>
#include <string>
#include <vector>

#include "host_interface.h"
#include "physics/surface.h"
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

class HostCalls : public Host {
public:
    HostCalls(ObjectTable& objects, FlightModel& flight, FileTable& files, SimulationState& sim,
              const CallbackStack& callbacks, VesselRequests& requests)
        : objects_(objects), flight_(flight), files_(files), sim_(sim), callbacks_(callbacks), requests_(requests)
    {
    }
    HostCalls(const HostCalls&) = delete;
    HostCalls& operator=(const HostCalls&) = delete;

    // Every call of the host interface (host_calls.def), answered in
    // host_calls_*.cpp.
#define VHOST_CALL(R, name, logName, subject, params, args, role) R name params override;
#include "host_calls.def"

private:
    // The vessel (not deleted) a call names, or null: most calls name the
    // vessel whose callback runs, which is then found without a lookup.
    VesselRecord* VesselOf(OBJHANDLE vessel) const
    {
        VesselRecord* running = callbacks_.Current();
        if (running && vessel == ObjectTable::HandleOf(*running)) return running->deleted ? nullptr : running;
        return objects_.Vessel(vessel);
    }
    // The same for any object (a body, a vessel not deleted), or null.
    ObjectRecord* ObjectOf(OBJHANDLE obj) const
    {
        VesselRecord* running = callbacks_.Current();
        if (running && obj == ObjectTable::HandleOf(*running)) return running->deleted ? nullptr : running;
        return objects_.Object(obj);
    }
    // The running vessel when the handle names it, it is not deleted, it is
    // in flight and the body kept for its reference handle stands (its
    // position, rotation and pressure are then current, and its global
    // position is that body's plus its own); else null.  The frame calls'
    // usual case, answered inline.
    const VesselRecord* RunningInFlight(OBJHANDLE h) const
    {
        const VesselRecord* running = callbacks_.Current();
        if (running && h == ObjectTable::HandleOf(*running) && !running->deleted && running->status != 1 &&
            running->refBody && running->surfaceRef == running->refBodyOf)
            return running;
        return nullptr;
    }
    // The answer Answer(v, args...) gives on VesselOf(vessel), for the calls
    // the modules make every step: the usual case (the running vessel) is
    // answered inline, every other after its lookup out of line, called
    // last, so that the usual path needs no frame of its own.
    template <auto Answer, typename... Args>
    auto OnVessel(OBJHANDLE vessel, Args... args)
    {
        VesselRecord* running = callbacks_.Current();
        if (running && vessel == ObjectTable::HandleOf(*running) && !running->deleted)
            return (this->*Answer)(running, args...);
        return OnOtherVessel<Answer>(vessel, args...);
    }
    template <auto Answer, typename... Args>
    [[gnu::noinline]] auto OnOtherVessel(OBJHANDLE vessel, Args... args)
    {
        return (this->*Answer)(objects_.Vessel(vessel), args...);
    }
    // The answers of those calls on a vessel record, null for none.
    OBJHANDLE HandleOn(VesselRecord* v);
    bool AnimationOn(VesselRecord* v, UINT anim, double state);
    void ThrusterLevelOn(VesselRecord* v, THRUSTER_HANDLE th, double level);
    [[gnu::noinline]] void ThrusterLevelOnFound(VesselRecord& v, THRUSTER_HANDLE th, double level);
    void GroupLevelOn(VesselRecord* v, THGROUP_HANDLE thg, double level);
    [[gnu::noinline]] void GroupLevelOnFound(VesselRecord& v, THGROUP_HANDLE thg, double level);
    static void SetMemberLevels(VesselRecord& v, const ThrusterGroupRecord& g, double level);
    double GroupLevelOf(VesselRecord* v, THGROUP_TYPE thgt);
    [[gnu::noinline]] static double GroupLevelFound(VesselRecord& v, THGROUP_TYPE thgt);
    static double MeanLevel(const ThrusterGroupRecord& g);
    void WheelbrakeOn(VesselRecord* v, double level, int which, bool permanent);
    void CameraDirectionOn(VesselRecord* v, const VECTOR3* cd, double tilt);
    OBJHANDLE SurfaceRefOn(VesselRecord* v);
    [[gnu::noinline]] void RelativePosOfAny(OBJHANDLE vessel, OBJHANDLE ref, VECTOR3& pos);
    [[gnu::noinline]] OBJHANDLE SurfaceRefFound(VesselRecord* v);
    // What the inline paths of the frame calls leave, out of line: any
    // other vessel's pressure; a vessel's global position to be placed
    // first, and any other; any other relative position; oapiGlobalToEqu's
    // answer for the point kept in lastEquLocal_, just changed, and its
    // answer for any other object.
    [[gnu::noinline]] double DynPressureOfAny(OBJHANDLE vessel);
    [[gnu::noinline]] void GlobalPosPlaced(const VesselRecord& v, VECTOR3& pos);
    [[gnu::noinline]] void GlobalPosOfAny(OBJHANDLE vessel, VECTOR3& pos);
    [[gnu::noinline]] void RelativePosOfObjects(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos);
    [[gnu::noinline]] void EquOfNewLocal(double* lng, double* lat, double* rad);
    [[gnu::noinline]] void EquOfAny(OBJHANDLE hObj, const VECTOR3& glob, double* lng, double* lat, double* rad);
    static void GiveEqu(const phys::EquatorialCoords& equ, double* lng, double* lat, double* rad)
    {
        if (lng) *lng = equ.lng_rad;
        if (lat) *lat = equ.lat_rad;
        if (rad) *rad = equ.rad_m;
    }
    // GetAltitude of any vessel (the usual case is answered inline).
    [[gnu::noinline]] double AltitudeOfAny(OBJHANDLE vessel);

    ObjectTable& objects_;
    FlightModel& flight_;
    FileTable& files_;
    SimulationState& sim_;
    const CallbackStack& callbacks_;
    VesselRequests& requests_;
    StatusLists status_;  // the lists GetStatusEx hands out (valid until the next call)
    // The last answer of oapiGlobalToEqu with the point in the object's
    // axes it was computed from (a module asks the same twice in a step):
    // the answer depends on that point alone, so the same point bit for bit
    // is the same answer.  It starts as the answer for the centre, so that
    // it always holds for its point.
    Vec3 lastEquLocal_{};
    phys::EquatorialCoords lastEqu_ = phys::EquatorialFromLocal(Vec3{});
};

}  // namespace vhost

#endif  // VHOST_HOST_CALLS_H
