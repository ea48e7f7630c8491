// main.cpp - vessel-host: flies a scenario with the vessel modules and the
// World host, without the simulator (cli.h).
#include <cstdio>
#include <exception>
#include <string>

#include "cli.h"
#include "stop_signals.h"

#ifndef VHOST_DEFAULT_ROOT
#define VHOST_DEFAULT_ROOT "root"
#endif

int main(int argc, char** argv)
{
    try {
        vhost::HostOptions opt;
        std::string error;
        if (!vhost::ParseHostOptions(argc, argv, VHOST_DEFAULT_ROOT, opt, error)) {
            std::fprintf(stderr, "vessel-host: %s\nTry 'vessel-host --help'.\n", error.c_str());
            return 2;
        }
        if (opt.help) {
            std::fputs(vhost::HostUsage(VHOST_DEFAULT_ROOT).c_str(), stdout);
            return 0;
        }
        if (opt.version) {
            std::fputs(vhost::HostVersion().c_str(), stdout);
            return 0;
        }
        // Ctrl-C and SIGTERM stop the run after the step in progress.
        vhost::InstallStopSignals();
        return vhost::RunHost(opt, stdout, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vessel-host: %s\n", e.what());
        return 1;
    }
}
