// bench_world.h - what the benchmarks and the instruction counter fly: the
// add-on's real module libraries from the build's simulator root, with the
// call log off (as vessel-host runs without --calls).
//
//   - the bundled mission as vessel-host flies it (bench/run's day): its
//     key script, 60 steps per second, vessel-host's own frame with its logs
//     (debug.log, messages.log) written to a folder of the run's own; its
//     frame is measured at named moments;
//   - a crowd: the spacecraft and the ground station beside N passive
//     vessels, free (the telescope cover's class, in the spacecraft's
//     400 km orbit) or landed (lander bases on the Moon), stepped by the
//     World;
//   - scenario texts of N vessels for loading and saving.
#ifndef BENCH_WORLD_H
#define BENCH_WORLD_H

#include <cstdio>
#include <memory>
#include <string>

#include "program/cli.h"
#include "world/world.h"

namespace vhost {
class HostRun;
}

namespace bench {

// The build's simulator root (Modules/, Config/, Scenarios/).
std::string Root();

// 60 steps per second, as the simulator runs.
constexpr double kFrameStep_s = 1.0 / 60.0;

// A simulated day: the mission's run ends there.
constexpr double kDay_s = 86400.0;

// A World with the solar system and the call log off.
std::unique_ptr<vhost::World> NewWorld();

// vessel-host's run of the bundled mission with its key script at 60
// steps per second, started (loaded, its outputs open) and flown frame by
// frame up to end_s, in a folder of its own with a copy of the build's
// root; the folder goes when the run goes (nothing is saved).
class MissionRun {
public:
    // Throws std::runtime_error when the run cannot start.
    explicit MissionRun(double end_s = kDay_s);
    ~MissionRun();
    MissionRun(const MissionRun&) = delete;
    MissionRun& operator=(const MissionRun&) = delete;

    // vessel-host's frame; throws std::runtime_error when it ends the run.
    void Frame();
    // Frames up to simulation time t.
    void FlyTo(double t_s);
    double SimTime() const;

    vhost::World& World();
    // The live vessel of that name; throws std::runtime_error when there is
    // none (a vessel deleted by now is not measured by mistake).
    OBJHANDLE Vessel(const char* name);

private:
    // The run ended, its folder removed.
    void Remove();

    std::string dir_;             // the run's folder (root/, out/), removed at the end
    std::FILE* quiet_ = nullptr;  // the run's output
    vhost::HostOptions options_;
    std::unique_ptr<vhost::HostRun> run_;
};

// A moment of the mission where its frame is measured: the frames from
// start_s up to end_s of simulation time, and the vessels that fly there
// (checked when the mission reaches it).
struct Moment {
    const char* name;
    double start_s;
    double end_s;
    const char* vessels[4];
};
// early_climb (1-6 s: the spent stage burns out, the fairing halves fly in
// their band, the solar panels run out), eclipse (3600-3610 s: tracking the
// Sun in the Earth's shadow), transfer (5050-5060 s: the transfer to the
// ground station under way, the station in view and acquiring it),
// late_day (80,000-80,010 s: the spacecraft alone in flight, the spent
// stage landed, the station, the rover and the base at rest).
extern const Moment kMoments[4];
// The moment of that name; throws std::invalid_argument for none.
const Moment& MomentNamed(const std::string& name);

// The mission flown to the moment's start; throws std::runtime_error when
// a vessel the moment names does not fly then.
std::unique_ptr<MissionRun> MissionAt(const Moment& moment);

enum class Crowd { Free, Landed };

// A scenario of the spacecraft, the ground station and n passive vessels.
std::string CrowdScenario(int n, Crowd kind);

// A World flying that scenario (loaded, a few steps taken).
std::unique_ptr<vhost::World> CrowdWorld(int n, Crowd kind);

}  // namespace bench

#endif  // BENCH_WORLD_H
