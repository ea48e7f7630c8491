// fairing_half.cpp - one half of the payload fairing: one mesh and a small
// thruster that pushes the half along its y axis, away from the other half.
// The half removes itself once it leaves the altitude band from 100 m to
// 150000 m.
//
// Compiled once per half: PASSIVE_VESSEL_SHROUDA or PASSIVE_VESSEL_SHROUDB
// selects the class name and the two values in which the halves differ.
#include "module_frame.h"
#include "passive_body.h"
#include "vessel_api.h"

#if defined(PASSIVE_VESSEL_SHROUDA)
#define FAIRING_HALF ShroudA
#define FAIRING_HALF_MESH "Quarn\\fairingscope_1"
#define FAIRING_HALF_THRUST_SIGN 1.0
#elif defined(PASSIVE_VESSEL_SHROUDB)
#define FAIRING_HALF ShroudB
#define FAIRING_HALF_MESH "Quarn\\fairingscope_2"
#define FAIRING_HALF_THRUST_SIGN (-1.0)
#else
#error "define PASSIVE_VESSEL_SHROUDA or PASSIVE_VESSEL_SHROUDB"
#endif

namespace {

// The altitude band in which a half stays in the simulation, metres; both
// ends belong to the band.
constexpr double kLowestAltitude_m = 100;
constexpr double kHighestAltitude_m = 150000;

}  // namespace

class FAIRING_HALF : public VESSEL3 {
public:
    FAIRING_HALF(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;

private:
    PROPELLANT_HANDLE propellant_ = nullptr;
    THRUSTER_HANDLE thruster_ = nullptr;
    MESHHANDLE mesh_ = nullptr;
    UINT meshIndex_ = 0;
};

void FAIRING_HALF::clbkSetClassCaps(FILEHANDLE /*cfg*/)
{
    passive::SetPassiveBody(*this, {6, 5, _V(3, 3, 1.8), 0});

    const passive::MeshSlot slot = passive::AddExternalMesh(*this, FAIRING_HALF_MESH);
    mesh_ = slot.mesh;
    meshIndex_ = slot.index;

    // One thruster of its own, in no group and without a plume.
    propellant_ = CreatePropellantResource(1, -1, 1);
    thruster_ = CreateThruster(_V(0, 0, 2.5), _V(0, FAIRING_HALF_THRUST_SIGN, 0), 15, propellant_, 1.5, 0, 101400);
}

void FAIRING_HALF::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void FAIRING_HALF::clbkLoadStateEx(FILEHANDLE scn, void* status) { passive::LoadDefaultState(*this, scn, status); }

// The thruster runs at full level on every step, the last one included: a
// half outside the band still sets its level before it asks to be deleted.
void FAIRING_HALF::clbkPostStep(double /*simt*/, double /*simdt*/, double /*mjd*/)
{
    SetThrusterLevel(thruster_, 1.0);
    const double altitude_m = GetAltitude();
    if (altitude_m < kLowestAltitude_m || altitude_m > kHighestAltitude_m) oapiDeleteVessel(GetHandle(), nullptr);
}

VESSEL_MODULE(FAIRING_HALF, VESSEL3, "Jan 23 2013")
