// hopper_module.cpp - a vessel module for the integration tests: 1,000 kg
// with a 1,500 kg tank and one 20 kN engine pushing along its +y axis (up,
// when it stands landed), at full level from its first step on.  Full, its
// 2,500 kg weigh 24.5 kN on Earth and it stays on the ground; with a fifth
// of its propellant, 12.7 kN, and it lifts off.  Its scenario lines are the
// host's alone (the default state callbacks).
#include "vessel_api.h"

class Hopper : public VESSEL3 {
public:
    Hopper(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override
    {
        (void)cfg;
        SetSize(3);
        SetEmptyMass(1000);
        const PROPELLANT_HANDLE tank = CreatePropellantResource(1500, -1, 1);
        engine_ = CreateThruster(_V(0, -1, 0), _V(0, 1, 0), 20000, tank, 3000, 0, 101400);
        SetTouchdownPoints(_V(0, -1.5, 1), _V(-1, -1.5, -1), _V(1, -1.5, -1));
    }

    void clbkPreStep(double, double, double) override { SetThrusterLevel(engine_, 1.0); }

private:
    THRUSTER_HANDLE engine_ = nullptr;
};

#include "module_frame.h"
VESSEL_MODULE(Hopper, VESSEL3, "Jan  1 2000")
