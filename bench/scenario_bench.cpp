// scenario_bench.cpp - loading and saving scenarios of 1,000 and 10,000
// vessels (the crowd of free passive vessels beside the spacecraft and the
// ground station), and the memory a loaded vessel takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench_world.h"
#include "scenario/scenario_file.h"

namespace bench {
namespace {

// Bytes the program has allocated now (glibc's count of bytes in use).
double BytesInUse() { return static_cast<double>(mallinfo2().uordblks); }

void Load(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = CrowdScenario(n, Crowd::Free);
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = NewWorld();
        const double before = BytesInUse();
        state.ResumeTiming();
        vhost::LoadScenario(*world, vhost::ParseScenario(text, "crowd.scn"));
        state.PauseTiming();
        bytes = BytesInUse() - before;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_vessel"] = bytes / (n + 2);
}

void Save(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto world = NewWorld();
    const OBJHANDLE focus =
        vhost::LoadScenario(*world, vhost::ParseScenario(CrowdScenario(n, Crowd::Free), "crowd.scn"));
    for (auto _ : state) benchmark::DoNotOptimize(vhost::FormatScenario(*world, {}, focus));
}

// What vessel-host --steps 0 does besides reading and writing the files:
// parse, load, save, remove every vessel.
void LoadSave(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = CrowdScenario(n, Crowd::Free);
    for (auto _ : state) {
        auto world = NewWorld();
        const OBJHANDLE focus = vhost::LoadScenario(*world, vhost::ParseScenario(text, "crowd.scn"));
        benchmark::DoNotOptimize(vhost::FormatScenario(*world, {}, focus));
        world->Shutdown();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

}  // namespace

void RegisterScenarioBenchmarks()
{
    for (const auto& [name, fn] : {std::pair{"Scenario/load", Load}, std::pair{"Scenario/save", Save},
                                   std::pair{"Scenario/load_save", LoadSave}})
        benchmark::RegisterBenchmark(name, fn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
