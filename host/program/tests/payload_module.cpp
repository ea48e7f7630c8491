// payload_module.cpp - a vessel module for the integration tests: a small
// free body with one free attachment point of the to-parent kind, so that
// the spacecraft's grapple has something to take in a run.
#include "vessel_api.h"

class Payload : public VESSEL3 {
public:
    Payload(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override
    {
        (void)cfg;
        SetSize(1);
        SetEmptyMass(50);
        CreateAttachment(true, _V(0, 0, -0.5), _V(0, 0, -1), _V(0, 1, 0), "GRAPPLE", false);
    }
};

#include "module_frame.h"
VESSEL_MODULE(Payload, VESSEL3, "Jan  1 2000")
