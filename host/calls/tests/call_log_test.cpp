// call_log_test.cpp - the argument texts of the call log, and the library
// date conversion.
#include <iterator>
#include <vector>

#include <gtest/gtest-spi.h>

#include "host_fixture.h"

namespace host_tests {
namespace {

// Makes one call of many kinds inside the class set-up of a Probe, then compares the log with
// literal texts and the vessel record with the same arguments. The order of the calls in the hook
// is the order of the expected list, so a call added to one needs its line at the same place in
// the other.
TEST_F(HostTest, CallTextsFollowTheFixedFormats)
{
    static const UINT kGroups1[] = {51};
    static const UINT kGroups3[] = {3, 20, 21};
    // The transforms and their group arrays are static because the record keeps the transform's
    // address, as the check against &rotate shows, and so they have to outlive the hook that
    // passes them.
    static MGROUP_ROTATE rotate(0, kGroups1, 1, _V(0.296, 0, 0.9), _V(0, 1, 0), 1.57f);
    static MGROUP_TRANSLATE translate(0, kGroups3, 3, _V(0, -3.3, 0));
    static MGROUP_SCALE scale(0, kGroups1, 1, _V(30.64, -5.15, 13.24), _V(1, 0.16, 1));
    // Created before the hook is installed, so ShroudA's own set-up does not run the calls below.
    OBJHANDLE target = NewProbe("ShroudA");
    Hooks().classCaps = [&](Probe& p) {
        // A local passed by address: the log shows its value, (0, 0, 0.896), while the AddMesh
        // call without an offset shows null.
        const VECTOR3 ofs = _V(0, 0, 0.896);
        p.SetTouchdownPoints(_V(0, 0, 1), _V(-1, 0, -1), _V(1, 0, -1));
        p.SetVisibilityLimit(0, 0.002);
        p.EnableTransponder(true);
        // Logged as th2 because the Probe's own set-up has already made two thrusters. The text
        // ends in 0 and 101400, the default arguments that this call leaves out.
        THRUSTER_HANDLE th = p.CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 640, p.tank, 1830);
        // The same handle twice on purpose: the list is kept as given, duplicates included, so the
        // group ends up with two members.
        THRUSTER_HANDLE pair[2] = {th, th};
        p.CreateThrusterGroup(pair, 2, THGROUP_ATT_RIGHT);
        SURFHANDLE tex = oapiRegisterExhaustTexture("Exhaust2");
        // The negative zero keeps its sign in the text, as (1, -0, 0).
        p.AddExhaust(th, 0.3, 0.02, _V(0.1, 0.337, -0.02), _V(1, -0.0, 0), nullptr);
        p.AddExhaust(th, 2, 0.02, tex);
        p.AddMesh(oapiLoadMeshGlobal("RZ7\\capsule2wchute"), &ofs);
        p.AddMesh(oapiLoadMeshGlobal("Quarn\\dropstage"));
        // Enumerators are logged as their numbers, here 0 for MESHVIS_NEVER; mesh 1 is the
        // dropstage, the second one added.
        p.SetMeshVisibilityMode(1, MESHVIS_NEVER);
        UINT anim = p.CreateAnimation(0.5);
        ANIMATIONCOMPONENT_HANDLE parent = p.AddAnimationComponent(anim, 0, 1, &rotate);
        // The parent is the handle returned by the first component, which the log names ac0; the
        // components without a parent show null.
        p.AddAnimationComponent(anim, 0.2, 0.8, &translate, parent);
        p.AddAnimationComponent(anim, 0, 1, &scale);
        // CreateAnimation ran once and gave index 0, so there is no animation 7. The call is still
        // logged, but no component is kept for it.
        p.AddAnimationComponent(7, 0, 1, &scale);
        p.SetAnimation(anim, 0.25);
        p.CreateAttachment(false, _V(0, 0, 1), _V(0, 0, 1), _V(0, 1, 0), "", false);
        // The colour argument is a plain number and prints in decimal, 65280, while the brush
        // handle prints the same colour in hex, 0x00ff00.
        oapiReleaseBrush(oapiCreateBrush(0x00FF00));
        // Asked for while the Probe is still in its set-up; the last check of this test sees the
        // vessel gone once creation has finished.
        oapiDeleteVessel(target, nullptr);
        oapiOpenFile("Quarn\\launchtime.ini", FILE_IN, CONFIG);
        // The angle is pi/2, 1.570796..., and the text rounds it to 1.5708.
        p.SetCameraDefaultDirection(_V(0.986, 0.1644, 0), 90 * 3.14159265358979323846 / 180);
        p.SetWheelbrakeLevel(1, 0, true);
        p.GetAttachmentStatus(nullptr);
    };
    OBJHANDLE p = world->CreateVessel("Stargazer", "Probe");
    ASSERT_NE(p, nullptr);
    const std::vector<std::string> expected = {
        "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
        "SetVisibilityLimit(0, 0.002)",
        "EnableTransponder(true)",
        "CreateThruster((0, 0, 0), (0, 0, 1), 640, ph0, 1830, 0, 101400)",
        "CreateThrusterGroup([th2, th2], 2, 9)",
        "oapiRegisterExhaustTexture(\"Exhaust2\")",
        "AddExhaust(th2, 0.3, 0.02, (0.1, 0.337, -0.02), (1, -0, 0), null)",
        "AddExhaust(th2, 2, 0.02, tex(\"Exhaust2\"))",
        "oapiLoadMeshGlobal(\"RZ7\\capsule2wchute\")",
        "AddMesh(mesh(\"RZ7\\capsule2wchute\"), (0, 0, 0.896))",
        "oapiLoadMeshGlobal(\"Quarn\\dropstage\")",
        "AddMesh(mesh(\"Quarn\\dropstage\"), null)",
        "SetMeshVisibilityMode(1, 0)",
        "CreateAnimation(0.5)",
        "AddAnimationComponent(0, 0, 1, rotate(0, [51], (0.296, 0, 0.9), (0, 1, 0), 1.57), null)",
        "AddAnimationComponent(0, 0.2, 0.8, translate(0, [3, 20, 21], (0, -3.3, 0)), ac0)",
        "AddAnimationComponent(0, 0, 1, scale(0, [51], (30.64, -5.15, 13.24), (1, 0.16, 1)), null)",
        "AddAnimationComponent(7, 0, 1, scale(0, [51], (30.64, -5.15, 13.24), (1, 0.16, 1)), null)",
        "SetAnimation(0, 0.25)",
        "CreateAttachment(false, (0, 0, 1), (0, 0, 1), (0, 1, 0), \"\", false)",
        "oapiCreateBrush(65280)",
        "oapiReleaseBrush(brush(0x00ff00))",
        "oapiDeleteVessel(obj(\"ShroudA\"), null)",
        "oapiOpenFile(\"Quarn\\launchtime.ini\", 0, 1)",
        "SetCameraDefaultDirection((0.986, 0.1644, 0), 1.5708)",
        "SetWheelbrakeLevel(1, 0, true)",
        "GetAttachmentStatus(null)",
    };
    const std::vector<vhost::Call> calls = world->Log().HostCalls("Stargazer");
    const std::size_t fixed = 6;  // the Probe's own set-up comes first
    // Guards the iterator below: begin() + 6 on a shorter vector would be undefined behaviour.
    ASSERT_GE(calls.size(), fixed);
    ExpectCalls({calls.begin() + fixed, calls.end()}, expected);

    // What was kept matches what was logged.
    const vhost::VesselRecord& r = world->Record(p);
    // An ASSERT, because the lines below index into components; a wrong size must stop the test
    // before that.
    ASSERT_EQ(r.components.size(), 3u);  // the one for animation 7 was refused
    EXPECT_EQ(r.components[0].transform, &rotate);
    // The angle was given as a float, so the stored double is the widened 1.57f and not 1.57; the
    // comparison therefore goes back to float.
    EXPECT_FLOAT_EQ(static_cast<float>(r.components[0].angle_rad), 1.57f);
    EXPECT_EQ(r.components[1].groups, (std::vector<UINT>{3, 20, 21}));
    EXPECT_EQ(r.animations[0].state, 0.25);
    EXPECT_EQ(r.groups[0].members.size(), 2u);
    EXPECT_EQ(r.meshes[1].visibility, MESHVIS_NEVER);
    EXPECT_EQ(r.meshes[0].name, "RZ7\\capsule2wchute");
    // The deletion asked for during the set-up happened after it.
    EXPECT_EQ(world->Calls().oapiGetVesselByName("ShroudA"), nullptr);
}

// Checks the logged arguments as typed values, where the previous test checks their texts. Nested
// calls are logged before the call that uses their result, so GetThrusterHandleByIndex comes ahead
// of SetThrusterLevel and CreateAnimation ahead of AddAnimationComponent.
TEST_F(HostTest, ArgumentsKeepTheirTypesAndValues)
{
    using vhost::Arg;
    using vhost::test::ExpectedCall;
    constexpr double kPi = 3.14159265358979323846;
    static const UINT kGroups[] = {4, 5};
    static MGROUP_ROTATE quarter(1, kGroups, 2, _V(0, 0, 0), _V(1, 0, 0), static_cast<float>(kPi / 2));
    // The lambda captures nothing, which works only because quarter is static and kPi is a
    // constant expression.
    Hooks().classCaps = [](Probe& p) {
        p.SetCameraDefaultDirection(_V(0, 0, 1), kPi / 2);
        p.SetThrusterLevel(p.GetThrusterHandleByIndex(1), 0.25);
        p.AddAnimationComponent(p.CreateAnimation(0), 0, 1, &quarter);
        oapiGetVesselInterface(p.GetHandle());
    };
    ASSERT_NE(world->CreateVessel("V", "Probe"), nullptr);
    const std::vector<vhost::Call> calls = world->Log().CallsInside("V", "clbkSetClassCaps");
    // Six calls of the Probe's own set-up plus the seven made by the hook, counting the nested
    // ones. The fixed indices below, from 6 to 12, depend on this total.
    ASSERT_EQ(calls.size(), 13u);
    const vhost::Call& tilt = calls[6];
    // The text cannot tell pi/2 from 1.5708; the value can.
    EXPECT_EQ(tilt.Text(), "SetCameraDefaultDirection((0, 0, 1), 1.5708)");
    // pi/2 and 1.5708 differ by about 3.7e-6: too much for the default comparison, but within the
    // 1e-5 given two lines down.
    EXPECT_TRUE(tilt.args[1].Matches(Arg::Number(kPi / 2)));
    EXPECT_FALSE(tilt.args[1].Matches(Arg::Number(1.5708)));
    EXPECT_TRUE(tilt.args[1].Matches(Arg::Number(1.5708), 1e-5));
    EXPECT_EQ(tilt.args[0], Arg::Vector(_V(0, 0, 1)));
    // Handles keep their kind and index or name; a float is widened.
    ExpectCalls({calls.begin() + 7, calls.end()},
                {ExpectedCall("GetThrusterHandleByIndex", {Arg::Integer(1)}),
                 ExpectedCall("SetThrusterLevel", {Arg::Handle(Arg::Kind::Thruster, 1), Arg::Number(0.25)}),
                 ExpectedCall("CreateAnimation", {Arg::Number(0)}),
                 ExpectedCall("AddAnimationComponent",
                              {Arg::Integer(0), Arg::Number(0), Arg::Number(1),
                               Arg::List({Arg::Integer(1), Arg::List({Arg::Integer(4), Arg::Integer(5)}),
                                          Arg::Vector(_V(0, 0, 0)), Arg::Vector(_V(1, 0, 0)),
                                          Arg::Number(static_cast<float>(kPi / 2))},
                                         "rotate"),
                               Arg::Null()}),
                 "GetHandle()", "oapiGetVesselInterface(obj(\"V\"))"});
    // Equality of handles covers index, kind and name: each of these three differs from the logged
    // argument in just one of them, the last only in the case of the letter.
    EXPECT_NE(calls[8].args[0], Arg::Handle(Arg::Kind::Thruster, 0));
    EXPECT_NE(calls[8].args[0], Arg::Handle(Arg::Kind::Propellant, 1));
    EXPECT_NE(calls[12].args[0], Arg::Named(Arg::Kind::Object, "v"));
}

TEST(ExpectedCalls, MatchByTextOrByValuesWithinTheirTolerance)
{
    using vhost::Arg;
    using vhost::test::ExpectedCall;
    // The added 1e-15 disappears in the text, which reads 0.2, but not in the value. So the text
    // form matches, the value form without a tolerance does not, and the one with 1e-12 does. Text
    // is compared literally, so 0.20 fails, and a tolerance does not make the integer 4 equal to
    // the number 4.
    const vhost::Call call{vhost::Call::HostCall, "V", "SetAnimation", {Arg::Integer(4), Arg::Number(0.2 + 1e-15)}};
    const struct {
        ExpectedCall expected;
        bool matches;
    } cases[] = {
        {ExpectedCall("SetAnimation(4, 0.2)"), true},
        {ExpectedCall("SetAnimation(4, 0.20)"), false},
        {ExpectedCall("SetAnimation", {Arg::Integer(4), Arg::Number(0.2)}), false},
        {ExpectedCall("SetAnimation", {Arg::Integer(4), Arg::Number(0.2)}, 1e-12), true},
        {ExpectedCall("SetAnimation", {Arg::Number(4), Arg::Number(0.2)}, 1e-12), false},
        {ExpectedCall("SetAnimation", {Arg::Integer(4)}, 1e-12), false},
        {ExpectedCall("GetAnimation", {Arg::Integer(4), Arg::Number(0.2)}, 1e-12), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected.Matches(call), c.matches) << c.expected.Describe();
}

// The gtest macros catch the failures that ExpectCalls reports and pass only if there is one of
// the right severity containing the given text. The calls are built inside the macro because the
// statement of EXPECT_FATAL_FAILURE cannot use local variables.
TEST(ExpectedCalls, TheCountComesFirstThenEachEntry)
{
    using vhost::Call;
    // Too few calls: a fatal failure, and no entry is compared.
    EXPECT_FATAL_FAILURE(ExpectCalls(std::vector<Call>{}, {"GetHandle()"}), "calls: {}");
    // The right count: each entry that differs is reported by its index.
    EXPECT_NONFATAL_FAILURE(ExpectCalls(std::vector<Call>{Call{Call::HostCall, "V", "GetHandle", {}},
                                                          Call{Call::HostCall, "V", "GetAltitude", {}}},
                                        {"GetHandle()", "GetDynPressure()"}),
                            "call 1: GetAltitude()");
}

// A VESSEL method is logged under the vessel it acts on, and an oapi function under the vessel
// whose callback is running. The hook runs for both probes, and A steps before B.
TEST_F(HostTest, HostCallsInsideCallbacksAreAttributedToTheRunningVessel)
{
    OBJHANDLE a = NewProbe("A");
    OBJHANDLE b = NewProbe("B");
    Hooks().postStep = [&](Probe& p) {
        // B returns here too, but its GetHandle call has been logged by then; this is why B's list
        // ends with GetHandle(), after the SetSize made from A's callback.
        if (p.GetHandle() != a) return;
        VESSEL* other = oapiGetVesselInterface(oapiGetVesselByName("B"));
        other->SetSize(4);  // acts on B, asked by A
        oapiGetTimeAcceleration();
    };
    world->Step(1);
    EXPECT_EQ(world->Log().Texts("A"),
              (std::vector<std::string>{"GetHandle()", "oapiGetVesselByName(\"B\")",
                                        "oapiGetVesselInterface(obj(\"B\"))", "oapiGetTimeAcceleration()"}));
    EXPECT_EQ(world->Log().Texts("B"), (std::vector<std::string>{"SetSize(4)", "GetHandle()"}));
    EXPECT_EQ(world->Record(b).size_m, 4);
    // Outside callbacks the oapi calls belong to nobody.
    world->Log().Clear();
    // Called from the test itself with no callback running, so the entry has an empty vessel name.
    world->Calls().oapiGetSimMJD();
    ASSERT_EQ(world->Log().size(), 1u);
    EXPECT_EQ(world->Log()[0].vessel, "");
    EXPECT_EQ(world->Log().Count("oapiGetSimMJD"), 1u);
}

// A valid date becomes year * 10000 + month * 100 + day, so Aug 30 2010 gives 20100830; whatever
// does not parse or does not exist in the calendar gives 0. The month name is case-sensitive, a
// one-digit day may be padded with a second space, and Feb 29 is accepted in the leap year 2012.
TEST_F(HostTest, DatesConvertToYearMonthDay)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"Aug 30 2010", 20100830},
        {"Jan  7 2013", 20130107},
        {"Feb 29 2012", 20120229},
        {"Dec 31 1999", 19991231},
        {"", 0},
        {"Aug 2010", 0},
        {"Foo 30 2010", 0},
        {"aug 30 2010", 0},
        {"Aug 32 2010", 0},
        {"Apr 31 2010", 0},
        {"Aug 0 2010", 0},
        {"Aug 30 10", 0},
        {"Aug 30 2010x", 0},
        {"Aug 300 2010", 0},
        {nullptr, 0},
    };
    // The null case needs its own label, since a null char pointer must not be streamed as text.
    for (const auto& c : cases) EXPECT_EQ(world->Calls().Date2Int(c.text), c.value) << (c.text ? c.text : "null");
    // Refused and null texts are logged as well, so the count equals the number of cases.
    EXPECT_EQ(world->Log().Count("Date2Int"), std::size(cases));
}

}  // namespace
}  // namespace host_tests
