// probe_module.cpp - a vessel module used only by the frame's tests.
//
// It carries the ordinary module frame and reports what happens inside it to
// the test program that loaded it: the construction and destruction of its
// vessel instances, the generic messages they handle and every run of its
// ExitModule.  The report function is
// the test program's exported "FrameProbeEvent", looked up at run time so
// that the probe, like every module, links nothing but the frame.  Copies
// are built, told apart by FRAME_PROBE_ID; two of them make the library
// entry miss "ExitModule": FRAME_PROBE_LEGACY_EXIT exports "opcDLLExit"
// instead, FRAME_PROBE_NO_EXIT neither.
#include "platform_loader.h"
#if defined(_WIN32)
#include <new>
#endif

#include "vessel_api.h"

#ifndef FRAME_PROBE_ID
#define FRAME_PROBE_ID 1
#endif

namespace {

typedef void (*ProbeEventFn)(const char* event, const void* subject, long value);

#if defined(_WIN32)

// A function the test program exports, or null.
template <typename Fn>
Fn ProgramFunction(const char* name)
{
    FARPROC proc = GetProcAddress(GetModuleHandleA(nullptr), name);
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

void ReportProbeEvent(const char* event, const void* subject, long value)
{
    ProbeEventFn report = ProgramFunction<ProbeEventFn>("FrameProbeEvent");
    if (report != nullptr) report(event, subject, value);
}

#else

void ReportProbeEvent(const char* event, const void* subject, long value)
{
    ProbeEventFn report = reinterpret_cast<ProbeEventFn>(dlsym(RTLD_DEFAULT, "FrameProbeEvent"));
    if (report != nullptr) report(event, subject, value);
}

#endif

}  // namespace

#define VESSEL_MODULE_EXIT_HOOK(hModule) ReportProbeEvent("ExitModule", (hModule), FRAME_PROBE_ID)

#if defined(FRAME_PROBE_LEGACY_EXIT) || defined(FRAME_PROBE_NO_EXIT)
// The library entry looks for a first name the module does not export.
#define VESSEL_MODULE_EXIT_EXPORT "FrameProbeNoSuchExit"
#endif
#if defined(FRAME_PROBE_LEGACY_EXIT)
// The alternative exit entry, which the library entry falls back to.
DLLCLBK void opcDLLExit(ModuleInstance hModule) { ReportProbeEvent("opcDLLExit", hModule, FRAME_PROBE_ID); }
#endif

class FrameProbe : public VESSEL3 {
public:
    FrameProbe(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel)
    {
        ReportProbeEvent("construct", static_cast<VESSEL*>(this), flightmodel);
    }
    ~FrameProbe() override { ReportProbeEvent("destroy", static_cast<VESSEL*>(this), FRAME_PROBE_ID); }

    int clbkGeneric(int msgid, int prm, void* context) override
    {
        (void)context;
        ReportProbeEvent("generic", static_cast<VESSEL*>(this), prm);
        return msgid + 1;
    }

#if defined(_WIN32)
    // The module's own C++ runtime serves its allocations, which the test
    // program cannot replace: the non-throwing allocation that ovcInit uses
    // asks the program whether to fail instead.
    static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
    {
        typedef int (*FailAllocationFn)();
        FailAllocationFn fail = ProgramFunction<FailAllocationFn>("FrameProbeFailAllocation");
        if (fail != nullptr && fail() != 0) return nullptr;
        return ::operator new(size, tag);
    }
    static void operator delete(void* p, const std::nothrow_t& tag) noexcept { ::operator delete(p, tag); }
    static void operator delete(void* p) noexcept { ::operator delete(p); }
#endif
};

#include "module_frame.h"
VESSEL_MODULE(FrameProbe, VESSEL3, "Jan  7 2013")
