// outpost.cpp - construction of the ground station and its module exports.
#include "outpost.h"

#include "module_frame.h"

// The constructor makes no host call: everything the simulator must know is
// set in clbkSetClassCaps.
Outpost::Outpost(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

Outpost::~Outpost() = default;

VESSEL_MODULE(Outpost, VESSEL3, "Dec 18 2012")
