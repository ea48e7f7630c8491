// Once the vessels exist, a step allocates nothing: neither the World nor
// the add-on's modules.  The program's allocation functions are replaced
// here by counting ones (allocation_counter.h).
#include "integration_fixture.h"
#include "output/mission_events.h"
#include "physics/tests/allocation_counter.h"
#include "scenario/key_script.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace integration {
namespace {

TEST_F(IntegrationTest, StepsAllocateNothingOnceTheVesselsExist)
{
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ReadScenarioFile((Root() / "Scenarios" / "Mission.scn").string()));
    ASSERT_EQ(world.Vessels().size(), 7u);
    // The first steps may size scratch lists; the fairing halves leave
    // their band (and the World notes it) at 20 s.
    for (int i = 0; i < 300; ++i) world.Step(0.1);

    const long before = allocation_counter::Count();
    ASSERT_GT(before, 0);  // the counting functions are the ones in use
    for (int i = 0; i < 500; ++i) world.Step(0.1);
    EXPECT_EQ(allocation_counter::Count() - before, 0);
}

TEST_F(IntegrationTest, AttachmentCallsAllocateNothing)
{
    // In every step the spacecraft is attached by its point "XS" to the
    // station's "pad" and released again, and every point of every vessel
    // is looked up; the calls go through the call log's recorder (with its
    // recording off, as in a run without --calls).
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ReadScenarioFile((Root() / "Scenarios" / "Mission.scn").string()));
    vhost::Host& calls = world.Calls();
    const OBJHANDLE craft = calls.oapiGetVesselByName("Stargazer");
    const OBJHANDLE station = calls.oapiGetVesselByName("Outpost");
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(station, nullptr);
    for (int i = 0; i < 300; ++i) world.Step(0.1);  // past the fairing halves' end at 20 s
    const std::vector<OBJHANDLE> vessels = world.Vessels();
    long found = 0;
    auto cycle = [&]() {
        ASSERT_TRUE(calls.AttachChild(station, craft, calls.GetAttachmentHandle(station, false, 0),
                                      calls.GetAttachmentHandle(craft, true, 0)));
        world.Step(0.1);
        ASSERT_TRUE(calls.DetachChild(craft, calls.GetAttachmentHandle(craft, true, 0), 0.5));
        for (OBJHANDLE v : vessels) {
            for (const bool toparent : {false, true}) {
                for (DWORD i = 0; i < calls.AttachmentCount(v, toparent) + 1; ++i)
                    found += calls.GetAttachmentHandle(v, toparent, i) ? 1 : 0;
            }
        }
    };
    for (int i = 0; i < 20; ++i) cycle();

    const long before = allocation_counter::Count();
    for (int i = 0; i < 500; ++i) cycle();
    EXPECT_EQ(allocation_counter::Count() - before, 0);
    EXPECT_EQ(found, 520 * 3);  // the spacecraft's two points and the station's one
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

TEST_F(IntegrationTest, TheMissionsEventsAreNotedInTheStepsWithoutAllocating)
{
    // The mission with its keys, and a messenger sending the station a
    // transfer message in every step (each a transfer begun and completed:
    // two records a step); the report page's recorder notes keys, shadows,
    // the station's view and the messages as the program does.
    std::string text = ReadText(Root() / "Scenarios" / "Mission.scn");
    text.insert(text.find("END_SHIPS"),
                "CourierOfTheTelescopeData:Messenger\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n"
                "  RVEL 0 0 7672.6\nEND\n");
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    const OBJHANDLE focus = vhost::LoadScenario(world, vhost::ParseScenario(text, "Mission.scn"));
    vhost::KeyPlayer keys(vhost::ReadKeyScript((Root() / "Scenarios" / "Mission.keys").string()));
    vhost::MissionEventRecorder events;
    long messages = 0;
    world.SetMessageHook([&](const vhost::World::GenericMessage& m) {
        events.NoteMessage(m.simt_s, m.sender, m.receiver, m.msgid, m.prm);
        ++messages;
    });
    events.Start(world);
    auto frame = [&]() {
        keys.Frame(world, focus, world.SimTime());
        events.NoteKeys(keys.Delivered(), focus, world.SimTime());
        world.Step(0.1);
        events.NoteStep(world);
    };
    // Past the fairing halves' end at 20 s (the live vessels change).
    for (int i = 0; i < 300; ++i) frame();

    const long before = allocation_counter::Count();
    for (int i = 0; i < 500; ++i) frame();  // 30 ... 80 s: sun tracking switched on at 40 s
    EXPECT_EQ(allocation_counter::Count() - before, 0);
    EXPECT_EQ(messages, 800);
    EXPECT_EQ(keys.Delivered(), 3u);
    EXPECT_EQ(events.LeftOut(), 0u);
}

}  // namespace
}  // namespace integration
