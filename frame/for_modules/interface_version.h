// interface_version.h - the version of the simulator interface the vessel
// modules are built for: its date, which every module's GetModuleVersion
// hands to Date2Int, and which vessel-host --version names.
#ifndef INTERFACE_VERSION_H
#define INTERFACE_VERSION_H

namespace vhost_frame {

// The date every module declares as the interface it was built for.
constexpr const char kInterfaceDate[] = "Aug 30 2010";

}  // namespace vhost_frame

#endif  // INTERFACE_VERSION_H
