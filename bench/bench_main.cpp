// bench_main.cpp - vhost_bench: every benchmark of the host and the modules
// (Google Benchmark's options apply, e.g. --benchmark_filter=WorldStep).
// A case that cannot measure what it is meant to (a vessel that is not
// live, say) is skipped with its reason, and vhost_bench then exits with 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {
void RegisterStepBenchmarks();
void RegisterScenarioBenchmarks();
void RegisterDisplayBenchmarks();

namespace {
std::vector<std::string> failures;
}  // namespace

void Fail(benchmark::State& state, const std::string& why)
{
    state.SkipWithError(why.c_str());
    failures.push_back(why);
}

}  // namespace bench

int main(int argc, char** argv)
{
    bench::RegisterStepBenchmarks();
    bench::RegisterScenarioBenchmarks();
    bench::RegisterDisplayBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& f : bench::failures) std::fprintf(stderr, "vhost_bench: failed: %s\n", f.c_str());
    return bench::failures.empty() ? 0 : 1;
}
