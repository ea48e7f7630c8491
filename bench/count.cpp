// count.cpp - vhost_count: the cases of the benchmarks, run for callgrind's
// instruction count (bench/run runs it under valgrind --tool=callgrind
// --collect-atstart=no).
//
//   vhost_count mission [END_S]   vessel-host's run of the bundled mission
//                                 (60 steps per second, its keys and logs)
//                                 up to END_S (default a day), collected
//                                 throughout: a dump "mission.MOMENT" for
//                                 each named moment's frames (bench_world.h),
//                                 a dump "mission.between" for the frames
//                                 before, between and after them; prints
//                                 "MOMENT START_S END_S" for each moment
//   vhost_count free N | landed N the World's step with the spacecraft, the
//                                 ground station and N passive vessels
//
// A crowd's step runs twice, for two counts of repetitions, with collection
// on only around it; each run ends in a dump named "LABEL@COUNT".  The
// difference of the two dumps over the difference of the counts is the cost
// of one step, free of whatever a region costs once.  The mission's frames
// are counted by the callgrind figures of vhost::HostRun::Frame (its calls
// and their inclusive cost), and a vessel's step by those of its class's
// clbkPreStep and clbkPostStep, in each dump.  Without valgrind the cases
// simply run (a smoke test).
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench_world.h"

namespace {

using bench::Crowd;

// Runs fn count times with collection on, then dumps "label@count".
template <typename Fn>
void Region(const std::string& label, int count, Fn&& fn)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < count; ++i) fn();
    CALLGRIND_TOGGLE_COLLECT;
    const std::string name = label + "@" + std::to_string(count);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

template <typename Fn>
void Measure(const std::string& label, int few, int many, Fn&& fn)
{
    Region(label, few, fn);
    Region(label, many, fn);
}

void Mission(double end_s)
{
    bench::MissionRun run(end_s);
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (const bench::Moment& m : bench::kMoments) {
        if (m.end_s > end_s) break;
        run.FlyTo(m.start_s);
        CALLGRIND_DUMP_STATS_AT("mission.between");
        for (const char* const* name = m.vessels; *name; ++name) run.Vessel(*name);
        run.FlyTo(m.end_s);
        const std::string label = std::string("mission.") + m.name;
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        std::printf("%s %g %g\n", m.name, m.start_s, m.end_s);
    }
    run.FlyTo(end_s);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("mission.between");
}

void CrowdStep(Crowd kind, int n)
{
    auto world = bench::CrowdWorld(n, kind);
    const int few = n >= 1000 ? 2 : 10, many = n >= 1000 ? 7 : 60;
    Measure(std::string(kind == Crowd::Free ? "free." : "landed.") + std::to_string(n), few, many,
            [&] { world->Step(bench::kFrameStep_s); });
}

int Usage()
{
    std::fprintf(stderr, "usage: vhost_count mission [END_S] | free N | landed N\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) return Usage();
    const std::string what = argv[1];
    try {
        if (what == "mission") {
            const double end_s = argc > 2 ? std::atof(argv[2]) : bench::kDay_s;
            if (!(end_s > 0 && end_s <= bench::kDay_s)) return Usage();
            Mission(end_s);
        } else if ((what == "free" || what == "landed") && argc == 3 && std::atoi(argv[2]) > 0) {
            CrowdStep(what == "free" ? Crowd::Free : Crowd::Landed, std::atoi(argv[2]));
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhost_count: %s\n", e.what());
        return 1;
    }
    return 0;
}
