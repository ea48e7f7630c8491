// scenario_test.cpp - the host's own scenario lines: what is applied, what
// is kept aside, what is written, and that save, load, save is stable.
#include <cstdio>

#include "host_fixture.h"

namespace host_tests {
namespace {

using Lines = std::vector<std::string>;

class ScenarioTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Far from the origin, as a planet is: positions relative to it must
        // still round-trip to the last digit.
        earth = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24, {1.496e11, -2.5e9, 1e3}));
        world->AddBody("Moon", 1737400, 7.35e22, {1.4996e11, 0, 0});
    }

    OBJHANDLE earth = nullptr;
};

TEST_F(ScenarioTest, SaveLoadSaveGivesTheSameLines)
{
    // A line that is not the host's is kept and written after the host's.
    const Lines block = {"STATUS Orbiting Earth", "FOO bar baz",    "RPOS 6671000.123456 -12.5 1e-06",
                         "RVEL 1.5 7700.25 -3",   "AROT 10 -20 30", "VROT 0.5 0 -1",
                         "PRPLEVEL 0:0.5",        "THLEVEL 1:0.25"};
    OBJHANDLE p = world->LoadVessel("P", "Probe", block);
    ASSERT_NE(p, nullptr);
    const Lines expected = {"STATUS Orbiting Earth", "RPOS 6671000.123456 -12.5 1e-06",
                            "RVEL 1.5 7700.25 -3",   "AROT 10 -20 30",
                            "VROT 0.5 0 -1",         "PRPLEVEL 0:0.5",
                            "THLEVEL 1:0.25",        "FOO bar baz"};
    const Lines saved = world->SaveVessel(p);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(world->Record(p).unparsed, Lines{});
    EXPECT_EQ(world->Record(p).SurfaceRef(), earth);
    EXPECT_DOUBLE_EQ(world->Record(p).propellants[0].mass_kg, 50);

    OBJHANDLE q = world->LoadVessel("Q", "Probe", saved);
    EXPECT_EQ(world->SaveVessel(q), expected);

    // A landed vessel, lower-case keys: without a POS line it stands below
    // its position (on the Moon's prime meridian, x) and is saved by its
    // place; its +z axis, the body's +z there, points east (heading 90).
    OBJHANDLE l = world->LoadVessel("L", "Probe", {"status landed moon", "rpos 1737400 0 0"});
    const Lines landed = world->SaveVessel(l);
    EXPECT_EQ(landed, (Lines{"STATUS Landed Moon", "POS 0 0", "HEADING 90", "PRPLEVEL 0:1"}));
    EXPECT_EQ(world->SaveVessel(world->LoadVessel("L2", "Probe", landed)), landed);
    const Lines placed = {"STATUS Landed Moon", "POS -12.5 45.25", "HEADING 270", "PRPLEVEL 0:1"};
    EXPECT_EQ(world->SaveVessel(world->LoadVessel("L3", "Probe", placed)), placed);
    // A fresh vessel writes the four free-flight lines and its full tank.
    EXPECT_EQ(world->SaveVessel(world->CreateVessel("F", "Probe")),
              (Lines{"STATUS Orbiting", "RPOS 0 0 0", "RVEL 0 0 0", "AROT 0 0 0", "VROT 0 0 0", "PRPLEVEL 0:1"}));
}

TEST_F(ScenarioTest, MalformedLinesAreKeptAsideAndChangeNothing)
{
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"RPOS 1 2", "RPOS needs three numbers"},
        {"RPOS 1 2 3 4", "RPOS needs three numbers"},
        {"RPOS nan 0 0", "RPOS needs three numbers"},
        {"RPOS", "RPOS needs three numbers"},
        {"STATUS Orbiting Mars", "unknown body \"Mars\""},
        {"STATUS Flying Earth", "STATUS needs Orbiting or Landed, then the body"},
        {"PRPLEVEL 0:x", "PRPLEVEL needs index:level pairs"},
        {"PRPLEVEL", "PRPLEVEL needs index:level pairs"},
        {"THLEVEL 0", "THLEVEL needs index:level pairs"},
        {"THLEVEL 0:0.5:1", "THLEVEL needs index:level pairs"},
        {"ATTACHED 0:0,Nobody", "no vessel \"Nobody\" to attach to (a parent comes before its children)"},
        {"ATTACHED x", "ATTACHED needs parent-point:own-point,parent-name"},
        {"POS 10", "POS needs two numbers: longitude (east) and latitude, degrees"},
        {"POS 10 91", "POS latitude must lie in -90 ... 90"},
        {"HEADING north", "HEADING needs one number, degrees"},
        {"FUEL half", "FUEL needs one number, the level of every tank"},
        {"RPOSX 1 \x0c"
         "2 3",
         "a control character (\\x0c) in a line the host would keep as written"}};
    int n = 0;
    for (const Case& c : cases) {
        const char* line = c.line;
        const std::string name = "V" + std::to_string(n++);
        OBJHANDLE v = world->LoadVessel(name, "Probe", {line});
        ASSERT_NE(v, nullptr);
        const vhost::VesselRecord& r = world->Record(v);
        EXPECT_EQ(r.unparsed, Lines{line}) << line;
        EXPECT_EQ(r.unparsedWhy, Lines{c.why}) << line;
        EXPECT_EQ(r.RelPos().x, 0) << line;
        EXPECT_EQ(r.SurfaceRef(), nullptr) << line;
        EXPECT_EQ(r.propellants[0].mass_kg, 100) << line;
        EXPECT_EQ(r.thrusters[0].Level(), 0) << line;
    }
}

TEST_F(ScenarioTest, AttachmentsAreSavedFromTheChildAndRestored)
{
    OBJHANDLE mother = NewProbe("Mother");
    OBJHANDLE kid = world->LoadVessel("Kid", "Probe", {"ATTACHED 0:0,mother"});
    ATTACHMENTHANDLE motherPoint = world->Calls().GetAttachmentHandle(mother, false, 0);
    ATTACHMENTHANDLE kidPoint = world->Calls().GetAttachmentHandle(kid, true, 0);
    EXPECT_EQ(world->Calls().GetAttachmentStatus(mother, motherPoint), kid);
    EXPECT_EQ(world->Calls().GetAttachmentStatus(kid, kidPoint), mother);
    const Lines kidLines = world->SaveVessel(kid);
    EXPECT_EQ(kidLines.back(), "ATTACHED 0:0,Mother");
    for (const std::string& line : world->SaveVessel(mother)) EXPECT_EQ(line.rfind("ATTACHED", 0), std::string::npos);

    // A second parent is refused; releasing frees both ends and drops the line.
    OBJHANDLE other = NewProbe("Other");
    EXPECT_FALSE(world->Calls().AttachChild(other, kid, world->Calls().GetAttachmentHandle(other, false, 0), kidPoint));
    EXPECT_FALSE(
        world->Calls().AttachChild(mother, mother, motherPoint, world->Calls().GetAttachmentHandle(mother, true, 0)));
    EXPECT_TRUE(world->Calls().DetachChild(mother, motherPoint, 0));
    EXPECT_EQ(world->Calls().GetAttachmentStatus(kid, kidPoint), nullptr);
    EXPECT_NE(world->SaveVessel(kid).back().rfind("ATTACHED", 0), 0u);
    // Deleting the parent releases its children.
    EXPECT_TRUE(world->Calls().AttachChild(mother, kid, motherPoint, kidPoint));
    world->DestroyVessel(mother);
    EXPECT_EQ(world->Calls().GetAttachmentStatus(kid, kidPoint), nullptr);
}

TEST_F(ScenarioTest, StatusRecordCarriesTheStateIntoANewVessel)
{
    OBJHANDLE p = world->LoadVessel("P", "Probe",
                                    {"STATUS Orbiting Earth", "RPOS 7000000 1 2", "RVEL 3 7500 4", "AROT 5 6 7",
                                     "VROT 1 2 3", "PRPLEVEL 0:0.5", "THLEVEL 0:1"});
    VESSELSTATUS2 vs{};
    vs.version = 2;
    world->Calls().GetStatusEx(p, &vs);
    EXPECT_EQ(vs.rbody, earth);
    EXPECT_EQ(vs.rpos.x, 7000000);
    ASSERT_EQ(vs.nfuel, 1u);
    EXPECT_EQ(vs.fuel[0].level, 0.5);
    OBJHANDLE copy = world->Calls().oapiCreateVesselEx("Copy", "Probe", &vs);
    ASSERT_NE(copy, nullptr);
    // The same state, the orientation recovered from its rotation to the
    // last digits.
    Lines copied = world->SaveVessel(copy);
    Lines original = world->SaveVessel(p);
    ASSERT_EQ(copied.size(), original.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        if (copied[i].rfind("AROT ", 0) == 0) {
            double a[3], b[3];
            ASSERT_EQ(std::sscanf(copied[i].c_str(), "AROT %lf %lf %lf", &a[0], &a[1], &a[2]), 3);
            ASSERT_EQ(std::sscanf(original[i].c_str(), "AROT %lf %lf %lf", &b[0], &b[1], &b[2]), 3);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << copied[i];
        } else {
            EXPECT_EQ(copied[i], original[i]);
        }
    }

    // Another version is left untouched.
    VESSELSTATUS2 other{};
    other.version = 1;
    world->Calls().GetStatusEx(p, &other);
    EXPECT_EQ(other.rbody, nullptr);
    EXPECT_EQ(other.rpos.x, 0);
}

}  // namespace
}  // namespace host_tests
