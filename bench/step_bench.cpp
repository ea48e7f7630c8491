// step_bench.cpp - what a frame and a step cost: vessel-host's frame of the
// bundled mission at its named moments, the World's step with the
// spacecraft, the ground station and 1 ... 10,000 passive vessels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "bench_world.h"

namespace bench {

// bench_main.cpp: a case that cannot measure what it is meant to.
void Fail(benchmark::State& state, const std::string& why);

namespace {

// The moment's frames, each timed as one iteration (the benchmark runs
// exactly as many, so that it measures the moment and no later time).
void MissionFrame(benchmark::State& state, const Moment* moment)
{
    std::unique_ptr<MissionRun> run;
    try {
        run = MissionAt(*moment);
    } catch (const std::exception& e) {
        Fail(state, e.what());
        return;
    }
    for (auto _ : state) run->Frame();
}

void CrowdStep(benchmark::State& state, Crowd kind)
{
    const int n = static_cast<int>(state.range(0));
    auto world = CrowdWorld(n, kind);
    for (auto _ : state) world->Step(kFrameStep_s);
    state.counters["vessels"] = n + 2;
    state.counters["per_vessel"] = benchmark::Counter(
        static_cast<double>(n + 2), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterStepBenchmarks()
{
    for (const Moment& moment : kMoments) {
        const auto frames =
            static_cast<benchmark::IterationCount>(std::lround((moment.end_s - moment.start_s) / kFrameStep_s));
        benchmark::RegisterBenchmark((std::string("MissionFrame/") + moment.name).c_str(), MissionFrame, &moment)
            ->Iterations(frames);
    }
    benchmark::RegisterBenchmark("WorldStep/free", CrowdStep, Crowd::Free)->RangeMultiplier(10)->Range(1, 10000);
    benchmark::RegisterBenchmark("WorldStep/landed", CrowdStep, Crowd::Landed)->RangeMultiplier(10)->Range(1, 10000);
}

}  // namespace bench
