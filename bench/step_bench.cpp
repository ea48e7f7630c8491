// step_bench.cpp - what a step costs: each module's step callbacks per call,
// the spacecraft's step in full flight and beside a crowd, the host's whole
// step with 1 ... 10,000 passive vessels, the bundled mission's frame.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

#include "bench_world.h"

namespace bench {

// bench_main.cpp: a case that cannot measure what it is meant to.
void Fail(benchmark::State& state, const std::string& why);

namespace {

// A step so short that the running transfer never completes while a
// callback is called over and over at the same simulation time.
constexpr double kFrozenStep_s = 1e-9;

void Callback(benchmark::State& state, MissionVessel vessel, bool post)
{
    std::unique_ptr<MissionFlight> flight;
    OBJHANDLE h = nullptr;
    try {
        flight = MissionAt(vessel.moment);
        h = flight->Vessel(vessel.name);
    } catch (const std::exception& e) {
        Fail(state, e.what());
        return;
    }
    vhost::World& world = flight->World();
    world.SetSimStep(kFrozenStep_s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(post ? world.PostStepOne(h) : world.PreStepOne(h));
    }
    if (!world.IsLiveVessel(h))
        Fail(state, std::string("vessel \"") + vessel.name + "\" was deleted while its callbacks were measured");
}

void SpacecraftStep(benchmark::State& state)
{
    auto flight = MissionInFullFlight();
    vhost::World& world = flight->World();
    const OBJHANDLE h = flight->Vessel("Stargazer");
    world.SetSimStep(kFrozenStep_s);
    for (auto _ : state) {
        world.PreStepOne(h);
        world.PostStepOne(h);
    }
}

void MissionFrame(benchmark::State& state)
{
    auto flight = MissionInFullFlight();
    for (auto _ : state) flight->Frame();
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

void SpacecraftBeside(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto world = CrowdWorld(n, Crowd::Free);
    const OBJHANDLE h = world->Vessels().front();
    world->SetSimStep(kFrozenStep_s);
    for (auto _ : state) {
        world->PreStepOne(h);
        world->PostStepOne(h);
    }
}

}  // namespace

void RegisterStepBenchmarks()
{
    for (const MissionVessel& vessel : kMissionVessels) {
        const std::string name = std::string("Callback/") + vessel.name;
        benchmark::RegisterBenchmark((name + "/clbkPreStep").c_str(), Callback, vessel, false);
        benchmark::RegisterBenchmark((name + "/clbkPostStep").c_str(), Callback, vessel, true);
    }
    benchmark::RegisterBenchmark("SpacecraftStep/full_flight", SpacecraftStep);
    benchmark::RegisterBenchmark("MissionFrame", MissionFrame);
    benchmark::RegisterBenchmark("WorldStep/free", CrowdStep, Crowd::Free)->RangeMultiplier(10)->Range(1, 10000);
    benchmark::RegisterBenchmark("WorldStep/landed", CrowdStep, Crowd::Landed)->RangeMultiplier(10)->Range(1, 10000);
    benchmark::RegisterBenchmark("SpacecraftBeside/free", SpacecraftBeside)->Arg(1)->Arg(10000);
}

}  // namespace bench
