// tanker_module.cpp - a vessel module for the integration tests: a free
// body with two propellant tanks of different sizes (100 kg and 40 kg), so
// that a scenario line setting every tank's level can be watched on both.
// Its scenario lines are the host's alone (the default state callbacks).
#include "vessel_api.h"

class Tanker : public VESSEL3 {
public:
    Tanker(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override
    {
        (void)cfg;
        SetSize(2);
        SetEmptyMass(200);
        CreatePropellantResource(100, -1, 1);
        CreatePropellantResource(40, -1, 1);
    }
};

#include "module_frame.h"
VESSEL_MODULE(Tanker, VESSEL3, "Jan  1 2000")
