// scenario.cpp - the ground station's scenario lines: the simulator's own,
// then ANIM_0 and ANIM_1 (state and position of the two animation rows).
#include "outpost.h"

void Outpost::clbkLoadStateEx(FILEHANDLE scn, void* status)
{
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (sequences_.ReadSequenceLine(*this, line)) continue;
        ParseScenarioLineEx(line, status);
    }
}

void Outpost::clbkSaveState(FILEHANDLE scn)
{
    SaveDefaultState(scn);
    sequences_.WriteSequenceLines(scn);
}
