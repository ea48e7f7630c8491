// boundary_module.cpp - a vessel module for the test of the frame's boundary.
//
// Built as it is, it is an ordinary module.  Built with
// BOUNDARY_REACH_FOR_HOST it also includes the host's interface header,
// which a module must not see: that build fails, because the header lies
// outside the modules' include folder.
#if defined(BOUNDARY_REACH_FOR_HOST)
#include "host_interface.h"
#endif

#include "vessel_api.h"

class BoundaryProbe : public VESSEL3 {
public:
    BoundaryProbe(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}
};

#include "module_frame.h"
VESSEL_MODULE(BoundaryProbe, VESSEL3, "Jan  1 2000")
