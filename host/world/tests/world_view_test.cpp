// world_view_test.cpp - the program's view of the World's vessels: who they
// are, how they fly, what their loading left untaken.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace host_tests {
namespace {

TEST_F(HostTest, TheViewNamesTheVesselsAndFindsThemWithoutRegardToCase)
{
    const std::uint64_t empty = world->View().VesselsVersion();
    OBJHANDLE probe = NewProbe("Courier");
    OBJHANDLE plain = world->CreateVessel("Rock", "plain");
    const vhost::WorldView view = world->View();
    EXPECT_NE(view.VesselsVersion(), empty);
    EXPECT_EQ(view.Name(probe), "Courier");
    EXPECT_EQ(view.ClassName(plain), "plain");  // as the scenario gave it
    EXPECT_EQ(view.VesselNamed("cOURIER"), probe);
    EXPECT_EQ(view.VesselNamed("Nobody"), nullptr);

    // A step changes no vessel's life; a vessel going does, and is no
    // longer found, but still named.
    const std::uint64_t two = view.VesselsVersion();
    world->Step(0.1);
    EXPECT_EQ(view.VesselsVersion(), two);
    world->DestroyVessel(plain);
    EXPECT_NE(view.VesselsVersion(), two);
    EXPECT_EQ(view.VesselNamed("Rock"), nullptr);
    EXPECT_EQ(view.Name(plain), "Rock");
    EXPECT_THROW(view.Name(nullptr), std::invalid_argument);
}

TEST_F(HostTest, TheViewSeesTheDisplayModeTheParentAndTheUntakenLines)
{
    OBJHANDLE parent = NewProbe("Parent");
    OBJHANDLE child = NewProbe("Child");
    Hooks().postStep = [child](Probe& p) {
        if (p.GetHandle() == child) oapiSetHUDMode(HUD_SURFACE);
    };
    world->Step(0.1);
    const vhost::WorldView view = world->View();
    EXPECT_EQ(view.HudMode(parent), HUD_ORBIT);
    EXPECT_EQ(view.HudMode(child), HUD_SURFACE);

    EXPECT_EQ(view.Parent(child), nullptr);
    const ATTACHMENTHANDLE point = world->Calls().GetAttachmentHandle(parent, false, 0);
    ASSERT_TRUE(world->Calls().AttachChild(parent, child, point, world->Calls().GetAttachmentHandle(child, true, 0)));
    EXPECT_EQ(view.Parent(child), parent);
    EXPECT_EQ(view.Parent(parent), nullptr);
    ASSERT_TRUE(world->Calls().DetachChild(parent, point, 0));
    EXPECT_EQ(view.Parent(child), nullptr);

    // A vessel of the default callbacks leaves every line to the host, which
    // keeps a line it does not know and refuses a bad one of its own.
    OBJHANDLE loaded = world->LoadVessel("Loaded", "Old", {"WHEELS 6", "RPOS 1 2 3", "AROT 1 2"});
    ASSERT_NE(loaded, nullptr) << world->LastError();
    const std::vector<vhost::UntakenLine> untaken = view.UntakenLines(loaded);
    ASSERT_EQ(untaken.size(), 1u);
    EXPECT_EQ(untaken[0].text, "AROT 1 2");
    EXPECT_EQ(untaken[0].why, "AROT needs three numbers");
    const std::vector<vhost::KeptLine> kept = view.KeptLines(loaded);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text, "WHEELS 6");
    EXPECT_TRUE(kept[0].unknown);
    EXPECT_TRUE(view.UntakenLines(parent).empty());
    EXPECT_TRUE(view.KeptLines(parent).empty());
}

TEST_F(HostTest, TheViewsFlightIsRelativeToTheReferenceBody)
{
    world->EnableSolarSystem();
    Hooks().classCaps = [](Probe& p) {
        p.CreatePropellantResource(20, 5);
        p.SetEmptyMass(250);
    };
    OBJHANDLE craft =
        world->LoadVessel("Craft", "Probe", {"STATUS Orbiting Earth", "RPOS 6516010 0 0", "RVEL 0 0 7821.283295"});
    OBJHANDLE station =
        world->LoadVessel("Station", "Probe", {"STATUS Landed Earth", "POS -80.604 28.608", "HEADING 90"});
    ASSERT_NE(craft, nullptr) << world->LastError();
    ASSERT_NE(station, nullptr) << world->LastError();
    const vhost::WorldView view = world->View();

    const vhost::VesselFlight free = view.Flight(craft);
    EXPECT_EQ(free.body, "Earth");
    EXPECT_FALSE(free.landed);
    // To the global frame's precision (Earth is some 1.5e11 m from the Sun).
    EXPECT_NEAR(free.pos_m.x, 6516010, 1e-4);
    EXPECT_NEAR(free.pos_m.y, 0, 1e-4);
    EXPECT_NEAR(free.vel_m_s.z, 7821.283295, 1e-9);
    EXPECT_NEAR(free.altitude_m, 6516010.0 - 6371010.0, 1e-4);
    EXPECT_DOUBLE_EQ(free.emptyMass_kg, 250);
    EXPECT_DOUBLE_EQ(free.propellant_kg, 105);  // the full tank of 100 kg and 5 kg of 20

    // Standing on the ground it turns with Earth, and moves nothing over it.
    const vhost::VesselFlight landed = view.Flight(station);
    EXPECT_EQ(landed.body, "Earth");
    EXPECT_TRUE(landed.landed);
    EXPECT_NEAR(vhost::phys::Norm(landed.pos_m), 6371010, 1.0);
    EXPECT_GT(vhost::phys::Norm(landed.vel_m_s), 400);
    EXPECT_NEAR(landed.groundSpeed_m_s, 0, 1e-6);

    // The altitude is GetAltitude's answer.
    world->SetAltitude(craft, 123);
    EXPECT_EQ(view.Flight(craft).altitude_m, 123);
}

TEST_F(HostTest, AVesselIsInShadowInsideTheCylinderBehindEarthOrTheMoon)
{
    // The Sun on -x far away; Earth (radius 6371 km) at the origin; the
    // Moon (1737 km) 384000 km along +y.
    OBJHANDLE v = world->CreateVessel("Point", "Plain");
    EXPECT_TRUE(world->View().Flight(v).sunlit);  // no Sun: no shadow
    world->AddBody("Sun", 6.96e8, 2e30, {-1.5e11, 0, 0});
    world->AddBody("Earth", 6.371e6, 6e24, {0, 0, 0});
    world->AddBody("Moon", 1.737e6, 7.3e22, {0, 3.84e8, 0});
    struct Case {
        vhost::Vec3 pos_m;
        bool sunlit;
    };
    const Case cases[] = {
        {{-6.8e6, 0, 0}, true},         // between Earth and the Sun
        {{6.8e6, 0, 0}, false},         // right behind Earth
        {{6.8e6, 6.36e6, 0}, false},    // behind, just inside the radius
        {{6.8e6, 0, 6.38e6}, true},     // behind, just outside
        {{0, 6.8e6, 0}, true},          // beside Earth
        {{2e6, 3.84e8, 1.0e6}, false},  // behind the Moon
        {{2e6, 3.84e8, 1.8e6}, true},   // beside it
        {{-2e6, 3.84e8, 0}, true},      // before it
    };
    for (const Case& c : cases) {
        world->SetPosition(v, c.pos_m);
        EXPECT_EQ(world->View().Flight(v).sunlit, c.sunlit) << c.pos_m.x << " " << c.pos_m.y << " " << c.pos_m.z;
    }
}

}  // namespace
}  // namespace host_tests
