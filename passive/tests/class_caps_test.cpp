// class_caps_test.cpp - each passive vessel's whole class set-up, call for
// call, as the host records it.
#include <string>
#include <vector>

#include "passive_fixture.h"

namespace passive_test {
namespace {

// Pins down the class set-up of six passive vessels as literal text. Each table pairs the class
// name given to the host with the calls expected while clbkSetClassCaps runs, and the tests create
// the vessel, pull that callback's calls out of the host log and compare them in order. The first
// nineteen entries of each table come from the shared passive body set-up, so a change there has
// to be repeated in all six tables. What follows them is the module's own part: mesh, tank,
// thruster, group or plumes.
struct ClassCapsCase {
    const char* className;
    std::vector<std::string> calls;
};

// Thirty calls: nineteen for the body, then tank, thruster, group, texture, four plumes and three
// for the mesh. The engine parts come before the mesh here, the reverse of the fairing halves, and
// the comparison depends on that order. Handles appear as readable names, so ph0 in CreateThruster
// ties the engine to the tank created just before it, and th0 in the group and plume calls is that
// same engine. The group list has length 1 because the module stores one thruster and raises the
// count from 0 to 1.
const ClassCapsCase kDropstage = {
    "Dropstage",
    {
        "SetSize(6)",
        "SetEmptyMass(92.478)",
        "SetPMI((1, 1, 1))",
        "SetCrossSections((3, 3, 1.8))",
        "SetRotDrag((0, 0, 0))",
        "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
        "SetSurfaceFrictionCoeff(0.07, 0.3)",
        "SetCW(0.09, 0.09, 2, 1.4)",
        "EnableTransponder(true)",
        "InitNavRadios(4)",
        "SetCameraOffset((0, 0, 0))",
        "SetVisibilityLimit(0, 0.002)",
        "SetAlbedoRGB((1, 1, 1))",
        "SetGravityGradientDamping(0)",
        "SetWingAspect(0)",
        "SetWingEffectiveness(0)",
        "SetMaxWheelbrakeForce(200000)",
        "SetBankMomentScale(0)",
        "SetPitchMomentScale(0)",
        "CreatePropellantResource(1, -1, 1)",
        "CreateThruster((0, 0, 0), (0, 0, -1), 100, ph0, 300, 0, 101400)",
        "CreateThrusterGroup([th0], 1, 0)",
        "oapiRegisterExhaustTexture(\"Exhaust2\")",
        "AddExhaust(th0, 2, 0.02, (0.361, 0.361, 2.4), (0.707, 0.707, 1), tex(\"Exhaust2\"))",
        "AddExhaust(th0, 2, 0.02, (0.361, -0.361, 2.4), (0.707, -0.707, 1), tex(\"Exhaust2\"))",
        "AddExhaust(th0, 2, 0.02, (-0.361, 0.361, 2.4), (-0.707, 0.707, 1), tex(\"Exhaust2\"))",
        "AddExhaust(th0, 2, 0.02, (-0.361, -0.361, 2.4), (-0.707, -0.707, 1), tex(\"Exhaust2\"))",
        "oapiLoadMeshGlobal(\"Quarn\\dropstage\")",
        "AddMesh(mesh(\"Quarn\\dropstage\"), null)",
        "SetMeshVisibilityMode(0, 1)",
    }};

// Twenty-four calls: the nineteen shared ones, three for the mesh, then tank and thruster. No
// group or exhaust call may appear, since the thruster is driven directly and has no plume. The
// sign 1.0 chosen at compile time gives the direction (0, 1, 0). The tank is ph0 again although
// the Dropstage created earlier in the same test also had a ph0, so the table expects handle
// numbers to start from zero for this vessel.
const ClassCapsCase kShroudA = {"ShroudA",
                                {
                                    "SetSize(6)",
                                    "SetEmptyMass(5)",
                                    "SetPMI((1, 1, 1))",
                                    "SetCrossSections((3, 3, 1.8))",
                                    "SetRotDrag((0, 0, 0))",
                                    "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
                                    "SetSurfaceFrictionCoeff(0.07, 0.3)",
                                    "SetCW(0.09, 0.09, 2, 1.4)",
                                    "EnableTransponder(true)",
                                    "InitNavRadios(4)",
                                    "SetCameraOffset((0, 0, 0))",
                                    "SetVisibilityLimit(0, 0.002)",
                                    "SetAlbedoRGB((1, 1, 1))",
                                    "SetGravityGradientDamping(0)",
                                    "SetWingAspect(0)",
                                    "SetWingEffectiveness(0)",
                                    "SetMaxWheelbrakeForce(200000)",
                                    "SetBankMomentScale(0)",
                                    "SetPitchMomentScale(0)",
                                    "oapiLoadMeshGlobal(\"Quarn\\fairingscope_1\")",
                                    "AddMesh(mesh(\"Quarn\\fairingscope_1\"), null)",
                                    "SetMeshVisibilityMode(0, 1)",
                                    "CreatePropellantResource(1, -1, 1)",
                                    "CreateThruster((0, 0, 2.5), (0, 1, 0), 15, ph0, 1.5, 0, 101400)",
                                }};

// Differs from kShroudA in the mesh name, which shows up in two calls, and in the thrust
// direction: the sign -1.0 turns (0, 1, 0) into (0, -1, 0), so the halves push apart. Both modules
// are built from one source, so an edit to its common part changes both tables.
const ClassCapsCase kShroudB = {"ShroudB",
                                {
                                    "SetSize(6)",
                                    "SetEmptyMass(5)",
                                    "SetPMI((1, 1, 1))",
                                    "SetCrossSections((3, 3, 1.8))",
                                    "SetRotDrag((0, 0, 0))",
                                    "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
                                    "SetSurfaceFrictionCoeff(0.07, 0.3)",
                                    "SetCW(0.09, 0.09, 2, 1.4)",
                                    "EnableTransponder(true)",
                                    "InitNavRadios(4)",
                                    "SetCameraOffset((0, 0, 0))",
                                    "SetVisibilityLimit(0, 0.002)",
                                    "SetAlbedoRGB((1, 1, 1))",
                                    "SetGravityGradientDamping(0)",
                                    "SetWingAspect(0)",
                                    "SetWingEffectiveness(0)",
                                    "SetMaxWheelbrakeForce(200000)",
                                    "SetBankMomentScale(0)",
                                    "SetPitchMomentScale(0)",
                                    "oapiLoadMeshGlobal(\"Quarn\\fairingscope_2\")",
                                    "AddMesh(mesh(\"Quarn\\fairingscope_2\"), null)",
                                    "SetMeshVisibilityMode(0, 1)",
                                    "CreatePropellantResource(1, -1, 1)",
                                    "CreateThruster((0, 0, 2.5), (0, -1, 0), 15, ph0, 1.5, 0, 101400)",
                                }};

// Twenty-two calls, the shared nineteen plus the mesh, because a prop has no tank or engine. The
// touchdown height -1.06 from the prop's values becomes the y of all three touchdown points, while
// their x and z stay as in the other tables. The doubled backslashes are C++ escapes; the recorded
// text holds single ones.
const ClassCapsCase kMoonbuggy = {"Moonbuggy",
                                  {
                                      "SetSize(2)",
                                      "SetEmptyMass(5)",
                                      "SetPMI((1, 1, 1))",
                                      "SetCrossSections((1, 1, 1))",
                                      "SetRotDrag((0, 0, 0))",
                                      "SetTouchdownPoints((0, -1.06, 1), (-1, -1.06, -1), (1, -1.06, -1))",
                                      "SetSurfaceFrictionCoeff(0.07, 0.3)",
                                      "SetCW(0.09, 0.09, 2, 1.4)",
                                      "EnableTransponder(true)",
                                      "InitNavRadios(4)",
                                      "SetCameraOffset((0, 0, 0))",
                                      "SetVisibilityLimit(0, 0.002)",
                                      "SetAlbedoRGB((1, 1, 1))",
                                      "SetGravityGradientDamping(0)",
                                      "SetWingAspect(0)",
                                      "SetWingEffectiveness(0)",
                                      "SetMaxWheelbrakeForce(200000)",
                                      "SetBankMomentScale(0)",
                                      "SetPitchMomentScale(0)",
                                      "oapiLoadMeshGlobal(\"Quarn\\Tranquil\\LRV\")",
                                      "AddMesh(mesh(\"Quarn\\Tranquil\\LRV\"), null)",
                                      "SetMeshVisibilityMode(0, 1)",
                                  }};

// Same size, mass and cross-sections as kMoonbuggy, so just the touchdown height, here -2.74, and
// the mesh name tell the two tables apart.
const ClassCapsCase kLanderbase = {"Landerbase",
                                   {
                                       "SetSize(2)",
                                       "SetEmptyMass(5)",
                                       "SetPMI((1, 1, 1))",
                                       "SetCrossSections((1, 1, 1))",
                                       "SetRotDrag((0, 0, 0))",
                                       "SetTouchdownPoints((0, -2.74, 1), (-1, -2.74, -1), (1, -2.74, -1))",
                                       "SetSurfaceFrictionCoeff(0.07, 0.3)",
                                       "SetCW(0.09, 0.09, 2, 1.4)",
                                       "EnableTransponder(true)",
                                       "InitNavRadios(4)",
                                       "SetCameraOffset((0, 0, 0))",
                                       "SetVisibilityLimit(0, 0.002)",
                                       "SetAlbedoRGB((1, 1, 1))",
                                       "SetGravityGradientDamping(0)",
                                       "SetWingAspect(0)",
                                       "SetWingEffectiveness(0)",
                                       "SetMaxWheelbrakeForce(200000)",
                                       "SetBankMomentScale(0)",
                                       "SetPitchMomentScale(0)",
                                       "oapiLoadMeshGlobal(\"Quarn\\Tranquil\\LM_Descent\")",
                                       "AddMesh(mesh(\"Quarn\\Tranquil\\LM_Descent\"), null)",
                                       "SetMeshVisibilityMode(0, 1)",
                                   }};

// The name is lower case because this string is what the host is asked to create, unlike the C++
// class name Baylid. A touchdown height of 0 leaves y at zero in the three points. Both tests
// below use this table, so the two ways of creating the lid cannot drift apart unnoticed.
const ClassCapsCase kBaylid = {"baylid",
                               {
                                   "SetSize(5)",
                                   "SetEmptyMass(1)",
                                   "SetPMI((1, 1, 1))",
                                   "SetCrossSections((0.6, 0.6, 0.27))",
                                   "SetRotDrag((0, 0, 0))",
                                   "SetTouchdownPoints((0, 0, 1), (-1, 0, -1), (1, 0, -1))",
                                   "SetSurfaceFrictionCoeff(0.07, 0.3)",
                                   "SetCW(0.09, 0.09, 2, 1.4)",
                                   "EnableTransponder(true)",
                                   "InitNavRadios(4)",
                                   "SetCameraOffset((0, 0, 0))",
                                   "SetVisibilityLimit(0, 0.002)",
                                   "SetAlbedoRGB((1, 1, 1))",
                                   "SetGravityGradientDamping(0)",
                                   "SetWingAspect(0)",
                                   "SetWingEffectiveness(0)",
                                   "SetMaxWheelbrakeForce(200000)",
                                   "SetBankMomentScale(0)",
                                   "SetPitchMomentScale(0)",
                                   "oapiLoadMeshGlobal(\"RZ7\\Baylid\")",
                                   "AddMesh(mesh(\"RZ7\\Baylid\"), null)",
                                   "SetMeshVisibilityMode(0, 1)",
                               }};

using PassiveClassCapsTest = PassiveVesselTest;

// The whole configuration of each class, created from its module file: every
// host call of clbkSetClassCaps with its arguments, in order, and nothing
// else.
TEST_F(PassiveClassCapsTest, EachModuleMakesItsTableOfCalls)
{
    // A table that is not listed here is not checked by this loop, so a new class needs both its
    // table and an entry. Pointers keep the tables from being copied into the list.
    for (const ClassCapsCase* c : {&kDropstage, &kShroudA, &kShroudB, &kMoonbuggy, &kLanderbase, &kBaylid}) {
        SCOPED_TRACE(c->className);
        OBJHANDLE h = W().CreateVessel("v", c->className);
        // A failed creation ends the whole test, so the classes after it are not tried; the trace
        // set above names the class that failed.
        ASSERT_NE(h, nullptr) << W().LastError();
        // Limiting the comparison to this callback keeps other calls made during creation out of
        // it.
        ExpectCalls(CallsInside("v", "clbkSetClassCaps"), c->calls);
        W().DestroyVessel(h);
        // Each round reuses the vessel name "v", so the previous vessel and its log entries must
        // both be gone; otherwise the next lookup could find the earlier class's calls. Clearing
        // after the destruction also drops whatever that logged.
        W().Log().Clear();
    }
}

// The bay lid the spacecraft releases is created from a status record during
// flight, under the lower-case class name; its set-up is the same as when it
// comes from a scenario.
TEST_F(PassiveClassCapsTest, BaylidCreatedFromStatusRecordGetsTheSameSetUp)
{
    VESSELSTATUS2 status{};
    // The host tells the layout of a status record from its version field, so it must be set
    // before the call; the other fields stay zero from the braces.
    status.version = 2;
    // The first "baylid" is the vessel's name and the second its class. The log is therefore
    // searched under "baylid" below, not under "v" as in the loop above.
    OBJHANDLE h = W().Calls().oapiCreateVesselEx("baylid", "baylid", &status);
    ASSERT_NE(h, nullptr) << W().LastError();
    EXPECT_TRUE(W().IsLiveVessel(h));
    ExpectCalls(CallsInside("baylid", "clbkSetClassCaps"), kBaylid.calls);
}

}  // namespace
}  // namespace passive_test
