// spawner_module.cpp - a vessel module for the integration tests: in its
// first step it asks the host for a new vessel "cover" of the class
// "baylid" (served by the add-on's own Baylid module) where it is itself,
// so that a creation made inside a step can be watched through real module
// libraries.  It also reports, in the debug line, whether the new vessel
// could already be found by name while its step was still running.
#include <cstdio>

#include "vessel_api.h"

class Spawner : public VESSEL3 {
public:
    Spawner(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override
    {
        (void)cfg;
        SetSize(1);
        SetEmptyMass(10);
    }

    void clbkPostStep(double simt, double simdt, double mjd) override
    {
        (void)simt;
        (void)simdt;
        (void)mjd;
        if (spawned_) return;
        spawned_ = true;
        VESSELSTATUS2 vs{};
        vs.version = 2;
        GetStatusEx(&vs);
        const OBJHANDLE cover = oapiCreateVesselEx("cover", "baylid", &vs);
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "spawned %s, found during the step: %s",
                      cover ? "yes" : "no", oapiGetVesselByName("cover") ? "yes" : "no");
    }

private:
    bool spawned_ = false;
};

#include "module_frame.h"
VESSEL_MODULE(Spawner, VESSEL3, "Jan  1 2000")
