// cli.h - the vessel-host program: its options and its run.
//
//   vessel-host [SCENARIO] [--root DIR] [--time SECONDS | --steps N]
//               [--dt SECONDS] [--warp FACTOR] [--keys FILE] [--hud TIME[@VESSEL]]...
//               [--viewport WxH] [--out DIR] [--sample SECONDS [--plot]]
//               [--report] [--calls] [--calls-filter LIST]
//   vessel-host -h | --help | --version
//
// The run: the scenario is read and loaded into a World with the solar
// system (nothing is written if that fails), then frame after frame the key
// script's keys reach the focus vessel, the World steps, the debug line is
// logged when it changed and the display is drawn at the requested times;
// at the end every vessel is saved to OUT/final.scn.  The README's "Running
// vessel-host" describes the outputs.  The options are read in cli.cpp, the
// run is carried out in run.cpp (its parts, run.h).
#ifndef VHOST_CLI_H
#define VHOST_CLI_H

#include <cstdio>
#include <string>
#include <vector>

#include "vessel_api.h"

namespace vhost {

// A display to draw: the focus vessel's, or with a vessel name that vessel's.
struct HudRequest {
    double time_s = 0;
    std::string vessel;  // "" : the focus vessel
    bool operator==(const HudRequest& o) const { return time_s == o.time_s && vessel == o.vessel; }
    bool operator<(const HudRequest& o) const { return time_s != o.time_s ? time_s < o.time_s : vessel < o.vessel; }
};

struct HostOptions {
    std::string scenario;  // "" : the bundled mission, ROOT/Scenarios/Mission.scn
    std::string root;
    bool timeGiven = false;
    double time_s = 60;
    bool stepsGiven = false;
    long long steps = 0;
    double dt_s = 0.1;
    double warp = 1;
    std::string keys;  // "" : none
    std::vector<HudRequest> huds;
    DWORD viewportW = 1280, viewportH = 800;
    std::string out = ".";
    bool calls = false;  // write OUT/calls.log
    // With calls: only the calls whose vessel or whose name is one of these
    // (compared without regard to case); none: every call.
    std::vector<std::string> callsFilter;
    double sample_s = 0;  // the telemetry's period; 0: no OUT/telemetry.csv
    bool plot = false;    // draw the telemetry's plots (needs sample_s)
    bool report = false;  // write OUT/report.html
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name ("--opt value" or
// "--opt=value"), with CLI11.  False, with the reason (naming the option),
// for an unknown option (with the options it was likely meant to be), a
// second scenario, a missing or bad value, or options that exclude or need
// each other.
bool ParseHostOptions(int argc, const char* const* argv, const std::string& defaultRoot, HostOptions& opt,
                      std::string& error);

// The --help text.
std::string HostUsage(const std::string& defaultRoot);

// The --version text: the program's version and the version of the vessel
// module interface it hosts.
std::string HostVersion();

// The number of steps the options ask for.
long long StepCount(const HostOptions& opt);

// Runs the host as the options say.  Errors go to err as "vessel-host: ...";
// the summary (with the run's warnings) goes to out, and a progress line
// when it is a terminal and the run is long.  Returns the exit status: 0
// when everything was done (warnings or not), 2 for a --hud vessel the
// scenario does not have, 128 + the signal for a stopped run, 1 otherwise.
int RunHost(const HostOptions& opt, std::FILE* out, std::FILE* err);

}  // namespace vhost

#endif  // VHOST_CLI_H
