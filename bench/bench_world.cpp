// bench_world.cpp - the flown worlds.
#include "bench_world.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "program/run.h"
#include "scenario/scenario_file.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// Earth's gravitational parameter, m^3/s^2, for the crowd's circular orbit.
constexpr double kEarthGM_m3_s2 = 3.986004418e14;
// The crowd's orbit: a circle of the radius of the mission's spacecraft's
// orbit (400 km up, above the air).
constexpr double kOrbitRadius_m = 6771000.0;

const double kOrbitSpeed_m_s = std::sqrt(kEarthGM_m3_s2 / kOrbitRadius_m);

// The times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;

std::string Print(const char* format, double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

}  // namespace

std::string Root() { return VHOST_BENCH_ROOT; }

// Both settings are made before the caller loads a scenario, so loading already goes unrecorded
// and finds the solar system enabled.
std::unique_ptr<vhost::World> NewWorld()
{
    auto world = std::make_unique<vhost::World>(Root());
    world->Log().SetRecording(false);
    world->EnableSolarSystem();
    return world;
}

MissionRun::MissionRun(double end_s)
{
    std::string dir = (fs::temp_directory_path() / "vhost-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a folder for the mission's outputs");
    dir_ = dir;
    // A root of the run's own, a copy of the build's: the spacecraft writes
    // its transmission report into the root's Config folder, which the
    // build's tests copy.
    const fs::path root = fs::path(dir_) / "root";
    std::error_code ec;
    fs::copy(Root(), root, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(dir_, ec);
        throw std::runtime_error("cannot copy the root " + Root() + " for the mission's run");
    }
    options_.root = root.string();
    options_.keys = (root / "Scenarios" / "Mission.keys").string();
    options_.timeGiven = true;
    options_.time_s = end_s;
    options_.dt_s = kFrameStep_s;
    options_.out = (fs::path(dir_) / "out").string();
    // Errors go to stderr, the output nowhere: it is not a terminal, so that
    // no frame shows progress (as in bench/run's day).
    quiet_ = std::fopen("/dev/null", "w");
    run_ = std::make_unique<vhost::HostRun>(options_, quiet_ ? quiet_ : stdout, stderr);
    if (run_->Start() != 0) {
        Remove();
        throw std::runtime_error("vessel-host's run of the bundled mission did not start");
    }
}

MissionRun::~MissionRun() { Remove(); }

void MissionRun::Remove()
{
    run_.reset();
    if (quiet_) std::fclose(quiet_);
    quiet_ = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void MissionRun::Frame()
{
    if (run_->Frame() != 0)
        throw std::runtime_error("vessel-host's run of the bundled mission ended at " + Print("%.3f", SimTime()) +
                                 " s");
}

void MissionRun::FlyTo(double t_s)
{
    while (run_->SimTime() < t_s - kTimeSlack_s) Frame();
}

double MissionRun::SimTime() const { return run_->SimTime(); }

vhost::World& MissionRun::World() { return run_->FlownWorld(); }

OBJHANDLE MissionRun::Vessel(const char* name)
{
    vhost::World& world = World();
    for (OBJHANDLE h : world.Vessels())
        if (world.Record(h).name == name) return h;
    throw std::runtime_error(std::string("the mission has no live vessel \"") + name + "\" at " +
                             Print("%.1f", SimTime()) + " s");
}

const Moment kMoments[4] = {
    {"early_climb", 1.0, 6.0, {"Dropstage", "ShroudA", "ShroudB", nullptr}},
    {"eclipse", 3600.0, 3610.0, {"Stargazer", nullptr}},
    {"transfer", 5050.0, 5060.0, {"Stargazer", "Outpost", nullptr}},
    {"late_day", 80000.0, 80010.0, {"Stargazer", "Dropstage", nullptr}},
};

const Moment& MomentNamed(const std::string& name)
{
    for (const Moment& m : kMoments)
        if (name == m.name) return m;
    throw std::invalid_argument("no moment of the mission is named " + name);
}

std::unique_ptr<MissionRun> MissionAt(const Moment& moment)
{
    auto run = std::make_unique<MissionRun>();
    run->FlyTo(moment.start_s);
    for (const char* const* name = moment.vessels; *name; ++name) run->Vessel(*name);
    return run;
}

std::string CrowdScenario(int n, Crowd kind)
{
    std::string text =
        "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.52\nEND_ENVIRONMENT\n\n"
        "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n\nBEGIN_SHIPS\n";
    char block[512];
    // The spacecraft and the ground station as the mission has them, the
    // spacecraft on the crowd's orbit.
    std::snprintf(block, sizeof block,
                  "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS %.6f 0.000000 0.000000\n"
                  "  RVEL 0.000000 0.000000 %.6f\n  AROT 0.000000 0.000000 0.000000\n"
                  "  VROT 0.000000 0.000000 0.000000\n  PRPLEVEL 0:1.000000\n  LAUNCHTIME 56300.500000\n"
                  "  BATTERY 100.000000\nEND\n"
                  "Outpost:Outpost\n  STATUS Landed Earth\n  POS -80.604000 28.608000\n  HEADING 90.000000\nEND\n",
                  kOrbitRadius_m, kOrbitSpeed_m_s);
    text += block;
    for (int i = 0; i < n; ++i) {
        if (kind == Crowd::Free) {
            // Spread along the spacecraft's orbit, 680 m apart.
            const double a_rad = 1e-4 * (i + 1);
            std::snprintf(block, sizeof block,
                          "Cover%05d:baylid\n  STATUS Orbiting Earth\n  RPOS %.6f 0.000000 %.6f\n"
                          "  RVEL %.6f 0.000000 %.6f\n  AROT 0.000000 0.000000 0.000000\n"
                          "  VROT 0.000000 0.000000 0.000000\nEND\n",
                          i, kOrbitRadius_m * std::cos(a_rad), kOrbitRadius_m * std::sin(a_rad),
                          -kOrbitSpeed_m_s * std::sin(a_rad), kOrbitSpeed_m_s * std::cos(a_rad));
        } else {
            std::snprintf(block, sizeof block,
                          "Base%05d:Landerbase\n  STATUS Landed Moon\n  POS %.6f %.6f\n  HEADING 0.000000\nEND\n", i,
                          23.0 + 0.001 * (i % 100), 0.5 + 0.001 * (i / 100));
        }
        text += block;
    }
    text += "END_SHIPS\n";
    return text;
}

std::unique_ptr<vhost::World> CrowdWorld(int n, Crowd kind)
{
    auto world = NewWorld();
    vhost::LoadScenario(*world, vhost::ParseScenario(CrowdScenario(n, kind), "crowd.scn"));
    // These steps are taken before the caller starts measuring, which keeps work done only in the
    // first steps out of its figures.
    for (int i = 0; i < 3; ++i) world->Step(kFrameStep_s);
    return world;
}

}  // namespace bench
