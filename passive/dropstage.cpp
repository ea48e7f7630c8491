// dropstage.cpp - the spent stage: one mesh, a 1 kg tank and one engine, the
// only member of the main engine group, held at full level on every step and
// drawn as four plumes at the stage's z = 2.4 end.
#include "module_frame.h"
#include "passive_body.h"
#include "thruster_groups.h"
#include "vessel_api.h"

class Dropstage : public VESSEL3 {
public:
    // The thruster group table's size.
    static constexpr int kGroupCount = 1;

    Dropstage(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;

private:
    PROPELLANT_HANDLE propellant_ = nullptr;
    THRUSTER_HANDLE thruster_ = nullptr;
    THGROUP_HANDLE groups_[kGroupCount] = {};
    MESHHANDLE mesh_ = nullptr;
    UINT meshIndex_ = 0;
};

void Dropstage::clbkSetClassCaps(FILEHANDLE /*cfg*/)
{
    passive::SetPassiveBody(*this, {6, 92.478, _V(3, 3, 1.8), 0});

    propellant_ = CreatePropellantResource(1, -1, 1);

    // The group table is only needed while the groups are created: the host
    // takes the thruster lists in CreateThrusterGroup.
    THRUSTER_HANDLE mainList[1] = {};
    passive::ThrusterGroupEntry groupTable[kGroupCount] = {{mainList, 0}};

    // The engine pushes along -z, away from the end that carries the plumes.
    thruster_ = CreateThruster(_V(0, 0, 0), _V(0, 0, -1), 100, propellant_, 300, 0, 101400);
    groupTable[0].thrusters[groupTable[0].count++] = thruster_;

    passive::CreateThrusterGroups(*this, groupTable, kGroupCount, groups_);

    // Four plumes, one per quadrant, splayed outwards (directions as given,
    // not normalised).
    SURFHANDLE exhaust = oapiRegisterExhaustTexture("Exhaust2");
    AddExhaust(thruster_, 2, 0.02, _V(0.361, 0.361, 2.4), _V(0.707, 0.707, 1), exhaust);
    AddExhaust(thruster_, 2, 0.02, _V(0.361, -0.361, 2.4), _V(0.707, -0.707, 1), exhaust);
    AddExhaust(thruster_, 2, 0.02, _V(-0.361, 0.361, 2.4), _V(-0.707, 0.707, 1), exhaust);
    AddExhaust(thruster_, 2, 0.02, _V(-0.361, -0.361, 2.4), _V(-0.707, -0.707, 1), exhaust);

    const passive::MeshSlot slot = passive::AddExternalMesh(*this, "Quarn\\dropstage");
    mesh_ = slot.mesh;
    meshIndex_ = slot.index;
}

void Dropstage::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }

void Dropstage::clbkLoadStateEx(FILEHANDLE scn, void* status) { passive::LoadDefaultState(*this, scn, status); }

// Full level on every step; the host produces thrust only while the tank
// holds propellant, so the level stays 1 after burn-out.
void Dropstage::clbkPostStep(double /*simt*/, double /*simdt*/, double /*mjd*/)
{
    SetThrusterGroupLevel(groups_[0], 1.0);
}

VESSEL_MODULE(Dropstage, VESSEL3, "Dec 13 2012")
