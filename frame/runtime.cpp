// runtime.cpp - the runtime library the vessel modules link against.
//
// Every VESSEL method and oapi function forwards to the installed host
// (host_interface.h); both are made from the table of the calls,
// host_calls.def, where each call is documented.  Until a host is
// installed, and after it is uninstalled, the null host below answers: every
// call does nothing and answers 0, null or false, with outputs zeroed.  The
// base classes' default callbacks are the host's default behaviour for a
// vessel that does not override them.  The module frame's message report
// (framed_vessel.h) is passed on to the host too.
#include "framed_vessel.h"
#include "host_interface.h"
#include "vessel_api.h"

namespace {

// The null host's answers to a call of the member type M: nothing, answered
// with 0, null or false, and every output zeroed.  An output is a vector the
// caller gives by reference, or a number or vector it gives by pointer (null:
// skipped).  A call that sets a number or a text given by reference does so
// only when it answers true, which the null host never does; every other
// argument is read only.
void ZeroOutput(VECTOR3& out) { out = VECTOR3{0, 0, 0}; }
void ZeroOutput(VECTOR3* out)
{
    if (out) *out = VECTOR3{0, 0, 0};
}
void ZeroOutput(double* out)
{
    if (out) *out = 0;
}
void ZeroOutput(DWORD* out)
{
    if (out) *out = 0;
}
template <typename T>
void ZeroOutput(const T&)
{
}

template <typename M>
struct NullAnswers;
template <typename R, typename... P>
struct NullAnswers<R (vhost::Host::*)(P...)> {
    static R Nothing(P... args)
    {
        (ZeroOutput(args), ...);
        return R();
    }
    // GetHandle: the vessel's own handle, host or none.
    static OBJHANDLE OwnHandle(OBJHANDLE vessel) { return vessel; }
};

// What each role of the table's rows makes the null host answer.
#define VHOST_NULL_PLAIN Nothing
#define VHOST_NULL_GETTER Nothing
#define VHOST_NULL_FAILS Nothing
#define VHOST_NULL_UNRECORDED Nothing
#define VHOST_NULL_OWN_HANDLE OwnHandle

// The host that answers while no other is installed.
class NullHost final : public vhost::Host {
public:
#define VHOST_CALL(R, name, logName, subject, params, args, role) \
    R name params override { return NullAnswers<decltype(&vhost::Host::name)>::VHOST_NULL_##role args; }
#include "host_calls.def"
};

// Has static storage, so its address stays valid for g_host however often real hosts come and go.
NullHost g_nullHost;
// Never null: it starts at g_nullHost, and InstallHost, the only writer, stores either that
// address or a host already tested for null. The pointer does not own its target, so an installed
// host must stay alive until it is replaced.
vhost::Host* g_host = &g_nullHost;

}  // namespace

namespace vhost {

// Makes the given host answer all later calls and tells whether it was accepted. Handles are not
// translated on a swap, so those obtained from the earlier host go unchanged to the new one if a
// vessel keeps using them.
bool InstallHost(Host* host)
{
    // Null is the request to uninstall. It must be caught before the version test, which calls a
    // method on the host, and it succeeds even if nothing was installed.
    if (host == nullptr) {
        g_host = &g_nullHost;
        return true;
    }
    // The versions must be equal, so a host one version newer is refused just like one that is
    // older. The test comes before the assignment, so a refused host leaves the current one in
    // place.
    if (host->InterfaceVersion() != kHostInterfaceVersion) return false;
    // The previous host is dropped without being deleted or told, so freeing it remains the job of
    // whoever installed it.
    g_host = host;
    return true;
}

// Hides the fallback from callers by turning its address into null. The result can therefore be
// saved and given back to InstallHost later: a real host is restored as itself, and null restores
// the fallback.
Host* InstalledHost() { return g_host == &g_nullHost ? nullptr : g_host; }

}  // namespace vhost

namespace oapi {

// Defaulted here and not in the class, so the destructor's code is built in this file instead of
// in each file that includes the header.
Sketchpad::~Sketchpad() = default;

}  // namespace oapi

// ---------------------------------------------------------------------------
// VESSEL
// ---------------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel) : version_(1), hVessel_(hVessel) { (void)fmodel; }

VESSEL::~VESSEL() = default;

// Every VESSEL method and oapi function of the table, forwarded to the
// installed host; the calls the runtime makes itself follow below.
#define VHOST_VESSEL_AS(R, name, method, params, args, role) \
    R VESSEL::method params const { return g_host->name(hVessel_, VHOST_UNPAREN args); }
#define VHOST_VESSEL_QUERY(R, name, role) \
    R VESSEL::name() const { return g_host->name(hVessel_); }
#define VHOST_OAPI(R, name, params, args, role) \
    R name params { return g_host->name args; }
#define VHOST_RUNTIME_VESSEL(R, name, params, args, role)
#define VHOST_RUNTIME_CALL(R, name, params, args, role)
#include "host_calls.def"

// ---------------------------------------------------------------------------
// VESSEL2 and VESSEL3: constructors and default callbacks
// ---------------------------------------------------------------------------

VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) { version_ = 2; }

VESSEL2::~VESSEL2() = default;

void VESSEL2::clbkSetClassCaps(FILEHANDLE cfg) { (void)cfg; }

// Default saving happens only through this call, so an override that still wants it must call this
// base version or SaveDefaultState itself.
void VESSEL2::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

// Reads the scenario until the host reports no further line and hands each line to the default
// parser. With three lines left, the parser runs three times and the fourth read ends the loop. An
// override that replaces this has to read the lines itself and pass on those it does not know.
void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status)
{
    // The host sets this pointer through the reference parameter on each successful read. The text
    // is not freed here, as it does not belong to this method.
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

void VESSEL2::clbkPostCreation() {}

// Does nothing by default. The casts to void keep the parameter names in view without warnings
// about unused parameters.
void VESSEL2::clbkPreStep(double simt, double simdt, double mjd)
{
    (void)simt;
    (void)simdt;
    (void)mjd;
}

void VESSEL2::clbkPostStep(double simt, double simdt, double mjd)
{
    (void)simt;
    (void)simdt;
    (void)mjd;
}

int VESSEL2::clbkConsumeDirectKey(char* kstate)
{
    (void)kstate;
    // The key state is left untouched, and 0 reports that the vessel consumed nothing.
    return 0;
}

int VESSEL2::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate)
{
    (void)key;
    (void)down;
    (void)kstate;
    return 0;
}

// Constructors run from the base outwards, so version_ becomes 1 in VESSEL, 2 in VESSEL2 and
// finally 3 here. Setting it in the body is what lets the most derived of these classes win.
VESSEL3::VESSEL3(OBJHANDLE hVessel, int fmodel) : VESSEL2(hVessel, fmodel) { version_ = 3; }

VESSEL3::~VESSEL3() = default;

int VESSEL3::clbkGeneric(int msgid, int prm, void* context)
{
    (void)msgid;
    (void)prm;
    (void)context;
    // The message is not passed on from here. Telling the host about it is a separate step, made
    // through ReportGenericReceived.
    return 0;
}

// An override can call this to get the host's standard display and then draw its own additions
// with the same skp. The result is the host's own answer, which is false when none is installed.
bool VESSEL3::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    return g_host->DefaultDrawHUD(hVessel_, mode, hps, skp);
}

// ---------------------------------------------------------------------------
// Module frame
// ---------------------------------------------------------------------------

namespace vhost_frame {

// Gives the module frame a way to reach g_host, which is private to this file. It returns nothing,
// so the report cannot change how the receiver answers the message.
void ReportGenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    g_host->GenericReceived(receiver, msgid, prm, context);
}

}  // namespace vhost_frame
