// stop_signals.h - SIGINT (Ctrl-C) and SIGTERM ask a run to stop.
//
// The program installs the handlers once (InstallStopSignals); a handler
// only notes the signal in a flag, and the run looks at the flag after each
// step and at every stage after the last one, until its commit starts
// (saving, the telemetry, each plot, the report page, the logs closed): the
// run stops there, writes nothing (its staged outputs are discarded, --out
// stays as it was) and exits 128 + the signal's number (130 for SIGINT, 143
// for SIGTERM).  A signal during the commit (microseconds, all or nothing)
// waits for it to complete.  A second signal while the run winds up is
// noted the same way; the first one decides the exit status.
#ifndef VHOST_STOP_SIGNALS_H
#define VHOST_STOP_SIGNALS_H

namespace vhost {

// Installs the handlers of SIGINT and SIGTERM.
void InstallStopSignals();
// The signal that asked the run to stop, 0 while none has.
int StopSignal();
// The name of a stop signal for messages ("SIGINT", "SIGTERM").
const char* StopSignalName(int signal);

}  // namespace vhost

#endif  // VHOST_STOP_SIGNALS_H
