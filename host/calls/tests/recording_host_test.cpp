// recording_host_test.cpp - the recording host changes no answer: the
// bundled mission flown with the call log recording (every module call
// through the recording host) and with it recording nothing (the World then
// lets the modules call its host calls directly) ends the same, to the
// bit: the saved scenario, the messages between the vessels, the debug
// lines and the transmission report.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "module_fixture.h"
#include "scenario/key_script.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// Up to the end of the transfer over the station (about 5080 s).
constexpr double kStep_s = 1;
constexpr int kSteps = 5200;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Flown {
    std::string saved;    // the scenario at the end
    std::string history;  // every message and every change of the debug line, with its time
    std::string report;   // the transmission report the spacecraft wrote
    std::size_t recorded = 0;
};

// The mission flown in a copy of the build's root, its call log recording
// or not from the start.
Flown Fly(const fs::path& root, bool recording)
{
    vhost::World world(root.string());
    Flown flown;
    world.Log().SetSink([&flown](const vhost::Call&) { ++flown.recorded; });
    world.Log().SetRecording(recording);
    EXPECT_EQ(vhost::InstalledHost() == &world.Calls(), recording);
    world.SetMessageHook([&flown](const vhost::World::GenericMessage& m) {
        char line[160];
        std::snprintf(line, sizeof line, "%.17g %s %s %d %d\n", m.simt_s, m.sender, m.receiver, m.msgid, m.prm);
        flown.history += line;
    });
    world.EnableSolarSystem();
    const vhost::Scenario scenario = vhost::ParseScenario(ReadText(root / "Scenarios" / "Mission.scn"), "Mission.scn");
    const OBJHANDLE focus = vhost::LoadScenario(world, scenario);
    vhost::KeyPlayer keys(vhost::ReadKeyScript((root / "Scenarios" / "Mission.keys").string()));
    std::string debug;
    for (int i = 0; i < kSteps; ++i) {
        keys.Frame(world, focus, world.SimTime());
        world.Step(kStep_s);
        if (debug != world.DebugString()) {
            debug = world.DebugString();
            flown.history += std::to_string(world.SimTime()) + " debug " + debug + "\n";
        }
    }
    flown.saved = vhost::FormatScenario(world, scenario, focus);
    flown.report = ReadText(root / "Config" / "RZ7" / "sendreport.txt");
    return flown;
}

class RecordingHostTest : public ::testing::Test {
protected:
    // A fresh copy of the build's root for each flight (the spacecraft
    // appends its report to a file of the root).
    fs::path FreshRoot(const std::string& name)
    {
        const fs::path root = base_ / name;
        fs::copy(vhost::test::BuildRoot(), root, fs::copy_options::recursive);
        std::error_code ec;
        fs::remove(root / "Config" / "RZ7" / "sendreport.txt", ec);
        return root;
    }
    void SetUp() override
    {
        base_ = fs::temp_directory_path() / ("vhost-recording-host-" + std::to_string(std::random_device{}()));
        fs::create_directories(base_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    fs::path base_;
};

TEST_F(RecordingHostTest, TheMissionEndsTheSameRecordedOrNot)
{
    const Flown recorded = Fly(FreshRoot("recorded"), true);
    const Flown unrecorded = Fly(FreshRoot("unrecorded"), false);
    // Both flights did what is compared: the recording one recorded the
    // calls, the spacecraft sent its messages and wrote its report.
    EXPECT_GT(recorded.recorded, 100000u);
    EXPECT_EQ(unrecorded.recorded, 0u);
    EXPECT_NE(recorded.history.find("Stargazer Outpost 18 100"), std::string::npos);
    EXPECT_NE(recorded.report.find("Result = successfull"), std::string::npos);

    EXPECT_EQ(recorded.saved, unrecorded.saved);
    EXPECT_EQ(recorded.history, unrecorded.history);
    EXPECT_EQ(recorded.report, unrecorded.report);
}

}  // namespace
}  // namespace host_tests
