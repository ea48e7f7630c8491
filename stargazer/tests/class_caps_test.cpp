// class_caps_test.cpp - the spacecraft's one-time configuration on the real
// module: the whole call sequence of clbkSetClassCaps against the expected
// table, what the host holds afterwards, and the brush's release.
#include <sstream>

#include "stargazer_fixture.h"
#include "world/module_library.h"

namespace stargazer_test {
namespace {

// Every host call of clbkSetClassCaps for a new spacecraft, in order.
const char* const kClassCapsCalls = R"(
SetSize(2)
SetClipRadius(2)
SetEmptyMass(19)
SetPMI((1, 1, 1))
SetCrossSections((2.17, 2.17, 0.32))
SetRotDrag((0, 0, 0))
SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))
SetSurfaceFrictionCoeff(0.07, 0.3)
SetCW(0.09, 0.09, 2, 1.4)
EnableTransponder(true)
InitNavRadios(4)
SetCameraOffset((0, 0, 1.096))
SetVisibilityLimit(0, 0.0002)
SetAlbedoRGB((1, 1, 1))
SetGravityGradientDamping(0)
SetWingAspect(0)
SetWingEffectiveness(0)
SetMaxWheelbrakeForce(200000)
SetBankMomentScale(0)
SetPitchMomentScale(0)
CreateAttachment(false, (0, 0, 0.896), (0, 0, 1), (0, 1, 0), "", false)
CreateAttachment(true, (3.492, 0.641, 73.48), (0, 1, 0), (-1, 0, 0), "XS", false)
CreatePropellantResource(121.7, -1, 1)
CreateThruster((0, 0, 0), (0, 0, 1), 640, ph0, 1830, 0, 101400)
CreateThruster((0.1, 0.337, -0.02), (-1, 0, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0, 0.337, 0.08), (0, 0, -1), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.1, 0.337, -0.02), (1, 0, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0, 0.337, -0.12), (0, 0, 1), 18, ph0, 36000, 0, 101400)
CreateThruster((0.337, -0.1, -0.02), (0, 1, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0.337, 0, 0.08), (0, 0, -1), 18, ph0, 36000, 0, 101400)
CreateThruster((0.337, 0.1, -0.02), (0, -1, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0.337, 0, -0.12), (0, 0, 1), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.1, -0.337, -0.02), (1, 0, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0, -0.337, 0.08), (0, 0, -1), 18, ph0, 36000, 0, 101400)
CreateThruster((0.1, -0.337, -0.02), (-1, 0, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((0, -0.337, -0.12), (0, 0, 1), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.337, 0.1, -0.02), (0, -1, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.337, 0, -0.12), (0, 0, 1), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.337, -0.1, -0.02), (0, 1, 0), 18, ph0, 36000, 0, 101400)
CreateThruster((-0.337, 0, 0.08), (0, 0, -1), 18, ph0, 36000, 0, 101400)
CreateThruster((0, 0, 0), (1, 0, 0), 360, ph0, 36000, 0, 101400)
CreateThruster((0, 0, 0), (-1, 0, 0), 360, ph0, 36000, 0, 101400)
CreateThruster((0, 0, 0), (0, 1, 0), 360, ph0, 36000, 0, 101400)
CreateThruster((0, 0, 0), (0, -1, 0), 360, ph0, 36000, 0, 101400)
AddExhaust(th1, 0.3, 0.02, (0.1, 0.337, -0.02), (1, 0, 0), null)
AddExhaust(th2, 0.3, 0.02, (0, 0.337, 0.08), (0, 0, 1), null)
AddExhaust(th3, 0.3, 0.02, (-0.1, 0.337, -0.02), (-1, 0, 0), null)
AddExhaust(th4, 0.3, 0.02, (0, 0.337, -0.12), (0, 0, -1), null)
AddExhaust(th5, 0.3, 0.02, (0.337, -0.1, -0.02), (0, -1, 0), null)
AddExhaust(th6, 0.3, 0.02, (0.337, 0, 0.08), (0, 0, 1), null)
AddExhaust(th7, 0.3, 0.02, (0.337, 0.1, -0.02), (0, 1, 0), null)
AddExhaust(th8, 0.3, 0.02, (0.337, 0, -0.12), (0, 0, -1), null)
AddExhaust(th9, 0.3, 0.02, (-0.1, -0.337, -0.02), (-1, 0, 0), null)
AddExhaust(th10, 0.3, 0.02, (0, -0.337, 0.08), (0, 0, 1), null)
AddExhaust(th11, 0.3, 0.02, (0.1, -0.337, -0.02), (1, 0, 0), null)
AddExhaust(th12, 0.3, 0.02, (0, -0.337, -0.12), (0, 0, -1), null)
AddExhaust(th13, 0.3, 0.02, (-0.337, 0.1, -0.02), (0, 1, 0), null)
AddExhaust(th14, 0.3, 0.02, (-0.337, 0, -0.12), (0, 0, -1), null)
AddExhaust(th15, 0.3, 0.02, (-0.337, -0.1, -0.02), (0, -1, 0), null)
AddExhaust(th16, 0.3, 0.02, (-0.337, 0, 0.08), (0, 0, 1), null)
AddExhaust(th17, 0.3, 0.02, (-0.1, 0.337, -0.02), (-1, 0, 0), null)
AddExhaust(th17, 0.3, 0.02, (-0.1, -0.337, -0.02), (-1, 0, 0), null)
AddExhaust(th18, 0.3, 0.02, (0.1, 0.337, -0.02), (1, 0, 0), null)
AddExhaust(th18, 0.3, 0.02, (0.1, -0.337, -0.02), (1, 0, 0), null)
AddExhaust(th19, 0.3, 0.02, (0.337, -0.1, -0.02), (0, -1, 0), null)
AddExhaust(th19, 0.3, 0.02, (-0.337, -0.1, -0.02), (0, -1, 0), null)
AddExhaust(th20, 0.3, 0.02, (0.337, 0.1, -0.02), (0, 1, 0), null)
AddExhaust(th20, 0.3, 0.02, (-0.337, 0.1, -0.02), (0, 1, 0), null)
CreateThrusterGroup([th0], 1, 0)
AddExhaust(th0, 2, 0.25, (0, 0, -1.3), (0, 0, -1), null)
CreateThrusterGroup([th1, th5, th9, th13], 4, 7)
CreateThrusterGroup([th3, th7, th11, th15], 4, 8)
CreateThrusterGroup([th4, th10], 2, 4)
CreateThrusterGroup([th2, th12], 2, 3)
CreateThrusterGroup([th8, th16], 2, 5)
CreateThrusterGroup([th6, th14], 2, 6)
CreateThrusterGroup([th18, th18], 2, 10)
CreateThrusterGroup([th17, th17], 2, 9)
CreateThrusterGroup([th20, th20], 2, 12)
CreateThrusterGroup([th19, th19], 2, 11)
CreateThrusterGroup([th2, th6, th10, th16], 4, 14)
CreateThrusterGroup([th4, th8, th12, th14], 4, 13)
oapiLoadMeshGlobal("RZ7\orbiter")
AddMesh(mesh("RZ7\orbiter"), null)
SetMeshVisibilityMode(0, 1)
oapiLoadMeshGlobal("RZ7\capsule2wchute")
AddMesh(mesh("RZ7\capsule2wchute"), (0, 0, 0.896))
oapiLoadMeshGlobal("RZ7\adaptor")
AddMesh(mesh("RZ7\adaptor"), (0, 0, 1.7319))
oapiLoadMeshGlobal("RZ7\baylid")
AddMesh(mesh("RZ7\baylid"), (0, 0, 2.1552))
oapiLoadMeshGlobal("RZ7\tscope")
AddMesh(mesh("RZ7\tscope"), (0, 0, 2.1961))
oapiLoadMeshGlobal("RZ7\mirino")
AddMesh(mesh("RZ7\mirino"), (0, 0, 2.234))
SetMeshVisibilityMode(5, 0)
CreateAnimation(0)
CreateAnimation(0)
CreateAnimation(0)
CreateAnimation(0)
CreateAnimation(0)
AddAnimationComponent(0, 0, 0.5, rotate(0, [51], (0.296, 0, 0.9), (0, 1, 0), 1.57), null)
AddAnimationComponent(0, 0.2, 1, rotate(0, [44], (0.315, 0, 1.497), (0, -1, 0), 3.142), ac0)
AddAnimationComponent(0, 0.2, 1, rotate(0, [48], (0.307, 0, 1.222), (0, -1, 0), 0), ac1)
AddAnimationComponent(0, 0.2, 1, rotate(0, [50], (0.307, 0, 1.222), (0, -1, 0), 0), ac1)
AddAnimationComponent(0, 0.2, 1, rotate(0, [21], (0.307, 0, 1.222), (0, -1, 0), 0), ac1)
AddAnimationComponent(0, 0.2, 1, rotate(0, [52], (0.319, 0, 1.499), (0, -1, 0), 0), ac1)
AddAnimationComponent(1, 0, 1, rotate(0, [40], (-0.282, 0, 0.904), (0, -1, 0), 1.57), null)
AddAnimationComponent(1, 0.2, 1, rotate(0, [4], (-0.305, 0, 0.921), (0, 1, 0), 0), ac6)
AddAnimationComponent(1, 0.2, 1, rotate(0, [5], (-0.313, 0, 1.589), (0, 1, 0), 3.142), ac6)
AddAnimationComponent(2, 0, 1, scale(0, [22], (0, 0, 0.478), (1, 1, 0.1)), null)
AddAnimationComponent(3, 0, 1, rotate(0, [40], (-0.308, 0, 0.902), (1, 0, 0), 1.57), null)
AddAnimationComponent(3, 0, 1, rotate(0, [4], (-0.308, 0, 0.902), (1, 0, 0), 0), ac10)
AddAnimationComponent(3, 0, 1, rotate(0, [5], (-0.308, 0, 0.902), (1, 0, 0), 0), ac10)
AddAnimationComponent(4, 0, 1, rotate(0, [40], (-0.308, 0, 0.902), (-1, 0, 0), 1.57), null)
AddAnimationComponent(3, 0, 1, rotate(0, [4], (-0.308, 0, 0.902), (-1, 0, 0), 0), ac13)
AddAnimationComponent(3, 0, 1, rotate(0, [5], (-0.308, 0, 0.902), (-1, 0, 0), 0), ac13)
CreateAnimation(0)
AddAnimationComponent(5, 0, 1, rotate(0, [40, 4, 5], (-0.308, 0, 0.902), (-1, 0, 0), 6.28319), null)
CreateAnimation(0)
AddAnimationComponent(6, 0, 1, rotate(0, [0, 1, 53], (-0.075, -0.578, 0.563), (-1, 0, 0), 1.5708), null)
oapiOpenFile("Quarn\launchtime.ini", 0, 1)
oapiReadItem_float(file, "Launch MJD")
oapiCloseFile(file, 0)
SetFuelMass(121.7)
oapiCreateBrush(65280)
)";

// Splits a table into its lines, in order, and drops the empty ones. The raw string opens with a
// newline, so without that rule the expected list would start with an empty entry and no longer
// line up with the calls. Lines aren't trimmed: a stray blank in a table row becomes part of the
// expected text.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline takes the newline off each line and ends the loop at the end of the text, so the
    // newline before the closing bracket adds no entry.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

using StargazerClassCapsTest = StargazerFixture;

// The table fixes the order as well as the arguments, since handles appear by their creation
// number: a thruster inserted before th5 renames every later one in the exhaust and group rows. In
// a raw string backslashes stand as they are, so mesh names have one, and a row must not contain a
// closing bracket followed directly by a quote, which would end the literal.
TEST_F(StargazerClassCapsTest, SetsUpTheSpacecraftCallForCall)
{
    // No scenario lines are loaded, so the battery, tracking and stage values are still the
    // out-of-range ones of a new instance. The validation then counts three resets and takes the
    // fresh-launch path, which gives the table its rows for the launch-time file and SetFuelMass
    // near the end.
    Create();
    ExpectCalls(CallsInside("SG", "clbkSetClassCaps"), Lines(kClassCapsCalls));
}

// Checks the result of the set-up as the host's record holds it, where the call table checks only
// what was asked for. Thrusters, meshes and groups are found by index, so their creation order
// matters here too.
TEST_F(StargazerClassCapsTest, HostHoldsThePartsAfterCreation)
{
    OBJHANDLE h = Create();
    vhost::VesselRecord& r = W().Record(h);

    // One main engine (th0), sixteen small thrusters of 18 (th1 to th16) and four of 360 (th17 to
    // th20).
    EXPECT_EQ(r.thrusters.size(), 21u);
    // Fatal on a mismatch, because element 0 is read next.
    ASSERT_EQ(r.propellants.size(), 1u);
    EXPECT_DOUBLE_EQ(r.propellants[0].maxMass_kg, 121.7);
    // The tank is full: the fresh launch sets the fuel mass to the same 121.7 that the resource
    // was created with as its maximum.
    EXPECT_DOUBLE_EQ(r.propellants[0].mass_kg, 121.7);

    // Groups: type and member thruster indices.
    struct GroupRow {
        THGROUP_TYPE type;
        // Positions in the record's thruster list, the same numbers as in the table's th names.
        std::vector<std::size_t> members;
    };
    // Rows follow the order of the CreateThrusterGroup calls. A thruster may serve several groups:
    // th2 pitches up with th12, which pushes the opposite way on the other side, and moves the
    // craft back with th6, th10 and th16, which push the same way. The sideways and up/down groups
    // name one thruster twice, so {18, 18} is two members but one thruster, drawn with two
    // exhausts.
    const GroupRow groups[] = {
        {THGROUP_MAIN, {0}},
        {THGROUP_ATT_BANKLEFT, {1, 5, 9, 13}},
        {THGROUP_ATT_BANKRIGHT, {3, 7, 11, 15}},
        {THGROUP_ATT_PITCHDOWN, {4, 10}},
        {THGROUP_ATT_PITCHUP, {2, 12}},
        {THGROUP_ATT_YAWLEFT, {8, 16}},
        {THGROUP_ATT_YAWRIGHT, {6, 14}},
        {THGROUP_ATT_LEFT, {18, 18}},
        {THGROUP_ATT_RIGHT, {17, 17}},
        {THGROUP_ATT_DOWN, {20, 20}},
        {THGROUP_ATT_UP, {19, 19}},
        {THGROUP_ATT_BACK, {2, 6, 10, 16}},
        {THGROUP_ATT_FORWARD, {4, 8, 12, 14}},
    };
    // Must stop the test on a mismatch: the loop runs over the host's groups, and a fourteenth
    // would read past the end of the expected rows.
    ASSERT_EQ(r.groups.size(), 13u);
    for (std::size_t g = 0; g < r.groups.size(); ++g) {
        EXPECT_EQ(r.groups[g].type, groups[g].type) << "group " << g;
        // Fatal as well, since the member loop counts by the expected row and would index past a
        // shorter host list. Duplicates count, so {18, 18} needs two entries.
        ASSERT_EQ(r.groups[g].members.size(), groups[g].members.size()) << "group " << g;
        // The host's members are handles; each is resolved to its thruster and compared by address
        // with the one at the expected index.
        for (std::size_t m = 0; m < groups[g].members.size(); ++m)
            EXPECT_EQ(W().Objects().Thruster(r, r.groups[g].members[m]), &r.thrusters[groups[g].members[m]])
                << "group " << g << " member " << m;
    }

    // Attachments: one for children at the capsule, one to a parent "XS".
    ASSERT_TRUE(r.AttachmentOfKind(false, 0) && !r.AttachmentOfKind(false, 1));
    // Finding number 0 but no number 1 shows there is exactly one of the kind; the assertion also
    // guards the dereferences below.
    ASSERT_TRUE(r.AttachmentOfKind(true, 0) && !r.AttachmentOfKind(true, 1));
    EXPECT_EQ(r.AttachmentOfKind(false, 0)->id, "");
    EXPECT_EQ(r.AttachmentOfKind(true, 0)->id, "XS");

    // Meshes 0..5 in order; only the body mesh is set to external views, the
    // sight mesh is never shown.
    const char* const meshNames[] = {"RZ7\\orbiter", "RZ7\\capsule2wchute", "RZ7\\adaptor",
                                     "RZ7\\baylid",  "RZ7\\tscope",         "RZ7\\mirino"};
    ASSERT_EQ(r.meshes.size(), 6u);
    // The index is what other calls use: the animation components all name mesh 0 and the
    // visibility call names mesh 5, so a mesh added earlier in the order would shift both.
    for (std::size_t m = 0; m < 6; ++m) EXPECT_EQ(r.meshes[m].name, meshNames[m]) << "mesh " << m;
    EXPECT_EQ(r.meshes[5].visibility, MESHVIS_NEVER);

    // Five animations are created ahead of the sixteen table components, then one each for sun
    // tracking and CAM with a component of its own: 5 + 2 and 16 + 2.
    EXPECT_EQ(r.animations.size(), 7u);
    EXPECT_EQ(r.components.size(), 18u);
}

// The brush is created at the end of class set-up and released by the destructor, so each
// spacecraft gives back its own.
TEST_F(StargazerClassCapsTest, DestroyReleasesTheBrushOnce)
{
    OBJHANDLE h = Create();
    // Drops the calls made during creation, leaving only those of the destruction to be searched.
    Log().Clear();
    W().DestroyVessel(h);
    // The expected list has a single entry, so a second release fails as surely as a missing one.
    // 0x00ff00 is the 65280 passed to oapiCreateBrush in the call table.
    ExpectCalls(
        Log().Named("oapiReleaseBrush"),
        {vhost::test::ExpectedCall("oapiReleaseBrush", {vhost::Arg::Handle(vhost::Arg::Kind::Brush, 0x00ff00)})});
}

// Opens the module file directly, without creating a spacecraft; if that fails, the loader's error
// text is shown and the null library is not used.
TEST_F(StargazerClassCapsTest, ModuleDeclaresItsDate)
{
    std::string error;
    std::unique_ptr<vhost::ModuleLibrary> lib = vhost::ModuleLibrary::Open(W().FindModuleFile("Stargazer"), error);
    ASSERT_NE(lib, nullptr) << error;
    // Compares the characters, not the pointers. The two blanks matter: the text has the form of
    // __DATE__, which pads a one-digit day with a blank.
    EXPECT_STREQ(lib->moduleDate(), "Jan  7 2013");
}

}  // namespace
}  // namespace stargazer_test
