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
    NameCache<VesselRecord> vesselByText_;
    NameCache<Body> bodyByText_;
    NameCache<ObjectRecord> objectByText_;
};

}  // namespace vhost

#endif  // VHOST_HOST_CALLS_H
