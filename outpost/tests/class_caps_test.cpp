// The ground station's class set-up, call for call.
#include <cstddef>
#include <string>
#include <vector>

#include "station_fixture.h"
#include "world/module_library.h"

namespace {

// Every host call clbkSetClassCaps makes, in order.
const std::vector<std::string> kClassCaps = {
    "SetSize(90)",
    "SetEmptyMass(300000)",
    "SetPMI((80, 90, 17))",
    "SetCrossSections((600, 600, 600))",
    "SetRotDrag((0.1, 0.1, 0.1))",
    "SetTouchdownPoints((0, 0, 0), (30, -10, 0), (-30, -10, 0))",
    "SetSurfaceFrictionCoeff(0.3, 0.4)",
    "SetCW(3, 3, 0.5, 4)",
    "SetReentryTexture(null, 6e+07, 1, 1)",
    "EnableTransponder(true)",
    "InitNavRadios(4)",
    "SetCameraOffset((-28.525, -9.644, 12.298))",
    "SetVisibilityLimit(0, 0.002)",
    "SetAlbedoRGB((1, 1, 1))",
    "SetGravityGradientDamping(0)",
    "SetWingAspect(0)",
    "SetWingEffectiveness(0)",
    "SetMaxWheelbrakeForce(200000)",
    "SetPitchMomentScale(0)",
    "SetBankMomentScale(0)",
    // the mesh, shown in every view
    "oapiLoadMeshGlobal(\"Outpost\\Outpost\")",
    "AddMesh(mesh(\"Outpost\\Outpost\"), null)",
    "SetMeshVisibilityMode(0, 3)",
    // tank, drive and turning thrusters, groups
    "CreatePropellantResource(10000, -1, 1)",
    "CreateThruster((0, 0, 0), (1, 0, 0), 4e+07, ph0, 1e+09, 0, 101400)",
    "CreateThruster((30, 0, 0), (0, 1, 0), 1e+06, ph0, 1e+10, 0, 101400)",
    "CreateThruster((30, 0, 0), (0, -1, 0), 1e+06, ph0, 1e+10, 0, 101400)",
    "CreateThruster((-30, 0, 0), (0, 1, 0), 1e+06, ph0, 1e+10, 0, 101400)",
    "CreateThruster((-30, 0, 0), (0, -1, 0), 1e+06, ph0, 1e+10, 0, 101400)",
    "CreateThrusterGroup([th0], 1, 0)",
    "CreateThrusterGroup([th2, th3], 2, 5)",
    "CreateThrusterGroup([th1, th4], 2, 6)",
    // the turning assembly (animation 0) and the deploy sequence (animation 1)
    "CreateAnimation(0)",
    "CreateAnimation(0)",
    "AddAnimationComponent(0, 0, 1, rotate(0, [5, 7, 8], (-32.7, -9.37, 0), (0, 0, 1), 6.283), null)",
    "AddAnimationComponent(1, 0, 0.3, rotate(0, [21], (30.6, -0.72, 0), (0, 0, 1), -0.873), null)",
    "AddAnimationComponent(1, 0, 0.3, rotate(0, [22], (30.6, -0.72, 0), (0, 0, 1), 0.873), null)",
    "AddAnimationComponent(1, 0.3, 1, translate(0, [3, 20, 21, 22, 23], (0, -3.3, 0)), null)",
    "AddAnimationComponent(1, 0.3, 1, scale(0, [9], (30.64, -5.15, 13.24), (1, 0.16, 1)), null)",
    // the parent point other vessels attach to
    "CreateAttachment(false, (30.636, -0.109, 6.5996), (0, 0, 1), (-1, 0, 0), \"pad\", false)",
};

}  // namespace

TEST_F(OutpostTest, ClassCapsMakeTheWholeSetUpInOrder)
{
    station_ = world_->CreateVessel(kName, "Outpost");
    // Stops here when creation fails, so the report shows the world's error instead of a list of
    // missing calls.
    ASSERT_NE(station_, nullptr) << world_->LastError();

    // Compares only what the callback itself called. A host call added to the constructor would
    // leave this list unchanged and show up only in the total count below.
    ExpectCalls(CallsDuring("clbkSetClassCaps"), kClassCaps);
    // Creation makes no other call for the station.
    EXPECT_EQ(Calls().size(), kClassCaps.size());
}

// Opens the module directly, without creating a vessel, and reads the date given to VESSEL_MODULE
// in outpost.cpp.
TEST_F(OutpostTest, ModuleDeclaresItsDate)
{
    std::string error;
    std::unique_ptr<vhost::ModuleLibrary> lib = vhost::ModuleLibrary::Open(W().FindModuleFile("Outpost"), error);
    // Must be an ASSERT, because the next check dereferences lib.
    ASSERT_NE(lib, nullptr) << error;
    // Compares the characters, not the pointers, so the text must match the macro's argument
    // exactly, spaces included.
    EXPECT_STREQ(lib->moduleDate(), "Dec 18 2012");
}
