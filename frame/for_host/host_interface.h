// host_interface.h - the plug-in boundary between the vessel modules and the
// host that runs them.
//
// Every VESSEL method and oapi function of vessel_api.h is forwarded by the
// runtime library (runtime.cpp) to exactly one pure virtual member of Host
// below, which carries the same name.  VESSEL methods take the handle of the
// vessel they were called on as their first argument; the base
// VESSEL3::clbkDrawHUD becomes DefaultDrawHUD.  The members are made from
// the table of the calls, host_calls.def, where each call is documented,
// once.  A host (the headless World of host/, later others) implements Host
// and installs itself with InstallHost; from then on every module call
// reaches it.
//
// Rules that hold for every member unless its comment says otherwise:
// - Ownership: handles are created and owned by the host; a module stores and
//   passes them back and never frees them.  Strings and arrays passed in are
//   read during the call and not kept (names are copied).  Pointers the host
//   hands out stay valid as the member says.
// - Unknown input: a handle the host did not create, a handle of another
//   vessel where the vessel's own is required, a handle of a deleted object,
//   an out-of-range index or a null pointer makes the call do nothing; a
//   getter then returns 0, null or false and output parameters are set to
//   zero.  Nothing is reported and nothing throws.
// - Threads: all calls come from the host's single simulation thread.
// - With no host installed, the runtime library's null host answers every
//   call with 0, null or false (zeroed outputs) and does nothing else;
//   GetHandle answers the vessel's own handle.
// - A module never includes this header: it lies outside the modules'
//   include folder (frame/for_modules), so that a module reaching past the
//   interface does not build.
#ifndef HOST_INTERFACE_H
#define HOST_INTERFACE_H

#include "vessel_api.h"

namespace vhost {

// The version of this interface.  Raised whenever a call is added, removed,
// moved in the table (host_calls.def) or changes meaning; a host built
// against another version is not compatible.
constexpr int kHostInterfaceVersion = 2;

class Host {
public:
    virtual ~Host() = default;

    // The interface version this host was built against.  InstallHost reads
    // it and refuses a host of another version.  It stays the first member
    // after the destructor in every version, so that it can be read from a
    // host of any version.
    virtual int InterfaceVersion() const { return kHostInterfaceVersion; }

    // The calls, one pure virtual member each, in the order of the table
    // (host_calls.def), where each is documented.
#define VHOST_CALL(R, name, logName, subject, params, args, role) virtual R name params = 0;
#include "host_calls.def"
};

// Installs the host every call goes to (null: none, the null host answers);
// the previous one is replaced.  A host whose InterfaceVersion() is not this
// runtime's kHostInterfaceVersion is refused: false, and the previous host
// stays.  The caller keeps ownership and uninstalls it before destroying it.
OAPIFUNC bool InstallHost(Host* host);
// The installed host, or null when none is.
OAPIFUNC Host* InstalledHost();

}  // namespace vhost

#endif  // HOST_INTERFACE_H
