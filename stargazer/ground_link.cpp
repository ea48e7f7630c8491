// ground_link.cpp - the ground link's signal strength, as the flight display
// reads it.
//
// Placeholder: the link itself (station geometry, horizon, transfer rate and
// the transfer step) is built in its own piece of work, which replaces this
// file whole.  Until then there is no link and the strength is 0.
#include "stargazer.h"

double Stargazer::GetSignalStrength() { return 0.0; }
