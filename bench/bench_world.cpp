// bench_world.cpp - the measured worlds.
#include "bench_world.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "scenario/scenario_file.h"

namespace bench {

namespace {

std::string ReadFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + path);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

// The mission's spacecraft and ground station blocks.
const char* const kSpacecraftAndStation =
    "Stargazer:Stargazer\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS 6516010.000000 0.000000 0.000000\n"
    "  RVEL 0.000000 0.000000 7821.283295\n"
    "  AROT 0.000000 0.000000 0.000000\n"
    "  VROT 0.000000 0.000000 0.000000\n"
    "  PRPLEVEL 0:1.000000\n"
    "  LAUNCHTIME 56300.500000\n"
    "  BATTERY 100.000000\n"
    "END\n"
    "Outpost:Outpost\n"
    "  STATUS Landed Earth\n"
    "  POS -80.604000 28.608000\n"
    "  HEADING 90.000000\n"
    "END\n";

}  // namespace

std::string Root() { return VHOST_BENCH_ROOT; }

std::unique_ptr<vhost::World> NewWorld()
{
    auto world = std::make_unique<vhost::World>(Root());
    world->Log().SetRecording(false);
    world->EnableSolarSystem();
    return world;
}

MissionFlight::MissionFlight(const std::string& extraKeys) : world_(NewWorld())
{
    const std::string scenarios = Root() + "/Scenarios/";
    focus_ = vhost::LoadScenario(*world_, vhost::ReadScenarioFile(scenarios + "Mission.scn"));
    const std::string keys = ReadFile(scenarios + "Mission.keys") + "\n" + extraKeys;
    keys_ = std::make_unique<vhost::KeyPlayer>(vhost::ParseKeyScript(keys, "Mission.keys"));
}

void MissionFlight::Frame(double dt_s)
{
    if (world_->Objects().LiveVesselsVersion() != focusFoundAt_) {
        if (!focus_ || !world_->IsLiveVessel(focus_)) {
            const std::vector<OBJHANDLE> live = world_->Vessels();
            focus_ = live.empty() ? nullptr : live.front();
        }
        focusFoundAt_ = world_->Objects().LiveVesselsVersion();
    }
    keys_->Frame(*world_, focus_, world_->SimTime());
    world_->Step(dt_s);
}

void MissionFlight::FlyTo(double t_s, double dt_s)
{
    while (world_->SimTime() < t_s) Frame(dt_s);
}

OBJHANDLE MissionFlight::Find(const char* name)
{
    for (OBJHANDLE h : world_->Vessels())
        if (world_->Record(h).name == name) return h;
    return nullptr;
}

OBJHANDLE MissionFlight::Vessel(const char* name)
{
    const OBJHANDLE h = Find(name);
    if (!h) {
        char at[32];
        std::snprintf(at, sizeof at, "%.1f", world_->SimTime());
        throw std::runtime_error(std::string("the mission has no live vessel \"") + name + "\" at " + at + " s");
    }
    return h;
}

std::unique_ptr<MissionFlight> MissionInFullFlight()
{
    auto flight = std::make_unique<MissionFlight>("42 S\n43 S\n");
    int progress = 0;
    flight->World().SetMessageHook([&progress](const vhost::World::GenericMessage& m) {
        if (m.msgid == 18 && m.simt_s > 43.5) ++progress;
    });
    flight->FlyTo(46.0);
    flight->World().SetMessageHook(nullptr);
    if (!flight->Has("baylid")) throw std::runtime_error("the mission at 46 s has no cover in flight");
    if (progress == 0) throw std::runtime_error("the mission at 46 s runs no transfer");
    return flight;
}

std::unique_ptr<MissionFlight> MissionEarly()
{
    auto flight = std::make_unique<MissionFlight>();
    flight->FlyTo(5.0);
    for (const char* half : {"ShroudA", "ShroudB"}) flight->Vessel(half);
    return flight;
}

const MissionVessel kMissionVessels[8] = {
    {"Stargazer", Moment::FullFlight}, {"Outpost", Moment::FullFlight},    {"Dropstage", Moment::FullFlight},
    {"ShroudA", Moment::Early},        {"ShroudB", Moment::Early},         {"baylid", Moment::FullFlight},
    {"Moonbuggy", Moment::FullFlight}, {"Landerbase", Moment::FullFlight},
};

std::unique_ptr<MissionFlight> MissionAt(Moment moment)
{
    return moment == Moment::Early ? MissionEarly() : MissionInFullFlight();
}

std::string CrowdScenario(int n, Crowd kind)
{
    std::string text =
        "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.52\nEND_ENVIRONMENT\n\n"
        "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n\nBEGIN_SHIPS\n";
    text += kSpacecraftAndStation;
    char block[512];
    for (int i = 0; i < n; ++i) {
        if (kind == Crowd::Free) {
            // Spread along the spacecraft's circular orbit, 650 m apart.
            const double r_m = 6516010.0, v_m_s = 7821.283295;
            const double a_rad = 1e-4 * (i + 1);
            std::snprintf(block, sizeof block,
                          "Cover%05d:baylid\n  STATUS Orbiting Earth\n  RPOS %.6f 0.000000 %.6f\n"
                          "  RVEL %.6f 0.000000 %.6f\n  AROT 0.000000 0.000000 0.000000\n"
                          "  VROT 0.000000 0.000000 0.000000\nEND\n",
                          i, r_m * std::cos(a_rad), r_m * std::sin(a_rad), -v_m_s * std::sin(a_rad),
                          v_m_s * std::cos(a_rad));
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
    for (int i = 0; i < 3; ++i) world->Step(kFrameStep_s);
    return world;
}

}  // namespace bench
