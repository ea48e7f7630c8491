// recording_host.h - a host that records every call a module makes into the
// call log, then passes it on to the host it wraps.
//
// Each call becomes one Call of kind HostCall, with its arguments as tagged
// values (call_log.h): handles described by the object table and the file
// table (their kind and index, or name), VESSEL methods under the name of
// the vessel they act on ("?" for a handle that is no vessel), oapi
// functions under the name of the vessel whose callback runs.  What an
// argument is recorded as follows from its parameter's type in the table of
// the calls (host_calls.def); outputs, the display's description and
// drawing surface and the arguments the table marks VHOST_UNLOGGED are
// left out.  While the log's recording is off a call is passed on and
// nothing else is done: no value is converted, formatted or kept.
#ifndef VHOST_RECORDING_HOST_H
#define VHOST_RECORDING_HOST_H

#include <cstddef>
#include <type_traits>
#include <vector>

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

    // Every call of the host interface (host_calls.def): noted, then passed
    // on.  The calls the table marks UNRECORDED are only passed on (the
    // World notes the generic messages it takes, host_calls.h).
#define VHOST_CALL(R, name, logName, subject, params, args, role) R name params override;
#include "host_calls.def"

private:
    // Notes a call of the member type R (Host::*)(P...) made with args (a
    // tuple of the call's arguments): for a VESSEL method under the name of
    // the vessel whose handle comes first, for any other call under the
    // name of the vessel whose callback runs.
    template <typename R, typename... P, typename Args>
    void NoteVessel(R (Host::*)(P...), const char* name, const Args& args);
    template <typename R, typename... P, typename Args>
    void NoteOapi(R (Host::*)(P...), const char* name, const Args& args);
    // The log's values of args from the I-th on, each described by its
    // parameter's type in Params.
    template <std::size_t I, typename Params, typename Args>
    void DescribeFrom(std::vector<Arg>& out, const Args& args) const;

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
    // A thruster list of nth handles: null for a null list or a negative
    // count.
    Arg DescribeList(const THRUSTER_HANDLE* th, int nth) const;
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
