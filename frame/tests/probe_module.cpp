// probe_module.cpp - a vessel module used only by the frame's tests.
//
// It carries the ordinary module frame and reports what happens inside it to
// the test program that loaded it: the construction and destruction of its
// vessel instances and every run of its ExitModule.  The report function is
// the test program's exported "FrameProbeEvent", looked up at run time so
// that the probe, like every module, links nothing but the frame.  Two
// copies are built, told apart by FRAME_PROBE_ID.
#include <dlfcn.h>

#include "vessel_api.h"

#ifndef FRAME_PROBE_ID
#define FRAME_PROBE_ID 1
#endif

namespace {

typedef void (*ProbeEventFn)(const char* event, const void* subject, long value);

void ReportProbeEvent(const char* event, const void* subject, long value)
{
    ProbeEventFn report = reinterpret_cast<ProbeEventFn>(dlsym(RTLD_DEFAULT, "FrameProbeEvent"));
    if (report != nullptr) report(event, subject, value);
}

}  // namespace

#define VESSEL_MODULE_EXIT_HOOK(hModule) ReportProbeEvent("ExitModule", (hModule), FRAME_PROBE_ID)

class FrameProbe : public VESSEL3 {
public:
    FrameProbe(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel)
    {
        ReportProbeEvent("construct", static_cast<VESSEL*>(this), flightmodel);
    }
    ~FrameProbe() override { ReportProbeEvent("destroy", static_cast<VESSEL*>(this), FRAME_PROBE_ID); }
};

#include "module_frame.h"
VESSEL_MODULE(FrameProbe, VESSEL3, "Jan  7 2013")
