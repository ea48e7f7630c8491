// host_calls_oapi.cpp - the host calls for vessels by name and index,
// creating and deleting vessels, meshes and textures, time, the view and
// the library, and the host's standard display.
#include <cctype>
#include <cstring>

#include "host_calls.h"

namespace vhost {

// The answer is a reference, so the empty name has to outlive the call; the static string does.
const std::string& CallbackStack::CurrentName() const
{
    static const std::string kNone;
    return current_ ? current_->name : kNone;
}

// ---------------------------------------------------------------------------
// The standard display
// ---------------------------------------------------------------------------

bool HostCalls::DefaultDrawHUD(OBJHANDLE vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    (void)vessel;
    (void)hps;
    RecordingSketchpad* active = requests_.ActiveSketchpad();
    // Only the sketchpad of the display being drawn is marked. The test of skp itself is needed:
    // with no active display and a null skp the two pointers would be equal and active would be
    // null.
    if (skp && skp == active) active->MarkDefaultHud(mode);
    return true;
}

// ---------------------------------------------------------------------------
// Vessels
// ---------------------------------------------------------------------------

OBJHANDLE HostCalls::oapiGetVesselByName(const char* name)
{
    const VesselRecord* v =
        NamedByText(vesselByText_, name, [this](const char* n) { return objects_.VesselNamedText(n); });
    return v ? v->Handle() : nullptr;
}

OBJHANDLE HostCalls::oapiGetObjectByName(const char* name)
{
    const ObjectRecord* obj =
        NamedByText(objectByText_, name, [this](const char* n) { return objects_.ObjectNamedText(n); });
    return obj ? obj->Handle() : nullptr;
}

// Counts the same list oapiGetVesselByIndex reads, so valid indices run from 0 to this count less
// one.
DWORD HostCalls::oapiGetVesselCount() { return static_cast<DWORD>(objects_.LiveVessels().size()); }

OBJHANDLE HostCalls::oapiGetVesselByIndex(int index)
{
    const std::vector<VesselRecord*>& live = objects_.LiveVessels();
    if (index < 0 || static_cast<std::size_t>(index) >= live.size()) return nullptr;
    return ObjectTable::HandleOf(*live[static_cast<std::size_t>(index)]);
}

VESSEL* HostCalls::oapiGetVesselInterface(OBJHANDLE hVessel)
{
    VesselRecord* v = objects_.LiveVessel(hVessel);
    return v ? v->instance : nullptr;
}

OBJHANDLE HostCalls::oapiCreateVesselEx(const char* name, const char* classname, const void* status)
{
    // An empty vessel name is refused like a null one; a null status is passed on and means the
    // host's default state.
    if (!name || !classname || !*name) return nullptr;
    return requests_.RequestCreation(name, classname, static_cast<const VESSELSTATUS2*>(status));
}

bool HostCalls::oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlt)
{
    (void)hAlt;  // the headless host has no camera to move
    VesselRecord* v = objects_.LiveVessel(hVessel);
    if (!v) return false;
    requests_.RequestDeletion(*v);
    // true tells that the deletion was requested, not that the vessel is already gone.
    return true;
}

// ---------------------------------------------------------------------------
// Meshes and textures
// ---------------------------------------------------------------------------

MESHHANDLE HostCalls::oapiLoadMeshGlobal(const char* fname)
{
    return objects_.Mesh(fname);
}

SURFHANDLE HostCalls::oapiRegisterExhaustTexture(const char* name) { return objects_.Texture(name); }

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

double HostCalls::oapiGetSimMJD() { return sim_.mjd; }

double HostCalls::oapiGetSimStep() { return sim_.simdt_s; }

double HostCalls::oapiGetTimeAcceleration() { return sim_.warp; }

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------

void HostCalls::oapiCameraSetCockpitDir(double polar, double azimuth, bool transition)
{
    // The setting is kept twice: in the simulation's view, where the last caller wins, and in the
    // view of the vessel whose callback runs. Outside a callback only the first is written. The
    // aperture and HUD mode calls do the same.
    sim_.view.cockpitPolar_rad = polar;
    sim_.view.cockpitAzimuth_rad = azimuth;
    sim_.view.cockpitTransition = transition;
    if (VesselRecord* v = callbacks_.Current()) {
        v->view.cockpitPolar_rad = polar;
        v->view.cockpitAzimuth_rad = azimuth;
        v->view.cockpitTransition = transition;
    }
}

bool HostCalls::oapiCameraSetAperture(double aperture)
{
    sim_.view.aperture_rad = aperture;
    if (VesselRecord* v = callbacks_.Current()) v->view.aperture_rad = aperture;
    return true;
}

bool HostCalls::oapiSetHUDMode(int mode)
{
    // A mode out of range is refused before either view changes, so the last accepted mode stays.
    if (mode < HUD_NONE || mode > HUD_DOCKING) return false;
    sim_.view.hudMode = mode;
    if (VesselRecord* v = callbacks_.Current()) v->view.hudMode = mode;
    return true;
}

void HostCalls::oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp)
{
    if (w) *w = sim_.viewportW;
    if (h) *h = sim_.viewportH;
    if (bpp) *bpp = 32;
}

// The caller gets the simulation's own buffer and writes straight into it; text and terminator
// must fit in OAPI_DEBUGSTRING_SIZE characters.
char* HostCalls::oapiDebugString() { return sim_.debug.data(); }

oapi::Brush* HostCalls::oapiCreateBrush(DWORD col) { return objects_.NewBrush(col); }

void HostCalls::oapiReleaseBrush(oapi::Brush* brush)
{
    // The brush is only marked here, and a pointer for which the object table answers null is
    // ignored.
    if (oapi::Brush* known = objects_.Brush(brush)) known->MarkReleased();
}

// ---------------------------------------------------------------------------
// Module frame
// ---------------------------------------------------------------------------

void HostCalls::GenericReceived(const VESSEL* receiver, int msgid, int prm, void* context)
{
    requests_.MessageReceived(receiver, msgid, prm, context);
}

// ---------------------------------------------------------------------------
// Library
// ---------------------------------------------------------------------------

void HostCalls::InitLib(ModuleInstance hModule) { sim_.initLibHandles.push_back(hModule); }

// Turns a date text into the number yyyymmdd, so that later dates compare greater: "Mar 5 2004"
// gives 2004 * 10000 + 3 * 100 + 5 = 20040305. A text that does not fit the pattern gives 0.
int HostCalls::Date2Int(const char* date)
{
    if (!date) return 0;
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // "Mmm dd yyyy": month, blank(s), day of one or two digits, blank(s),
    // four-digit year, nothing after.
    if (std::strlen(date) < 3) return 0;
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        // Months count from 1, which leaves 0 for no match. The comparison is case-sensitive:
        // "mar" finds nothing.
        if (std::strncmp(date, kMonths[m], 3) == 0) month = m + 1;
    }
    // The length check above keeps p within the text: for "Mar" it stands on the terminator, which
    // fails the blank test below.
    const char* p = date + 3;
    if (month == 0 || *p != ' ') return 0;
    while (*p == ' ') ++p;
    int day = 0, digits = 0;
    // Up to three digits are read so that a day that is too long shows: "123" ends with digits = 3
    // and is refused. The limit also keeps day from overflowing. The cast is needed because
    // isdigit is undefined for negative char values.
    for (; std::isdigit(static_cast<unsigned char>(*p)) && digits < 3; ++p, ++digits) day = day * 10 + (*p - '0');
    if (digits < 1 || digits > 2 || *p != ' ') return 0;
    while (*p == ' ') ++p;
    int year = 0;
    // Reads one digit more than allowed, as for the day: "20045" counts 5 and is refused.
    for (digits = 0; std::isdigit(static_cast<unsigned char>(*p)) && digits < 5; ++p, ++digits)
        year = year * 10 + (*p - '0');
    if (digits != 4 || *p != '\0') return 0;
    // month is 1 to 12 here, so the index is in range; "Apr 31 2004" fails against the 30 in
    // kDays.
    if (day < 1 || day > kDays[month - 1]) return 0;
    return year * 10000 + month * 100 + day;
}

}  // namespace vhost
