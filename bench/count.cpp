// count.cpp - vhost_count: the cases of the benchmarks, run for callgrind's
// instruction count (bench/run runs it under valgrind --tool=callgrind
// --collect-atstart=no).
//
//   vhost_count CASE [N]
//
// Cases: callbacks (each mission vessel's clbkPreStep and clbkPostStep, in
// full flight or, for the fairing halves, early in the mission, and the
// spacecraft's whole step in full flight), mission (the bundled
// mission's frame: keys and step), free N / landed N (the host's whole step
// with the spacecraft, the ground station and N passive vessels), beside N
// (the spacecraft's step among N free passive vessels).
//
// Each measured region runs twice, for two counts of repetitions, with
// instruction collection on only inside it; each run ends in a dump named
// "LABEL@COUNT".  The difference of the two dumps over the difference of
// the counts is the cost of one repetition, free of whatever a region costs
// once.  Without valgrind the regions simply run (a smoke test).
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "bench_world.h"

namespace {

using bench::Crowd;

constexpr double kFrozenStep_s = 1e-9;  // as in step_bench.cpp: the transfer never completes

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

// A vessel that deletes itself while it is measured leaves nothing to
// measure: the figure would be the cost of finding no vessel.
void CheckLive(vhost::World& world, OBJHANDLE h, const char* name)
{
    if (!world.IsLiveVessel(h))
        throw std::runtime_error(std::string("vessel \"") + name + "\" was deleted while its callbacks were measured");
}

void Callbacks()
{
    for (bench::Moment moment : {bench::Moment::FullFlight, bench::Moment::Early}) {
        auto flight = bench::MissionAt(moment);
        vhost::World& world = flight->World();
        world.SetSimStep(kFrozenStep_s);
        for (const bench::MissionVessel& v : bench::kMissionVessels) {
            if (v.moment != moment) continue;
            const OBJHANDLE h = flight->Vessel(v.name);
            Measure(std::string("pre.") + v.name, 100, 1100, [&] { world.PreStepOne(h); });
            Measure(std::string("post.") + v.name, 100, 1100, [&] { world.PostStepOne(h); });
            CheckLive(world, h, v.name);
        }
        if (moment != bench::Moment::FullFlight) continue;
        const OBJHANDLE h = flight->Vessel("Stargazer");
        Measure("spacecraft", 100, 1100, [&] {
            world.PreStepOne(h);
            world.PostStepOne(h);
        });
    }
}

void Mission()
{
    auto flight = bench::MissionInFullFlight();
    Measure("mission", 60, 660, [&] { flight->Frame(); });
}

void CrowdStep(Crowd kind, int n)
{
    auto world = bench::CrowdWorld(n, kind);
    const int few = n >= 1000 ? 2 : 10, many = n >= 1000 ? 7 : 60;
    Measure(std::string(kind == Crowd::Free ? "free." : "landed.") + std::to_string(n), few, many,
            [&] { world->Step(bench::kFrameStep_s); });
}

void Beside(int n)
{
    auto world = bench::CrowdWorld(n, Crowd::Free);
    const OBJHANDLE h = world->Vessels().front();
    world->SetSimStep(kFrozenStep_s);
    Measure("beside." + std::to_string(n), 100, 1100, [&] {
        world->PreStepOne(h);
        world->PostStepOne(h);
    });
}

int Usage()
{
    std::fprintf(stderr, "usage: vhost_count callbacks | mission | free N | landed N | beside N\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string what = argv[1];
    const int n = argc > 2 ? std::atoi(argv[2]) : 0;
    try {
        if (what == "callbacks") {
            Callbacks();
        } else if (what == "mission") {
            Mission();
        } else if ((what == "free" || what == "landed" || what == "beside") && n > 0) {
            if (what == "beside")
                Beside(n);
            else
                CrowdStep(what == "free" ? Crowd::Free : Crowd::Landed, n);
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhost_count: %s\n", e.what());
        return 1;
    }
    return 0;
}
