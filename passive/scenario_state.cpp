// scenario_state.cpp - loading a passive vessel's scenario block: the vessel
// has no keys of its own, so the host's parser gets every line.
#include "passive_body.h"

namespace passive {

void LoadDefaultState(const VESSEL& vessel, FILEHANDLE scn, void* status)
{
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) vessel.ParseScenarioLineEx(line, status);
}

}  // namespace passive
