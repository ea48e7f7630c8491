// module_exports.h - the functions every vessel module exports, as types.
//
// A vessel module exports six functions under plain, undecorated names (the
// names below).  The module frame (module_frame.h) defines them; a host that
// loads a module looks them up by name and calls them through these types.
#ifndef MODULE_EXPORTS_H
#define MODULE_EXPORTS_H

#include "vessel_api.h"

// InitModule: called by the host after loading; does nothing.
typedef void (*InitModuleFn)(ModuleInstance hModule);
// ExitModule: called by the host before unloading, and by the library's own
// unload entry; does nothing.
typedef void (*ExitModuleFn)(ModuleInstance hModule);
// ovcInit: creates one vessel instance for the host vessel handle and flight
// model and returns it as its VESSEL base; null if it could not be allocated.
typedef VESSEL* (*OvcInitFn)(OBJHANDLE hVessel, int flightmodel);
// ovcExit: destroys an instance that ovcInit returned; null is ignored.
typedef void (*OvcExitFn)(VESSEL* vessel);
// ModuleDate: the module's static date text, "Mmm dd yyyy" (11 characters).
typedef const char* (*ModuleDateFn)();
// GetModuleVersion: the interface date the module was built for, as Date2Int
// converts it.
typedef int (*GetModuleVersionFn)();

// The export names, in the order above.
#define VHOST_EXPORT_INIT_MODULE "InitModule"
#define VHOST_EXPORT_EXIT_MODULE "ExitModule"
#define VHOST_EXPORT_OVC_INIT "ovcInit"
#define VHOST_EXPORT_OVC_EXIT "ovcExit"
#define VHOST_EXPORT_MODULE_DATE "ModuleDate"
#define VHOST_EXPORT_GET_MODULE_VERSION "GetModuleVersion"

#endif  // MODULE_EXPORTS_H
