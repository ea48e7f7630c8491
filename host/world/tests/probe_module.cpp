// probe_module.cpp - a minimal vessel module for the host's loader tests,
// with its six exports written out by hand.
#include "vessel_api.h"

namespace {

class HostProbe : public VESSEL3 {
public:
    HostProbe(OBJHANDLE h, int fm) : VESSEL3(h, fm) {}
    void clbkSetClassCaps(FILEHANDLE) override { SetSize(3); }
};

}  // namespace

DLLCLBK void InitModule(ModuleInstance) {}
DLLCLBK void ExitModule(ModuleInstance) {}
DLLCLBK VESSEL* ovcInit(OBJHANDLE h, int fm) { return new HostProbe(h, fm); }
DLLCLBK void ovcExit(VESSEL* v) { delete static_cast<HostProbe*>(v); }
DLLCLBK const char* ModuleDate() { return "Jan  1 2000"; }
DLLCLBK int GetModuleVersion() { return Date2Int("Aug 30 2010"); }
