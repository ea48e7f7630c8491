// fault_host_test.cpp - faults a test asks for: the n-th call of a kind
// fails (a mesh, a file, a vessel), every call of a kind fails, and the
// refused call is still recorded; getters answer the values set for them.
#include "host_fixture.h"

namespace host_tests {
namespace {

using Fault = vhost::FaultHost::Fault;

// The answers of count calls of one kind: true where the call gave a handle.
std::vector<bool> Answers(vhost::World& world, Fault fault, int count)
{
    std::vector<bool> answers;
    for (int i = 0; i < count; ++i) {
        const std::string name = "v" + std::to_string(world.Faults().CallCount(fault));
        switch (fault) {
        case Fault::oapiLoadMeshGlobal:
            answers.push_back(world.Calls().oapiLoadMeshGlobal(name.c_str()) != nullptr);
            break;
        case Fault::oapiOpenFile: {
            FILEHANDLE f = world.Calls().oapiOpenFile(name.c_str(), FILE_OUT, CONFIG);
            answers.push_back(f != nullptr);
            world.Calls().oapiCloseFile(f, FILE_OUT);
            break;
        }
        case Fault::oapiCreateVesselEx:
            answers.push_back(world.Calls().oapiCreateVesselEx(name.c_str(), "Probe", nullptr) != nullptr);
            break;
        }
    }
    return answers;
}

TEST_F(HostTest, TheNthCallOfAKindFails)
{
    for (Fault fault : vhost::kCallFaults) {
        SCOPED_TRACE(static_cast<int>(fault));
        world->Faults().FailNthCall(fault, 2);
        world->Faults().FailNthCall(fault, 4);
        EXPECT_EQ(Answers(*world, fault, 5), (std::vector<bool>{true, false, true, false, true}));
        // Every call of the kind, from now on until switched off.
        world->Faults().FailEveryCall(fault, true);
        EXPECT_EQ(Answers(*world, fault, 2), (std::vector<bool>{false, false}));
        world->Faults().FailEveryCall(fault, false);
        world->Faults().FailNthCall(fault, 1);
        world->Faults().ClearFaults();
        EXPECT_EQ(Answers(*world, fault, 1), std::vector<bool>{true});
        EXPECT_EQ(world->Faults().CallCount(fault), 8);
    }
}

TEST_F(HostTest, AFailedCallIsRecordedAndReachesNothing)
{
    world->Log().Clear();
    world->Faults().FailNthCall(Fault::oapiLoadMeshGlobal, 1);
    EXPECT_EQ(world->Calls().oapiLoadMeshGlobal("Hull"), nullptr);
    // The name was never given to the World: the next load makes the mesh.
    MESHHANDLE mesh = world->Calls().oapiLoadMeshGlobal("Hull");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(world->Objects().MeshOf(mesh)->name, "Hull");
    EXPECT_EQ(world->Log().AllTexts(),
              (std::vector<std::string>{"oapiLoadMeshGlobal(\"Hull\")", "oapiLoadMeshGlobal(\"Hull\")"}));

    // A vessel the module cannot create inside its step is not made.
    world->Faults().FailNthCall(Fault::oapiCreateVesselEx, 2);
    std::vector<OBJHANDLE> made;
    Hooks().postStep = [&made](Probe&) {
        made.push_back(oapiCreateVesselEx("First", "Probe", nullptr));
        made.push_back(oapiCreateVesselEx("Second", "Probe", nullptr));
    };
    NewProbe("Maker");
    world->Step(1);
    Hooks().postStep = nullptr;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], nullptr);
    EXPECT_EQ(made[1], nullptr);
    EXPECT_NE(world->Calls().oapiGetVesselByName("First"), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Second"), nullptr);
}

// With the log's recording off, the modules' calls reach the fault host
// without the recording host in between; counts, faults and overrides hold
// all the same, through the runtime as a module calls.
TEST_F(HostTest, FaultsAndCountsHoldWhileTheCallLogRecordsNothing)
{
    world->Log().SetRecording(false);
    EXPECT_NE(oapiLoadMeshGlobal("A"), nullptr);
    EXPECT_NE(oapiLoadMeshGlobal("B"), nullptr);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiLoadMeshGlobal), 2);

    world->Faults().FailNthCall(Fault::oapiLoadMeshGlobal, 2);
    EXPECT_NE(oapiLoadMeshGlobal("C"), nullptr);
    EXPECT_EQ(oapiLoadMeshGlobal("D"), nullptr);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiLoadMeshGlobal), 4);
    world->Faults().FailNthCall(Fault::oapiLoadMeshGlobal, 2);
    world->Faults().ClearFaults();
    EXPECT_NE(oapiLoadMeshGlobal("E"), nullptr);
    EXPECT_NE(oapiLoadMeshGlobal("F"), nullptr);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiLoadMeshGlobal), 6);
    // The call numbered from the count so far, whichever way the calls went.
    world->Faults().FailNthCall(Fault::oapiLoadMeshGlobal, 1);
    EXPECT_EQ(oapiLoadMeshGlobal("G"), nullptr);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiLoadMeshGlobal), 7);

    // Files and creations (inside a step, as a module makes them) likewise.
    world->Faults().ClearFaults();
    FILEHANDLE f = oapiOpenFile("out.cfg", FILE_OUT, CONFIG);
    EXPECT_NE(f, nullptr);
    oapiCloseFile(f, FILE_OUT);
    world->Faults().FailEveryCall(Fault::oapiOpenFile, true);
    EXPECT_EQ(oapiOpenFile("out.cfg", FILE_OUT, CONFIG), nullptr);
    world->Faults().FailEveryCall(Fault::oapiOpenFile, false);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiOpenFile), 2);
    Hooks().postStep = [](Probe&) { oapiCreateVesselEx("Made", "Probe", nullptr); };
    NewProbe("Maker");
    world->Step(1);
    Hooks().postStep = nullptr;
    EXPECT_NE(world->Calls().oapiGetVesselByName("Made"), nullptr);
    EXPECT_EQ(world->Faults().CallCount(Fault::oapiCreateVesselEx), 1);

    // A getter override answers as soon as it is set, and is gone when cleared.
    world->SetSimStep(0.5);
    world->Faults().OverrideGetter(vhost::Getter::oapiGetSimStep, 2.0);
    EXPECT_EQ(oapiGetSimStep(), 2.0);
    world->Faults().ClearGetterOverrides();
    EXPECT_EQ(oapiGetSimStep(), 0.5);
    EXPECT_EQ(world->Log().size(), 0u);
}

// A getter's override holds for the object the call names first (the vessel
// of a VESSEL method, whatever else it names; oapiGetSize's object), or with
// null for every caller; an object's own override comes first.
TEST_F(HostTest, AGetterOverrideHoldsForTheObjectTheCallNamesFirst)
{
    OBJHANDLE v = NewProbe("V");
    OBJHANDLE w = NewProbe("W");
    vhost::Host& calls = world->Calls();
    world->Faults().OverrideGetter(vhost::Getter::oapiGetSize, 7.5, v);
    world->Faults().OverrideGetter(vhost::Getter::GetThrusterGroupLevel, 0.25, v);
    world->Faults().OverrideGetter(vhost::Getter::GetFuelMass, 3, nullptr);
    world->Faults().OverrideGetter(vhost::Getter::GetFuelMass, 4, w);
    EXPECT_EQ(calls.oapiGetSize(v), 7.5);
    EXPECT_EQ(calls.oapiGetSize(w), 2.0);
    EXPECT_EQ(calls.GetThrusterGroupLevel(v, THGROUP_MAIN), 0.25);
    EXPECT_EQ(calls.GetThrusterGroupLevel(v, THGROUP_RETRO), 0.25);
    EXPECT_EQ(calls.GetThrusterGroupLevel(w, THGROUP_MAIN), 0.0);
    EXPECT_EQ(calls.GetFuelMass(v), 3.0);
    EXPECT_EQ(calls.GetFuelMass(w), 4.0);
    world->Faults().ClearGetterOverrides();
    EXPECT_EQ(calls.oapiGetSize(v), 2.0);
    EXPECT_EQ(calls.GetFuelMass(w), 100.0);
}

}  // namespace
}  // namespace host_tests
