// module.cpp - the Stargazer module's library entry and exports.
#include "module_frame.h"
#include "stargazer.h"

VESSEL_MODULE(Stargazer, VESSEL3, "Jan  7 2013")
