// static_prop.cpp - a prop vessel that carries nothing but a mesh and the
// host's physical settings: no keys, no display, no per-step action.
//
// Compiled once per prop: PASSIVE_VESSEL_MOONBUGGY (the lunar rover),
// PASSIVE_VESSEL_LANDERBASE (a lander's descent stage) or PASSIVE_VESSEL_BAYLID
// (the cap of the telescope spacecraft's payload hold, created when the
// spacecraft releases it) selects the class, its host base, its date text and
// the values in which the props differ.
#include "module_frame.h"
#include "passive_body.h"
#include "vessel_api.h"

namespace {

// What one prop is made of besides the common set-up.
struct PropValues {
    passive::BodyValues body;
    const char* meshName;
};

}  // namespace

#if defined(PASSIVE_VESSEL_MOONBUGGY)
#define STATIC_PROP Moonbuggy
#define STATIC_PROP_BASE VESSEL2
#define STATIC_PROP_DATE "Feb  6 2013"
namespace {
const PropValues kProp = {{2, 5, {1, 1, 1}, -1.06}, "Quarn\\Tranquil\\LRV"};
}
#elif defined(PASSIVE_VESSEL_LANDERBASE)
#define STATIC_PROP Landerbase
#define STATIC_PROP_BASE VESSEL2
#define STATIC_PROP_DATE "Feb  6 2013"
namespace {
const PropValues kProp = {{2, 5, {1, 1, 1}, -2.74}, "Quarn\\Tranquil\\LM_Descent"};
}
#elif defined(PASSIVE_VESSEL_BAYLID)
#define STATIC_PROP Baylid
#define STATIC_PROP_BASE VESSEL3
#define STATIC_PROP_DATE "Dec 13 2012"
namespace {
const PropValues kProp = {{5, 1, {0.6, 0.6, 0.27}, 0}, "RZ7\\Baylid"};
}
#else
#error "define PASSIVE_VESSEL_MOONBUGGY, PASSIVE_VESSEL_LANDERBASE or PASSIVE_VESSEL_BAYLID"
#endif

class STATIC_PROP : public STATIC_PROP_BASE {
public:
    STATIC_PROP(OBJHANDLE hVessel, int flightmodel) : STATIC_PROP_BASE(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;

private:
    MESHHANDLE mesh_ = nullptr;
    UINT meshIndex_ = 0;
};

void STATIC_PROP::clbkSetClassCaps(FILEHANDLE /*cfg*/)
{
    passive::SetPassiveBody(*this, kProp.body);
    const passive::MeshSlot slot = passive::AddExternalMesh(*this, kProp.meshName);
    mesh_ = slot.mesh;
    meshIndex_ = slot.index;
}

void STATIC_PROP::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void STATIC_PROP::clbkLoadStateEx(FILEHANDLE scn, void* status) { passive::LoadDefaultState(*this, scn, status); }

VESSEL_MODULE(STATIC_PROP, STATIC_PROP_BASE, STATIC_PROP_DATE)
