// module_exports.h - the names under which every vessel module exports its
// six functions, for a host that loads modules.
//
// A vessel module exports six functions under plain, undecorated names (the
// names below); their types (InitModuleFn ... GetModuleVersionFn) are part
// of the interface in vessel_api.h.  The module frame (module_frame.h)
// defines them; a host that loads a module looks them up by these names and
// calls them through those types.
#ifndef MODULE_EXPORTS_H
#define MODULE_EXPORTS_H

#include "vessel_api.h"

// The export names, in the order of the types in vessel_api.h.
#define VHOST_EXPORT_INIT_MODULE "InitModule"
#define VHOST_EXPORT_EXIT_MODULE "ExitModule"
#define VHOST_EXPORT_OVC_INIT "ovcInit"
#define VHOST_EXPORT_OVC_EXIT "ovcExit"
#define VHOST_EXPORT_MODULE_DATE "ModuleDate"
#define VHOST_EXPORT_GET_MODULE_VERSION "GetModuleVersion"

#endif  // MODULE_EXPORTS_H
