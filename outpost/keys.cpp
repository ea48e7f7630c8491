// keys.cpp - K toggles the turning assembly, G runs the deploy sequence.
#include "outpost.h"

int Outpost::clbkConsumeBufferedKey(DWORD key, bool down, char* /*kstate*/)
{
    // Keys are never consumed, so the simulator's own handling runs as well.
    if (!down) return 0;
    sequences_.ToggleSequencesByKey(static_cast<int>(key));
    return 0;
}
