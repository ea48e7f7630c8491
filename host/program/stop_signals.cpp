// stop_signals.cpp - the stop flag and its signal handlers.
#include "stop_signals.h"

#include <csignal>

namespace vhost {

namespace {

// Volatile sig_atomic_t because a handler may interrupt any code and can portably write little
// else; 0 is free to mean none, as signal numbers are positive.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void NoteStopSignal(int signal)
{
    // Never reset here: SIGINT (2) then SIGTERM (15) leaves 2.
    if (g_stopSignal == 0) g_stopSignal = signal;
}

}  // namespace

void InstallStopSignals()
{
    std::signal(SIGINT, NoteStopSignal);
    std::signal(SIGTERM, NoteStopSignal);
}

int StopSignal() { return g_stopSignal; }

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

}  // namespace vhost
