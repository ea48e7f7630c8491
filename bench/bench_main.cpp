// bench_main.cpp - vhost_bench: every benchmark of the host and the modules
// (Google Benchmark's options apply, e.g. --benchmark_filter=WorldStep).
#include <benchmark/benchmark.h>

namespace bench {
void RegisterStepBenchmarks();
void RegisterScenarioBenchmarks();
void RegisterDisplayBenchmarks();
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
    return 0;
}
