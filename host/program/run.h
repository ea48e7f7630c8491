// run.h - one run of vessel-host in its three parts: started (the scenario
// and the key script read, the scenario loaded, the outputs opened), flown
// frame by frame, and finished (saved, the outputs moved into OUT).
// RunHost (cli.h) runs the parts in turn; the benchmarks fly the same
// frames, so that what they measure is vessel-host's own frame.
#ifndef VHOST_RUN_H
#define VHOST_RUN_H

#include <cstdio>
#include <memory>

#include "cli.h"

namespace vhost {

class World;

class HostRun {
public:
    // Nothing is read or written before Start.  opt, out and err are
    // used until the run goes.
    HostRun(const HostOptions& opt, std::FILE* out, std::FILE* err);
    // A run not finished leaves OUT as it was (its staged outputs go).
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // Reads everything the user gave, loads the scenario, opens the outputs
    // and notes the state at the start (the debug line, the displays and
    // the telemetry due then).  0 when the run can fly; otherwise the exit
    // status, the reason written to err.
    int Start();
    // One frame, once Start gave 0: the frame's keys reach the focus
    // vessel (the first live vessel once the focus is gone), the World
    // steps by --dt, a state no longer finite ends the run, a changed debug
    // line goes to debug.log, the displays due are drawn and the telemetry
    // sampled.  The messages of the step go to messages.log as they come.
    // 0 to go on; otherwise the run has ended with that exit status (a
    // stop signal, a state no longer finite: nothing is saved).
    int Frame();
    // After the last frame: the scenario saved, the mission's outputs and
    // the summary written, the World shut down and the outputs moved into
    // OUT.  The exit status.
    int Finish();

    // The simulation time reached (the benchmarks fly to named moments).
    double SimTime() const;
    // The World flown (the benchmarks draw its displays and check what
    // flies); valid from Start until Finish.
    World& FlownWorld();

private:
    class Run;
    std::unique_ptr<Run> run_;
};

}  // namespace vhost

#endif  // VHOST_RUN_H
