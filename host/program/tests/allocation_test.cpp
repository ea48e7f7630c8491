// Once the vessels exist, a step allocates nothing: neither the World nor
// the add-on's modules.  The program's allocation functions are replaced
// here by counting ones (allocation_counter.h).
#include "integration_fixture.h"
#include "physics/tests/allocation_counter.h"
#include "scenario_file.h"
#include "world.h"

namespace integration {
namespace {

TEST_F(IntegrationTest, StepsAllocateNothingOnceTheVesselsExist)
{
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ReadScenarioFile((Root() / "Scenarios" / "Mission.scn").string()));
    ASSERT_EQ(world.Vessels().size(), 7u);
    for (int i = 0; i < 20; ++i) world.Step(0.1);  // the first steps may size scratch lists

    const long before = allocation_counter::Count();
    ASSERT_GT(before, 0);  // the counting functions are the ones in use
    for (int i = 0; i < 500; ++i) world.Step(0.1);
    EXPECT_EQ(allocation_counter::Count() - before, 0);
}

TEST_F(IntegrationTest, MessagesBetweenVesselsAllocateNothingOnTheirWayToTheHook)
{
    // The messenger calls the station's message callback in every step; the
    // frame's report reaches the World and its message hook.  The sender's
    // name is too long for a string kept without an allocation.
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ParseScenario("BEGIN_SHIPS\n"
                                                    "CourierOfTheTelescopeData:Messenger\n  STATUS Orbiting Earth\n"
                                                    "  RPOS 6771010 0 0\n  RVEL 0 0 7672.6\nEND\n"
                                                    "Outpost:Outpost\n  STATUS Landed Earth\n  POS 0 0\nEND\n"
                                                    "END_SHIPS\n",
                                                    "meeting.scn"));
    long messages = 0;
    world.SetMessageHook([&messages](const vhost::World::GenericMessage& m) { messages += m.msgid == 18 ? 1 : 0; });
    for (int i = 0; i < 20; ++i) world.Step(0.1);

    const long before = allocation_counter::Count();
    for (int i = 0; i < 500; ++i) world.Step(0.1);
    EXPECT_EQ(allocation_counter::Count() - before, 0);
    EXPECT_EQ(messages, 520);
}

}  // namespace
}  // namespace integration
