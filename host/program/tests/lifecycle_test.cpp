// The vessel lifecycle as the World drives the add-on's real module
// libraries: the order of the module and vessel callbacks, and vessels
// created and deleted inside a step taking effect at the step's end.
#include <algorithm>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace integration {
namespace {

// "vessel:callback" for every callback in the log, in order ("-" for the
// module exports, which run for no vessel).
std::vector<std::string> Callbacks(const vhost::CallLog& log)
{
    std::vector<std::string> out;
    for (const vhost::Call& c : log.Calls())
        if (c.kind == vhost::Call::Callback) out.push_back((c.vessel.empty() ? "-" : c.vessel) + ":" + c.name);
    return out;
}

std::size_t IndexOf(const std::vector<std::string>& list, const std::string& entry)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), entry) - list.begin());
}

const char* const kThreeVessels =
    "BEGIN_SHIPS\n"
    "Drop:Dropstage\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS 6771010 0 0\n"
    "  RVEL 0 0 7672.6\n"
    "END\n"
    "Station:Outpost\n"
    "  STATUS Landed Earth\n"
    "  POS -80.6 28.6\n"
    "  HEADING 90\n"
    "END\n"
    "Rover:Moonbuggy\n"
    "  STATUS Landed Moon\n"
    "  POS 23.47 0.67\n"
    "  HEADING 0\n"
    "END\n"
    "END_SHIPS\n";

TEST_F(IntegrationTest, CallbacksFollowTheLifecycleOrder)
{
    {
        vhost::World world(Root().string());
        world.EnableSolarSystem();
        vhost::LoadScenario(world, vhost::ParseScenario(kThreeVessels, "three.scn"));
        world.Step(0.1);
        world.Shutdown();

        // Each module is initialised when its first vessel is made; each
        // vessel is made, set up, loaded and post-created before the next
        // one; a step calls every vessel before the state update and every
        // vessel after it; at the end the vessels go, then the modules.
        const std::vector<std::string> expected = {
            "-:InitModule",
            "Drop:ovcInit",
            "Drop:clbkSetClassCaps",
            "Drop:clbkLoadStateEx",
            "Drop:clbkPostCreation",
            "-:InitModule",
            "Station:ovcInit",
            "Station:clbkSetClassCaps",
            "Station:clbkLoadStateEx",
            "Station:clbkPostCreation",
            "-:InitModule",
            "Rover:ovcInit",
            "Rover:clbkSetClassCaps",
            "Rover:clbkLoadStateEx",
            "Rover:clbkPostCreation",
            "Drop:clbkPreStep",
            "Station:clbkPreStep",
            "Rover:clbkPreStep",
            "Drop:clbkPostStep",
            "Station:clbkPostStep",
            "Rover:clbkPostStep",
            "Drop:ovcExit",
            "Station:ovcExit",
            "Rover:ovcExit",
            "-:ExitModule",
            "-:ExitModule",
            "-:ExitModule",
        };
        EXPECT_EQ(Callbacks(world.Log()), expected);
    }
}

TEST_F(IntegrationTest, VesselsCreatedAndDeletedInAStepChangeTheWorldAtItsEnd)
{
    // The fairing half above 150 km deletes itself in its first step; the
    // spawner creates a "baylid" vessel in its first step; the spent stage
    // after both in the vessel order is still stepped in that step.
    const char* const text =
        "BEGIN_SHIPS\n"
        "Maker:Spawner\n"
        "  STATUS Orbiting Earth\n"
        "  RPOS 6771010 0 0\n"
        "  RVEL 0 0 7672.6\n"
        "END\n"
        "High:ShroudA\n"
        "  STATUS Orbiting Earth\n"
        "  RPOS 6531010 0 0\n"
        "  RVEL 0 0 7812.3\n"
        "END\n"
        "Last:Dropstage\n"
        "  STATUS Orbiting Earth\n"
        "  RPOS 6771010 0 100\n"
        "  RVEL 0 0 7672.6\n"
        "END\n"
        "END_SHIPS\n";
    vhost::World world(Root().string());
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ParseScenario(text, "spawn.scn"));
    const OBJHANDLE maker = world.Calls().oapiGetVesselByName("Maker");
    const OBJHANDLE high = world.Calls().oapiGetVesselByName("High");
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(high, nullptr);
    world.Log().Clear();

    world.Step(0.1);
    const std::vector<std::string> step1 = Callbacks(world.Log());
    const std::size_t lastPost = IndexOf(step1, "Last:clbkPostStep");
    ASSERT_LT(lastPost, step1.size());
    // The deleted vessel's exit and the new vessel's set-up come after the
    // last post-step callback of the step, and the new vessel is not stepped
    // in the step that made it.
    EXPECT_GT(IndexOf(step1, "High:ovcExit"), lastPost);
    EXPECT_LT(IndexOf(step1, "High:ovcExit"), step1.size());
    EXPECT_GT(IndexOf(step1, "cover:ovcInit"), lastPost);
    const std::vector<std::string> coverSetUp(step1.begin() + static_cast<long>(IndexOf(step1, "cover:ovcInit")),
                                              step1.end());
    EXPECT_EQ(std::count(coverSetUp.begin(), coverSetUp.end(), "cover:clbkSetClassCaps"), 1);
    EXPECT_EQ(std::count(step1.begin(), step1.end(), "cover:clbkPreStep"), 0);
    EXPECT_EQ(std::string(world.DebugString()), "spawned yes, found during the step: no");

    EXPECT_FALSE(world.IsLiveVessel(high));
    EXPECT_EQ(world.Calls().oapiGetVesselByName("High"), nullptr);
    const OBJHANDLE cover = world.Calls().oapiGetVesselByName("cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(world.Record(cover).className, "baylid");
    // The cover starts where its maker was.
    const vhost::Vec3 d = world.Record(cover).RelPos() - world.Record(maker).RelPos();
    EXPECT_LT(vhost::phys::Norm(d), 1000.0);

    // The run's events: the deletion and the creation, at the step's time,
    // with the vessel that asked for the creation.
    const vhost::RunEvents& events = world.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].vessel, "cover");
    EXPECT_EQ(events[0].what, "created by Maker (class baylid)");
    EXPECT_DOUBLE_EQ(events[0].simt_s, 0.1);
    EXPECT_EQ(events[1].vessel, "High");
    EXPECT_EQ(events[1].what, "deleted");
    EXPECT_DOUBLE_EQ(events[1].simt_s, 0.1);

    world.Log().Clear();
    world.Step(0.1);
    const std::vector<std::string> step2 = Callbacks(world.Log());
    EXPECT_EQ(std::count(step2.begin(), step2.end(), "cover:clbkPostStep"), 1);
    EXPECT_EQ(std::count(step2.begin(), step2.end(), "High:clbkPostStep"), 0);
}

}  // namespace
}  // namespace integration
