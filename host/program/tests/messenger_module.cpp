// messenger_module.cpp - a vessel module for the integration tests: in every
// step it sends message 18, with the number of the step as the parameter, to
// the vessel named "Outpost" by calling that vessel's clbkGeneric directly,
// through the instance oapiGetVesselInterface gives it, as the spacecraft
// sends its transfer progress.  Such a message does not pass through the
// host; the receiver's module frame reports it.
#include "vessel_api.h"

class Messenger : public VESSEL3 {
public:
    Messenger(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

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
        ++steps_;
        OBJHANDLE station = oapiGetVesselByName("Outpost");
        VESSEL* receiver = station ? oapiGetVesselInterface(station) : nullptr;
        if (receiver != nullptr && receiver->Version() >= 3)
            static_cast<VESSEL3*>(receiver)->clbkGeneric(18, steps_, nullptr);
    }

private:
    int steps_ = 0;
};

#include "module_frame.h"
VESSEL_MODULE(Messenger, VESSEL3, "Jan  1 2000")
