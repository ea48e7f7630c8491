// display_bench.cpp - drawing the spacecraft's display during the transfer
// over the ground station: the module's clbkDrawHUD on the recording
// sketchpad, and the display's text lines and picture as vessel-host
// writes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_world.h"
#include "output/hud_output.h"

namespace bench {
namespace {

// The mission is flown to the moment before the loop, so no flight time is measured; nothing steps
// the world afterwards, so each pass draws the same instant.
void Draw(benchmark::State& state)
{
    auto run = MissionAt(MomentNamed("transfer"));
    vhost::World& world = run->World();
    const OBJHANDLE h = run->Vessel("Stargazer");
    for (auto _ : state) {
        // A new sketchpad for each pass, so that one drawing's record is not added to the last
        // one's; its construction is timed too.
        vhost::RecordingSketchpad skp(vhost::kHudColour);
        world.DrawHUD(h, skp, world.Record(h).view.hudMode);
        benchmark::DoNotOptimize(vhost::HudTextLines(skp));
    }
}

// The display is recorded once, ahead of the loop: only turning that record into a picture file is
// timed.
void Picture(benchmark::State& state)
{
    // Asked before the flight, which takes about 303,000 frames (5050 s at 60 per second).
    if (!vhost::HudPicturesAvailable()) {
        state.SkipWithError("this build draws no pictures");
        return;
    }
    auto run = MissionAt(MomentNamed("transfer"));
    vhost::World& world = run->World();
    const OBJHANDLE h = run->Vessel("Stargazer");
    vhost::RecordingSketchpad skp(vhost::kHudColour);
    world.DrawHUD(h, skp, world.Record(h).view.hudMode);
    const vhost::HostDisplayFlight shown = vhost::DisplayFlightOf(world.View(), h);
    const std::string path = (std::filesystem::temp_directory_path() / "vhost-bench-hud.png").string();
    std::string error;
    for (auto _ : state) {
        if (!vhost::WriteHudPicture(skp, 1280, 800, path, error, &shown)) {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave a range-for loop by itself; breaking out still reaches
            // the file's removal below.
            break;
        }
    }
    std::remove(path.c_str());
}

}  // namespace

void RegisterDisplayBenchmarks()
{
    benchmark::RegisterBenchmark("Display/draw", Draw);
    benchmark::RegisterBenchmark("Display/picture", Picture)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
