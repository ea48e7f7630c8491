// no_exports_module.cpp - a library that exports only two of the six module
// functions, for the loader's error report.
#include "vessel_api.h"

DLLCLBK void InitModule(ModuleInstance) {}
DLLCLBK const char* ModuleDate() { return "Jan  1 2000"; }
