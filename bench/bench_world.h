// bench_world.h - the worlds the benchmarks and the instruction counter
// measure: the real World with the add-on's real module libraries from the
// build's simulator root, with the call log off (as vessel-host runs without
// --calls).
//
//   - the bundled mission flown with its key script, at 60 steps per second,
//     up to the moment where the spacecraft tracks the Sun, sends data to
//     the ground station and its released cover is still in flight, and
//     up to an early moment where the fairing halves still fly (they leave
//     their altitude band and delete themselves near 20 s);
//   - a crowd: the spacecraft and the ground station beside N passive
//     vessels, free (the telescope cover's class, in low Earth orbit) or
//     landed (lander bases on the Moon);
//   - scenario texts of N vessels for loading and saving.
#ifndef BENCH_WORLD_H
#define BENCH_WORLD_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/key_script.h"
#include "world/world.h"

namespace bench {

// The build's simulator root (Modules/, Config/, Scenarios/).
std::string Root();

// 60 steps per second, as the simulator runs.
constexpr double kFrameStep_s = 1.0 / 60.0;

// A World with the solar system and the call log off.
std::unique_ptr<vhost::World> NewWorld();

// The bundled mission with its keys, stepped as vessel-host steps it.
class MissionFlight {
public:
    // Loaded, not yet flown; extraKeys is appended to the mission's key
    // script (same syntax).
    explicit MissionFlight(const std::string& extraKeys = "");
    // One frame: the keys, then the World's step of dt.
    void Frame(double dt_s = kFrameStep_s);
    // Frames up to simulation time t.
    void FlyTo(double t_s, double dt_s = kFrameStep_s);

    vhost::World& World() { return *world_; }
    // The live vessel of that name; throws std::runtime_error when there is
    // none (a vessel deleted by now is not measured by mistake).
    OBJHANDLE Vessel(const char* name);
    // Whether a live vessel of that name flies.
    bool Has(const char* name) { return Find(name) != nullptr; }

private:
    OBJHANDLE Find(const char* name);

    std::unique_ptr<vhost::World> world_;
    std::unique_ptr<vhost::KeyPlayer> keys_;
    OBJHANDLE focus_ = nullptr;
    std::uint64_t focusFoundAt_ = 0;  // the live list's version focus_ was found at
};

// The mission at 46 s: panels out and tracking the Sun (Shift+C at 40 s),
// the cover released at 10 s still in flight, and a transfer running (the
// mission's first one ended near 37 s; S at 42 and 43 s start another).
// Throws std::runtime_error when the flight does not reach that state.
std::unique_ptr<MissionFlight> MissionInFullFlight();

// The mission at 5 s: every vessel of the scenario flies, the fairing halves
// in their band.  Throws std::runtime_error when one of them is gone.
std::unique_ptr<MissionFlight> MissionEarly();

// The mission's vessels whose step callbacks are measured, each in the
// flight where it is live: the full flight, or the early one for the
// vessels gone by 46 s.
enum class Moment { FullFlight, Early };
struct MissionVessel {
    const char* name;
    Moment moment;
};
extern const MissionVessel kMissionVessels[8];
std::unique_ptr<MissionFlight> MissionAt(Moment moment);

enum class Crowd { Free, Landed };

// A scenario of the spacecraft, the ground station and n passive vessels.
std::string CrowdScenario(int n, Crowd kind);

// A World flying that scenario (loaded, a few steps taken).
std::unique_ptr<vhost::World> CrowdWorld(int n, Crowd kind);

}  // namespace bench

#endif  // BENCH_WORLD_H
