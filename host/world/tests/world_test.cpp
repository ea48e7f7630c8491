// world_test.cpp - vessels by name and index, the lifecycle the World
// drives, deferred creation and deletion, and the interface-version guard.
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framed_vessel.h"
#include "host_fixture.h"

namespace host_tests {
namespace {

using vhost::Call;

TEST_F(HostTest, LookupsAreCaseInsensitiveAndForgetDeletedVessels)
{
    OBJHANDLE alpha = NewProbe("Alpha");
    OBJHANDLE beta = NewProbe("Beta");
    OBJHANDLE earth = vhost::World::HandleOf(world->AddBody("Earth", 6371010, 5.97e24));

    EXPECT_EQ(world->Calls().oapiGetVesselByName("ALPHA"), alpha);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("beta"), beta);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Earth"), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Gamma"), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselByName(nullptr), nullptr);
    EXPECT_EQ(world->Calls().oapiGetObjectByName("earth"), earth);
    EXPECT_EQ(world->Calls().oapiGetObjectByName("aLpHa"), alpha);
    EXPECT_EQ(world->Calls().oapiGetGbodyByName("EARTH"), earth);
    EXPECT_EQ(world->Calls().oapiGetGbodyByName("Alpha"), nullptr);
    ASSERT_EQ(world->Calls().oapiGetVesselCount(), 2u);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(0), alpha);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(1), beta);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(2), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(-1), nullptr);
    // A name is taken whatever its case.
    EXPECT_EQ(world->CreateVessel("BETA", "Probe"), nullptr);

    EXPECT_TRUE(world->Calls().oapiDeleteVessel(alpha, nullptr));
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Alpha"), nullptr);
    EXPECT_EQ(world->Calls().oapiGetObjectByName("Alpha"), nullptr);
    ASSERT_EQ(world->Calls().oapiGetVesselCount(), 1u);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(0), beta);
    EXPECT_EQ(world->Instance(alpha), nullptr);
    EXPECT_TRUE(world->Record(alpha).deleted);
    // A stale handle is harmless and answers nothing.
    EXPECT_FALSE(world->Calls().oapiDeleteVessel(alpha, nullptr));
    world->Calls().SetSize(alpha, 7);
    EXPECT_EQ(world->Calls().GetAltitude(alpha), 0.0);
    EXPECT_EQ(world->Calls().oapiGetVesselInterface(alpha), nullptr);
    // The name is free again.
    EXPECT_NE(world->CreateVessel("alpha", "Probe"), nullptr);
}

// Lookups by the same text again and again (a module's literal or its own
// buffer) follow every change of the names, and of the text in the buffer.
TEST_F(HostTest, RepeatedLookupsByTheSameTextFollowEveryChange)
{
    world->Log().SetRecording(false);
    char name[40] = "Alpha";
    EXPECT_EQ(oapiGetVesselByName(name), nullptr);
    EXPECT_EQ(oapiGetObjectByName(name), nullptr);
    OBJHANDLE alpha = NewProbe("ALPHA");
    EXPECT_EQ(oapiGetVesselByName(name), alpha);
    EXPECT_EQ(oapiGetObjectByName(name), alpha);
    // The buffer reused for other names, shorter, longer, in other cases.
    OBJHANDLE alps = NewProbe("Alps");
    std::strcpy(name, "Alps");
    EXPECT_EQ(oapiGetVesselByName(name), alps);
    std::strcpy(name, "alphA");
    EXPECT_EQ(oapiGetVesselByName(name), alpha);
    std::strcpy(name, "Alphabet");
    EXPECT_EQ(oapiGetVesselByName(name), nullptr);
    std::strcpy(name, "Alpha");
    EXPECT_EQ(oapiGetVesselByName(name), alpha);
    // Deleted, made again under the same name, a body of that name.
    world->DestroyVessel(alpha);
    EXPECT_EQ(oapiGetVesselByName(name), nullptr);
    EXPECT_EQ(oapiGetObjectByName(name), nullptr);
    OBJHANDLE again = NewProbe("alpha");
    EXPECT_NE(again, alpha);
    EXPECT_EQ(oapiGetVesselByName(name), again);
    EXPECT_EQ(oapiGetGbodyByName("Moon"), nullptr);
    EXPECT_EQ(oapiGetObjectByName("Moon"), nullptr);
    OBJHANDLE moon = vhost::World::HandleOf(world->AddBody("MOON", 1737400, 7.35e22));
    EXPECT_EQ(oapiGetGbodyByName("Moon"), moon);
    EXPECT_EQ(oapiGetObjectByName("Moon"), moon);
    // A deletion a module asks for, carried out after its step.
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() == again) oapiDeleteVessel(again, nullptr);
    };
    world->Step(1);
    Hooks().postStep = nullptr;
    EXPECT_EQ(oapiGetVesselByName(name), nullptr);
    // A name too long to be kept is looked up every time.
    const std::string longName(60, 'L');
    EXPECT_EQ(oapiGetVesselByName(longName.c_str()), nullptr);
    OBJHANDLE lengthy = NewProbe(longName);
    EXPECT_EQ(oapiGetVesselByName(longName.c_str()), lengthy);
}

TEST_F(HostTest, CreationAndLoadingRunTheLifecycleInOrder)
{
    OBJHANDLE h = world->LoadVessel("P", "Probe", {"RPOS 1 2 3", "XYZ 1"});
    ASSERT_NE(h, nullptr);
    const std::vector<std::string> expected = {
        "ovcInit(obj(\"P\"), 1)",
        "clbkSetClassCaps(null)",
        "SetSize(2)",
        "CreatePropellantResource(100, -1, 1)",
        "CreateThruster((0, 0, -1), (0, 0, 1), 500, ph0, 3000, 0, 101400)",
        "CreateThruster((0, 1, 0), (0, -1, 0), 20, ph0, 3000, 0, 101400)",
        "CreateAttachment(false, (0, 0, 2), (0, 0, 1), (0, 1, 0), \"C\", false)",
        "CreateAttachment(true, (0, 0, -2), (0, 0, -1), (0, 1, 0), \"P\", false)",
        "clbkLoadStateEx(file)",
        "oapiReadScenario_nextline(file)",
        "ParseScenarioLineEx(\"RPOS 1 2 3\")",
        "oapiReadScenario_nextline(file)",
        "ParseScenarioLineEx(\"XYZ 1\")",
        "oapiReadScenario_nextline(file)",
        "clbkPostCreation()"};
    const vhost::CallLog& log = world->Log();
    ExpectCalls(log.Calls(), expected);
    for (const Call& c : log.Calls()) EXPECT_EQ(c.vessel, "P") << c.Text();
    EXPECT_EQ(log[0].kind, Call::Callback);
    EXPECT_EQ(log[2].kind, Call::HostCall);

    // Steps: time, then every vessel's pre-step before any post-step.
    OBJHANDLE q = NewProbe("Q");
    world->SetMJD(51000.5 - 0.5 / 86400);
    world->SetSimTime(0.5);
    world->Step(0.5);
    const std::vector<std::string> steps = {"clbkPreStep(1, 0.5, 51000.5)", "clbkPreStep(1, 0.5, 51000.5)",
                                            "clbkPostStep(1, 0.5, 51000.5)", "clbkPostStep(1, 0.5, 51000.5)"};
    ExpectCalls(log.Calls(), steps);
    EXPECT_EQ(log[0].vessel, "P");
    EXPECT_EQ(log[1].vessel, "Q");
    EXPECT_DOUBLE_EQ(world->Calls().oapiGetSimStep(), 0.5);
    EXPECT_NEAR(world->Calls().oapiGetSimMJD(), 51000.5, 1e-9);

    world->Log().Clear();
    world->DestroyVessel(q);
    ExpectCalls(log.Calls(), {"ovcExit()"});
    EXPECT_EQ(log[0].vessel, "Q");
}

// Removed vessels leave the index at once, the others keep their order, a
// name freed is free again, and a vessel made later comes last; a step
// calls the live vessels in that order.
TEST_F(HostTest, RemovingVesselsKeepsTheOthersInOrder)
{
    std::vector<OBJHANDLE> made;
    for (const char* name : {"A", "B", "C", "D", "E"}) made.push_back(NewProbe(name));
    world->DestroyVessel(made[1]);
    world->DestroyVessel(made[3]);
    world->DestroyVessel(made[3]);  // twice: nothing more happens
    EXPECT_EQ(world->Vessels(), (std::vector<OBJHANDLE>{made[0], made[2], made[4]}));
    EXPECT_EQ(world->Calls().oapiGetVesselCount(), 3u);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(1), made[2]);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("b"), nullptr);
    const OBJHANDLE b = NewProbe("B");
    EXPECT_EQ(world->Vessels(), (std::vector<OBJHANDLE>{made[0], made[2], made[4], b}));
    EXPECT_EQ(world->Calls().oapiGetVesselByName("b"), b);

    world->Log().Clear();
    world->Step(0.1);
    std::vector<std::string> stepped;
    for (const Call& call : world->Log().Calls())
        if (call.name == "clbkPreStep") stepped.push_back(call.vessel);
    EXPECT_EQ(stepped, (std::vector<std::string>{"A", "C", "E", "B"}));
}

// The clock is the start plus the step count times the step: a day of 1/60 s
// steps ends a day later to the rounding of the date itself (a running sum
// ends 0.47 s short), and a new step or a new start counts on from the
// time reached.
TEST_F(HostTest, TheClockCountsStepsAndDoesNotDrift)
{
    world->SetMJD(51544.5);
    const long stepsPerDay = 86400L * 60;
    for (long i = 0; i < stepsPerDay; ++i) world->Step(1.0 / 60);
    const double tolerance_s = 1e-6;  // a few units in the last place of the date
    EXPECT_NEAR(world->SimTime(), 86400.0, tolerance_s);
    EXPECT_NEAR((world->MJD() - 51545.5) * 86400.0, 0.0, tolerance_s);
    EXPECT_NEAR(world->Calls().oapiGetSimMJD(), world->MJD(), 0.0);

    struct Case {
        const char* what;
        double start_s, dt1_s;
        int n1;
        double dt2_s;
        int n2;
        double end_s;
    };
    const Case cases[] = {
        {"one step throughout", 0, 0.1, 30, 0.1, 0, 3.0},
        {"a longer step after a shorter", 10, 0.25, 4, 2.0, 3, 17.0},
        {"a shorter step after a longer", -5, 1.0, 5, 0.001, 1000, 1.0},
    };
    for (const Case& c : cases) {
        world->SetMJD(60000.0);
        world->SetSimTime(c.start_s);
        for (int i = 0; i < c.n1; ++i) world->Step(c.dt1_s);
        for (int i = 0; i < c.n2; ++i) world->Step(c.dt2_s);
        EXPECT_NEAR(world->SimTime(), c.end_s, 1e-9) << c.what;
        EXPECT_NEAR((world->MJD() - 60000.0) * 86400.0, c.end_s - c.start_s, tolerance_s) << c.what;
        EXPECT_DOUBLE_EQ(world->Calls().oapiGetSimStep(), c.n2 ? c.dt2_s : c.dt1_s) << c.what;
    }
}

TEST_F(HostTest, RequestsDuringAStepWaitForItsEnd)
{
    OBJHANDLE creator = NewProbe("Creator");
    OBJHANDLE doomed = NewProbe("Doomed");
    OBJHANDLE child = nullptr;
    bool childVisibleInStep = true, doomedVisibleInStep = false;
    DWORD countInStep = 0;
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() == creator && !child) {
            VESSELSTATUS2 vs{};
            vs.version = 2;
            p.GetStatusEx(&vs);
            vs.rpos = _V(10, 20, 30);
            VESSELSTATUS2_FUELSPEC fuel{0, 0.25};
            vs.flag = VS_FUELLIST;
            vs.nfuel = 1;
            vs.fuel = &fuel;
            child = oapiCreateVesselEx("Child", "Probe", &vs);
            childVisibleInStep = oapiGetVesselByName("Child") != nullptr;
        }
        if (p.GetHandle() == doomed) {
            oapiDeleteVessel(p.GetHandle(), nullptr);
            doomedVisibleInStep = oapiGetVesselByName("Doomed") != nullptr;
            countInStep = oapiGetVesselCount();
        }
    };
    world->Step(1);

    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(childVisibleInStep);
    EXPECT_TRUE(doomedVisibleInStep);
    EXPECT_EQ(countInStep, 2u);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Child"), child);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Doomed"), nullptr);
    ASSERT_EQ(world->Calls().oapiGetVesselCount(), 2u);
    EXPECT_EQ(world->Calls().oapiGetVesselByIndex(1), child);

    // Set up after both post-steps, with the status applied after the set-up;
    // the deletion after the creation.
    std::vector<std::string> callbacks;
    for (const Call& c : world->Log().Calls()) {
        if (c.kind == Call::Callback) callbacks.push_back(c.vessel + ":" + c.Text());
    }
    const std::vector<std::string> expected = {"Creator:clbkPreStep(1, 1, 51544.5)",
                                               "Doomed:clbkPreStep(1, 1, 51544.5)",
                                               "Creator:clbkPostStep(1, 1, 51544.5)",
                                               "Doomed:clbkPostStep(1, 1, 51544.5)",
                                               "Child:ovcInit(obj(\"Child\"), 1)",
                                               "Child:clbkSetClassCaps(null)",
                                               "Child:clbkPostCreation()",
                                               "Doomed:ovcExit()"};
    EXPECT_EQ(callbacks, expected);
    const vhost::VesselRecord& rec = world->Record(child);
    EXPECT_EQ(rec.RelPos().x, 10);
    EXPECT_EQ(rec.RelPos().z, 30);
    ASSERT_EQ(rec.propellants.size(), 1u);
    EXPECT_DOUBLE_EQ(rec.propellants[0].mass_kg, 25);
    // The next step reaches the new vessel.
    world->Log().Clear();
    world->Step(1);
    EXPECT_EQ(world->Log().Count("clbkPostStep"), 2u);
}

TEST_F(HostTest, RequestsFromKeysWaitForTheCallbackAndOutsideCallbacksApplyAtOnce)
{
    OBJHANDLE pilot = NewProbe("Pilot");
    bool visibleInCallback = true;
    Hooks().bufferedKey = [&](Probe&, DWORD key, bool down) {
        if (key == 0x30 && down) {
            oapiCreateVesselEx("baylid", "Probe", nullptr);
            visibleInCallback = oapiGetVesselByName("baylid") != nullptr;
        }
        return 0;
    };
    EXPECT_EQ(world->BufferedKey(pilot, 0x30, true), 0);
    EXPECT_FALSE(visibleInCallback);
    OBJHANDLE lid = world->Calls().oapiGetVesselByName("baylid");
    ASSERT_NE(lid, nullptr);

    // Outside every callback a request is carried out at once.
    OBJHANDLE other = world->Calls().oapiCreateVesselEx("Other", "Probe", nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselByName("Other"), other);
    EXPECT_TRUE(world->Calls().oapiDeleteVessel(lid, nullptr));
    EXPECT_EQ(world->Calls().oapiGetVesselByName("baylid"), nullptr);

    // Refusals: injected failure, taken name, unknown or unplain class.
    world->Faults().FailEveryCall(vhost::FaultHost::Fault::oapiCreateVesselEx, true);
    EXPECT_EQ(world->Calls().oapiCreateVesselEx("New", "Probe", nullptr), nullptr);
    world->Faults().FailEveryCall(vhost::FaultHost::Fault::oapiCreateVesselEx, false);
    EXPECT_EQ(world->Calls().oapiCreateVesselEx("OTHER", "Probe", nullptr), nullptr);
    EXPECT_EQ(world->Calls().oapiCreateVesselEx("New", "NoSuchClass", nullptr), nullptr);
    EXPECT_EQ(world->Calls().oapiCreateVesselEx("New", "..\\Probe", nullptr), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselCount(), 2u);
}

TEST_F(HostTest, DirectKeysReachAVesselOnlyWhileItIsLive)
{
    // The same handle frame after frame: the vessel's callback each time
    // while it lives, none once it was destroyed, whatever other vessel is
    // made or reached meanwhile.
    const OBJHANDLE a = NewProbe("A");
    Hooks().directKey = [](Probe&, char*) { return 1; };
    const auto reached = [&](OBJHANDLE v) {
        world->Log().Clear();
        const int result = world->DirectKey(v);
        const std::vector<Call> calls = world->Log().Named("clbkConsumeDirectKey");
        EXPECT_EQ(result, calls.size());
        return calls.empty() ? std::string("none") : calls[0].vessel;
    };
    EXPECT_EQ(reached(a), "A");
    EXPECT_EQ(reached(a), "A");
    world->DestroyVessel(a);
    EXPECT_EQ(reached(a), "none");
    const OBJHANDLE b = NewProbe("B");
    EXPECT_EQ(reached(a), "none");
    EXPECT_EQ(reached(b), "B");
    EXPECT_EQ(reached(a), "none");
    EXPECT_EQ(reached(b), "B");
}

TEST_F(HostTest, CallbacksAreReachedOnlyThroughInterfacesTheInstanceOffers)
{
    OBJHANDLE v3 = NewProbe("Three");
    OBJHANDLE v2 = world->CreateVessel("Two", "Old");
    OBJHANDLE v1 = world->CreateVessel("One", "Plain");
    ASSERT_NE(v2, nullptr);
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselInterface(v3)->Version(), 3);
    EXPECT_EQ(world->Calls().oapiGetVesselInterface(v2)->Version(), 2);
    EXPECT_EQ(world->Calls().oapiGetVesselInterface(v1)->Version(), 1);
    world->Log().Clear();

    vhost::RecordingSketchpad skp;
    EXPECT_FALSE(world->DrawHUD(v2, skp));
    EXPECT_FALSE(world->DrawHUD(v1, skp));
    EXPECT_EQ(world->SendGeneric(v2, 18, 5, nullptr), 0);
    EXPECT_EQ(world->SendGeneric(v1, 18, 5, nullptr), 0);
    EXPECT_EQ(world->BufferedKey(v1, 0x1F, true), 0);
    EXPECT_EQ(world->Log().size(), 0u);
    EXPECT_EQ(skp.size(), 0u);

    EXPECT_EQ(world->SendGeneric(v3, 18, 5, nullptr), 18);
    EXPECT_EQ(ProbeOf(v3).lastParam, 5);
    EXPECT_TRUE(world->DrawHUD(v3, skp));
    ASSERT_EQ(world->Log().size(), 3u);
    EXPECT_EQ(world->Log()[0].Text(), "clbkGeneric(18, 5, null)");
    EXPECT_EQ(world->Log()[1].Text(), "clbkDrawHUD(1)");
    EXPECT_EQ(world->Log()[2].Text(), "DefaultDrawHUD(1)");

    // A plain VESSEL gets no step callbacks; a VESSEL2 does.
    world->Log().Clear();
    world->Step(1);
    EXPECT_EQ(world->Log().Named("clbkPostStep").size(), 2u);
    for (const Call& c : world->Log().Calls()) EXPECT_NE(c.vessel, "One");
}

TEST_F(HostTest, MessagesOneVesselSendsAnotherDirectlyReachTheMessageHook)
{
    // "Framed" is a Probe as a module's frame makes it; "Linked" one made
    // without the frame, which reports nothing.
    world->RegisterClass("Framed", &MakeVessel<vhost_frame::FramedVessel<Probe>>, &DeleteVessel);
    OBJHANDLE framed = world->CreateVessel("Framed", "Framed");
    ASSERT_NE(framed, nullptr) << world->LastError();
    OBJHANDLE linked = NewProbe("Linked");
    OBJHANDLE sender = NewProbe("Sender");
    std::vector<std::string> seen;
    world->SetMessageHook([&seen](const vhost::World::GenericMessage& m) {
        seen.push_back(std::to_string(m.simt_s) + " " + (*m.sender ? m.sender : "-") + " " + m.receiver + " " +
                       std::to_string(m.msgid) + " " + std::to_string(m.prm));
    });
    // The sender calls the receivers' callbacks itself in its step, through
    // the interfaces it looks up.
    const VESSEL* senderInstance = world->Instance(sender);
    Hooks().postStep = [senderInstance](Probe& self) {
        if (&self != senderInstance) return;
        static_cast<VESSEL3*>(oapiGetVesselInterface(oapiGetVesselByName("Framed")))->clbkGeneric(18, 42, nullptr);
        static_cast<VESSEL3*>(oapiGetVesselInterface(oapiGetVesselByName("Linked")))->clbkGeneric(18, 43, nullptr);
    };
    world->Log().Clear();
    world->Step(0.5);
    Hooks().postStep = nullptr;
    EXPECT_EQ(ProbeOf(framed).lastParam, 42);
    EXPECT_EQ(ProbeOf(linked).lastParam, 43);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "0.500000 Sender Framed 18 42");
    const std::vector<Call> reports = world->Log().Named("GenericReceived");
    ExpectCalls(reports, {"GenericReceived(18, 42, null)"});
    EXPECT_EQ(reports[0].vessel, "Framed");

    // Delivered by the host: noted once.  From outside any callback: no
    // sender.  An instance the host does not know: ignored.
    seen.clear();
    world->SendGeneric(framed, 18, 1, nullptr);
    static_cast<VESSEL3*>(world->Instance(framed))->clbkGeneric(18, 2, nullptr);
    Plain stray(nullptr, 1);
    world->Calls().GenericReceived(&stray, 18, 3, nullptr);
    world->Calls().GenericReceived(nullptr, 18, 4, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"0.500000 - Framed 18 1", "0.500000 - Framed 18 2"}));
}

TEST_F(HostTest, ADirectMessageReachesTheHookAndTheLogEachWhileTheOtherIsOff)
{
    world->RegisterClass("Framed", &MakeVessel<vhost_frame::FramedVessel<Probe>>, &DeleteVessel);
    OBJHANDLE framed = world->CreateVessel("Framed", "Framed");
    ASSERT_NE(framed, nullptr) << world->LastError();
    auto* receiver = static_cast<VESSEL3*>(world->Instance(framed));
    struct Case {
        bool recording, hook;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string("recording ") + (c.recording ? "on" : "off") + ", hook " + (c.hook ? "set" : "none"));
        int seen = 0;
        world->SetMessageHook(c.hook ? std::function<void(const vhost::World::GenericMessage&)>(
                                           [&seen](const vhost::World::GenericMessage& m) { seen += m.prm; })
                                     : nullptr);
        world->Log().SetRecording(c.recording);
        world->Log().Clear();
        receiver->clbkGeneric(18, 5, nullptr);
        EXPECT_EQ(seen, c.hook ? 5 : 0);
        EXPECT_EQ(world->Log().Count("GenericReceived"), c.recording ? 1u : 0u);
        EXPECT_EQ(ProbeOf(framed).lastParam, 5);
    }
    world->Log().SetRecording(true);
}

// Framed vessels that list their own step callbacks as they run; a test
// sets what else a pre-step does.
struct StepRuns {
    std::vector<std::string> seen;  // "<instance index> pre" / "<instance index> post"
    std::vector<const VESSEL*> instances;
    std::function<void(const VESSEL*)> onPreStep;
    std::string Of(const VESSEL* v, const char* which) const
    {
        for (std::size_t i = 0; i < instances.size(); ++i)
            if (instances[i] == v) return std::to_string(i) + " " + which;
        return std::string("? ") + which;
    }
};
StepRuns& Runs()
{
    static StepRuns runs;
    return runs;
}

class PreStepper : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkPreStep(double, double, double) override
    {
        Runs().seen.push_back(Runs().Of(this, "pre"));
        if (Runs().onPreStep) Runs().onPreStep(this);
    }
};

class PostStepper : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkPostStep(double, double, double) override { Runs().seen.push_back(Runs().Of(this, "post")); }
};

// Only a step callback a class overrides runs (the defaults do nothing); the
// log, while it records, notes every vessel's, as it did when it starts
// recording inside a step; a vessel destroyed in a step is not called again.
TEST_F(HostTest, OnlyOverriddenStepCallbacksRunAndEveryOneIsNoted)
{
    Runs() = StepRuns{};
    world->RegisterClass("Pre", &MakeVessel<vhost_frame::FramedVessel<PreStepper>>, &DeleteVessel);
    world->RegisterClass("Post", &MakeVessel<vhost_frame::FramedVessel<PostStepper>>, &DeleteVessel);
    world->RegisterClass("Idle", &MakeVessel<vhost_frame::FramedVessel<Old>>, &DeleteVessel);
    const OBJHANDLE a = world->CreateVessel("A", "Pre");
    const OBJHANDLE b = world->CreateVessel("B", "Idle");
    const OBJHANDLE c = world->CreateVessel("C", "Post");
    const OBJHANDLE d = world->CreateVessel("D", "Pre");
    for (OBJHANDLE h : {a, b, c, d}) {
        ASSERT_NE(h, nullptr) << world->LastError();
        Runs().instances.push_back(world->Instance(h));
    }

    world->Log().SetRecording(false);
    world->Step(1);
    EXPECT_EQ(Runs().seen, (std::vector<std::string>{"0 pre", "3 pre", "2 post"}));

    // Recording from the start of a step, and from within A's pre-step.
    for (bool fromWithin : {false, true}) {
        SCOPED_TRACE(fromWithin ? "switched on in A's pre-step" : "recording");
        Runs().seen.clear();
        world->Log().Clear();
        world->Log().SetRecording(!fromWithin);
        Runs().onPreStep = [&](const VESSEL* v) {
            if (v == Runs().instances[0]) world->Log().SetRecording(true);
        };
        world->Step(1);
        Runs().onPreStep = nullptr;
        EXPECT_EQ(Runs().seen, (std::vector<std::string>{"0 pre", "3 pre", "2 post"}));
        std::vector<std::string> noted;
        for (const Call& call : world->Log().Calls()) noted.push_back(call.vessel + " " + call.name);
        std::vector<std::string> expected = {"A clbkPreStep",  "B clbkPreStep",  "C clbkPreStep",  "D clbkPreStep",
                                             "A clbkPostStep", "B clbkPostStep", "C clbkPostStep", "D clbkPostStep"};
        if (fromWithin) expected.erase(expected.begin());
        EXPECT_EQ(noted, expected);
    }

    // A's pre-step destroys C: C's post-step does not run.
    world->Log().SetRecording(false);
    Runs().seen.clear();
    Runs().onPreStep = [&](const VESSEL* v) {
        if (v == Runs().instances[0]) world->DestroyVessel(c);
    };
    world->Step(1);
    Runs().onPreStep = nullptr;
    EXPECT_EQ(Runs().seen, (std::vector<std::string>{"0 pre", "3 pre"}));
    world->Log().SetRecording(true);
}

// A step callback that throws leaves the World as a return would: what it
// asked for is carried out, no vessel's callback runs any more, and a
// request made afterwards outside any callback is carried out at once.
TEST_F(HostTest, AStepCallbackThatThrowsEndsTheStepAsAReturnWould)
{
    Runs() = StepRuns{};
    world->RegisterClass("Pre", &MakeVessel<vhost_frame::FramedVessel<PreStepper>>, &DeleteVessel);
    const OBJHANDLE a = world->CreateVessel("A", "Pre");
    ASSERT_NE(a, nullptr) << world->LastError();
    Runs().instances.push_back(world->Instance(a));
    world->Log().SetRecording(false);
    Runs().onPreStep = [](const VESSEL* v) {
        oapiDeleteVessel(v->GetHandle(), nullptr);
        throw std::runtime_error("pre-step failed");
    };
    EXPECT_THROW(world->Step(1), std::runtime_error);
    Runs().onPreStep = nullptr;
    EXPECT_FALSE(world->IsLiveVessel(a));

    world->Log().Clear();
    world->Log().SetRecording(true);
    world->Calls().oapiGetSimStep();
    ASSERT_EQ(world->Log().size(), 1u);
    EXPECT_EQ(world->Log()[0].vessel, "");  // outside any callback
    const OBJHANDLE made = world->Calls().oapiCreateVesselEx("B", "Pre", nullptr);
    EXPECT_TRUE(world->IsLiveVessel(made));
}

TEST_F(HostTest, DefaultCallbacksPassScenarioLinesToTheHost)
{
    OBJHANDLE old = world->LoadVessel("Two", "Old", {"RPOS 1 2 3", "STATUS Orbiting"});
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(world->Log().Count("ParseScenarioLineEx"), 2u);
    EXPECT_EQ(world->Record(old).RelPos().y, 2);
    world->Log().Clear();
    const std::vector<std::string> saved = world->SaveVessel(old);
    ASSERT_EQ(world->Log().size(), 2u);
    EXPECT_EQ(world->Log()[0].Text(), "clbkSaveState(file)");
    EXPECT_EQ(world->Log()[1].Text(), "SaveDefaultState(file)");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], "STATUS Orbiting");
}

TEST_F(HostTest, TheDisplayRecordsEveryDrawingInOrder)
{
    OBJHANDLE p = NewProbe("P");
    EXPECT_EQ(std::strlen(world->DebugString()), 0u);
    Hooks().drawHud = [](Probe&, oapi::Sketchpad* skp) {
        oapi::Brush* green = oapiCreateBrush(0x00FF00);
        skp->SetTextColor(0x00FFFF);
        const char text[] = "Battery 100% (hidden tail)";
        skp->Text(25, 200, text, 12);
        skp->SetBrush(green);
        skp->Rectangle(1, 2, 3, 4);
        skp->SetBrush(nullptr);
        skp->Line(5, 6, 7, 8);
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "Attach:%s:%s", "CAPSULA", "CAPSULA");
        oapiReleaseBrush(green);
    };
    vhost::RecordingSketchpad skp;
    EXPECT_TRUE(world->DrawHUD(p, skp, HUD_SURFACE));
    const std::vector<std::string> expected = {"DefaultHUD(2)",
                                               "SetTextColor(65535)",
                                               "Text(25, 200, \"Battery 100%\")",
                                               "SetBrush(brush(0x00ff00))",
                                               "Rectangle(1, 2, 3, 4)",
                                               "SetBrush(null)",
                                               "Line(5, 6, 7, 8)"};
    ASSERT_EQ(skp.Descriptions(), expected);
    EXPECT_EQ(skp[2].colour, 0x00FFFFu);
    EXPECT_EQ(skp[2].len, 12);
    EXPECT_EQ(skp[4].brushColour, 0x00FF00u);
    EXPECT_STREQ(world->DebugString(), "Attach:CAPSULA:CAPSULA");
    const std::vector<std::string> texts = world->Log().Texts("P");
    EXPECT_EQ(texts.front(), "DefaultDrawHUD(2)");
    EXPECT_EQ(texts.back(), "oapiReleaseBrush(brush(0x00ff00))");
}

}  // namespace
}  // namespace host_tests

namespace host_tests {
namespace {

// A host built against another version of the interface.
// Switched off, the log records no call; switched on again in the middle of
// a run (here inside a module's callback), it records every call as before.
TEST_F(HostTest, TheCallLogRecordsAgainWhenSwitchedOnMidRun)
{
    OBJHANDLE h = NewProbe("P");
    int step = 0;
    Hooks().postStep = [&](Probe& p) {
        ++step;
        p.SetSize(step);
        if (step == 2) world->Log().SetRecording(true);
        oapiGetVesselByName("p");
    };
    world->Log().SetRecording(false);
    // The modules' calls skip the recording host meanwhile.
    EXPECT_NE(vhost::InstalledHost(), &world->Calls());
    world->Step(1);
    EXPECT_EQ(world->Log().size(), 0u);
    world->Step(1);
    world->Step(1);
    Hooks().postStep = nullptr;
    EXPECT_EQ(world->Log().AllTexts(),
              (std::vector<std::string>{"oapiGetVesselByName(\"p\")", "clbkPreStep(3, 1, 51544.5)",
                                        "clbkPostStep(3, 1, 51544.5)", "SetSize(3)", "oapiGetVesselByName(\"p\")"}));
    EXPECT_EQ(world->Log()[0].vessel, "P");
    EXPECT_EQ(world->Log()[3].vessel, "P");
    EXPECT_EQ(world->Record(h).size_m, 3.0);
    EXPECT_EQ(vhost::InstalledHost(), &world->Calls());
}

// A host that says it was built against version, passing every call on.
class OtherVersionHost : public vhost::Host {
public:
    OtherVersionHost(vhost::Host& inner, int version) : inner_(inner), version_(version) {}
    int InterfaceVersion() const override { return version_; }
#define VHOST_CALL(R, name, logName, subject, params, args, role) \
    R name params override { return inner_.name args; }
#include "host_calls.def"

private:
    vhost::Host& inner_;
    int version_;
};

TEST(RuntimeHostVersion, AHostOfAnotherInterfaceVersionIsRefused)
{
    vhost::World w(std::filesystem::temp_directory_path().string());
    ASSERT_EQ(vhost::InstalledHost(), &w.Calls());
    for (int version : {vhost::kHostInterfaceVersion + 1, vhost::kHostInterfaceVersion - 1, 0}) {
        OtherVersionHost other(w.Calls(), version);
        EXPECT_FALSE(vhost::InstallHost(&other)) << version;
        EXPECT_EQ(vhost::InstalledHost(), &w.Calls()) << version;
    }
    // The World's own version is taken; its calls reach the World.
    OtherVersionHost same(w.Calls(), vhost::kHostInterfaceVersion);
    EXPECT_TRUE(vhost::InstallHost(&same));
    DWORD width = 0;
    oapiGetViewportSize(&width, nullptr);
    EXPECT_EQ(width, 1280u);
    EXPECT_TRUE(vhost::InstallHost(&w.Calls()));
}

TEST(RuntimeWithoutHost, CallsAnswerNothingAndDoNotCrash)
{
    ASSERT_EQ(vhost::InstalledHost(), nullptr);
    {
        vhost::World w(std::filesystem::temp_directory_path().string());
        EXPECT_EQ(vhost::InstalledHost(), &w.Calls());
    }
    EXPECT_EQ(vhost::InstalledHost(), nullptr);

    int marker = 0;
    OBJHANDLE own = reinterpret_cast<OBJHANDLE>(&marker);  // never dereferenced
    Probe v(own, 1);
    EXPECT_EQ(v.Version(), 3);
    EXPECT_EQ(v.GetHandle(), own);
    EXPECT_EQ(v.GetAltitude(), 0.0);
    EXPECT_EQ(v.CreatePropellantResource(10), nullptr);
    VECTOR3 out = _V(1, 1, 1);
    v.Local2Global(_V(1, 2, 3), out);
    EXPECT_EQ(out.x + out.y + out.z, 0.0);
    VECTOR3 pos = _V(1, 1, 1), dir = pos, rot = pos;
    v.GetAttachmentParams(nullptr, pos, dir, rot);
    EXPECT_EQ(pos.x + dir.y + rot.z, 0.0);
    EXPECT_FALSE(v.VESSEL3::clbkDrawHUD(HUD_ORBIT, nullptr, nullptr));
    v.VESSEL2::clbkLoadStateEx(nullptr, nullptr);
    v.VESSEL2::clbkSaveState(nullptr);
    EXPECT_EQ(oapiGetVesselByName("x"), nullptr);
    EXPECT_EQ(oapiDebugString(), nullptr);
    DWORD width = 5;
    oapiGetViewportSize(&width, nullptr);
    EXPECT_EQ(width, 0u);
    double lng = 1;
    oapiGlobalToEqu(nullptr, _V(1, 0, 0), &lng, nullptr, nullptr);
    EXPECT_EQ(lng, 0.0);
    EXPECT_EQ(Date2Int("Aug 30 2010"), 0);
}

}  // namespace
}  // namespace host_tests
