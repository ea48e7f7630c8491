// Handles passed to the host calls: a part handle works only for its own
// vessel and kind, whether the vessel has few parts of that kind (compared
// with their addresses) or many (looked up in the registry); object handles
// stop working when their vessel is deleted, however recently they were
// used, also by the vessel whose callback runs; that vessel is current
// again after a nested callback returns; requests left after the last round
// of carrying them out wait for the next return to the host.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace host_tests {
namespace {

// Probes with extra thrusters beyond their two: few (the two only) and more
// than a short list holds.
constexpr int kExtraThrusters[] = {0, 10};

TEST_F(HostTest, APartHandleWorksOnlyForItsOwnVesselAndKind)
{
    for (int extra : kExtraThrusters) {
        SCOPED_TRACE("extra thrusters: " + std::to_string(extra));
        Hooks().classCaps = [extra](Probe& p) {
            for (int i = 0; i < extra; ++i) p.CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 1, p.tank, 1000);
        };
        const std::string suffix = std::to_string(extra);
        OBJHANDLE a = NewProbe("A" + suffix);
        OBJHANDLE b = NewProbe("B" + suffix);
        vhost::Host& host = world->Calls();
        vhost::VesselRecord& ra = world->Record(a);
        vhost::VesselRecord& rb = world->Record(b);
        ASSERT_EQ(ra.thrusters.size(), 2u + static_cast<std::size_t>(extra));
        auto thruster = [](vhost::VesselRecord& r, std::size_t i) {
            return reinterpret_cast<THRUSTER_HANDLE>(&r.thrusters[i]);
        };
        const THRUSTER_HANDLE ownLast = thruster(ra, ra.thrusters.size() - 1);
        const THRUSTER_HANDLE othersLast = thruster(rb, rb.thrusters.size() - 1);
        int notAPart = 0;

        // Each case sets a level of 0.5 through a handle; only A's own
        // thruster takes it.
        struct Case {
            const char* what;
            THRUSTER_HANDLE th;
            bool takes;
        };
        const std::vector<Case> cases = {
            {"A's own thruster", ownLast, true},
            {"B's thruster", othersLast, false},
            {"A's tank", reinterpret_cast<THRUSTER_HANDLE>(&ra.propellants.front()), false},
            {"A's attachment", reinterpret_cast<THRUSTER_HANDLE>(&ra.attachments[0]), false},
            {"A itself", reinterpret_cast<THRUSTER_HANDLE>(a), false},
            {"an address that is no handle", reinterpret_cast<THRUSTER_HANDLE>(&notAPart), false},
            {"null", nullptr, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (vhost::ThrusterRecord& t : ra.thrusters) ra.SetThrusterLevel(t, 0);
            for (vhost::ThrusterRecord& t : rb.thrusters) rb.SetThrusterLevel(t, 0);
            host.SetThrusterLevel(a, c.th, 0.5);
            host.SetThrusterLevel(a, c.th, 0.5);  // found again (a recent lookup) or refused again
            EXPECT_EQ(ra.thrusters.back().Level(), c.takes ? 0.5 : 0.0);
            for (const vhost::ThrusterRecord& t : rb.thrusters) EXPECT_EQ(t.Level(), 0.0);
            EXPECT_EQ(notAPart, 0);
        }

        // A part added later is found at once, also where its list grows
        // past the short ones.
        const THRUSTER_HANDLE later = host.CreateThruster(a, _V(0, 0, 0), _V(0, 0, 1), 1, nullptr, 1000, 0, 101.4e3);
        ASSERT_NE(later, nullptr);
        host.SetThrusterLevel(a, later, 0.25);
        EXPECT_EQ(ra.thrusters.back().Level(), 0.25);
        host.SetThrusterLevel(b, later, 1);
        EXPECT_EQ(ra.thrusters.back().Level(), 0.25);

        // A group admits only the vessel's own thrusters; its level reaches
        // them all and none of another vessel's.
        THRUSTER_HANDLE mixed[] = {thruster(ra, 0), othersLast};
        EXPECT_EQ(host.CreateThrusterGroup(a, mixed, 2, THGROUP_USER), nullptr);
        THRUSTER_HANDLE own[] = {thruster(ra, 0), thruster(ra, 1), later};
        const THGROUP_HANDLE group = host.CreateThrusterGroup(a, own, 3, THGROUP_USER);
        ASSERT_NE(group, nullptr);
        host.SetThrusterGroupLevel(a, group, 2);  // limited to 1
        EXPECT_EQ(ra.thrusters[0].Level(), 1.0);
        EXPECT_EQ(ra.thrusters[1].Level(), 1.0);
        EXPECT_EQ(ra.thrusters.back().Level(), 1.0);
        EXPECT_DOUBLE_EQ(host.GetThrusterGroupLevel(a, THGROUP_USER), 1.0);
        host.SetThrusterGroupLevel(b, group, 0);                                     // another vessel's group: nothing
        host.SetThrusterGroupLevel(a, reinterpret_cast<THGROUP_HANDLE>(own[0]), 0);  // a thruster as a group
        EXPECT_EQ(ra.thrusters[0].Level(), 1.0);
        EXPECT_DOUBLE_EQ(host.GetThrusterGroupLevel(b, THGROUP_USER), 0.0);

        // A deleted vessel's parts no longer work, through its handle or
        // another's.
        world->DestroyVessel(a);
        ra.SetThrusterLevel(ra.thrusters[0], 0);
        host.SetThrusterLevel(a, thruster(ra, 0), 1);
        host.SetThrusterLevel(b, thruster(ra, 0), 1);
        host.SetThrusterGroupLevel(a, group, 1);
        EXPECT_EQ(ra.thrusters[0].Level(), 0.0);
        EXPECT_EQ(host.GetThrusterGroupLevel(a, THGROUP_USER), 0.0);
    }
}

TEST_F(HostTest, ObjectHandlesStopWorkingWhenTheirVesselIsDeletedHoweverRecentlyUsed)
{
    // More vessels than the recent lookups keep, each asked for twice.
    std::vector<OBJHANDLE> vessels;
    for (int i = 0; i < 80; ++i) vessels.push_back(NewProbe("V" + std::to_string(i)));
    vhost::Host& host = world->Calls();
    for (int round = 0; round < 2; ++round) {
        for (OBJHANDLE h : vessels) ASSERT_EQ(host.GetHandle(h), h);
    }
    for (std::size_t i = 0; i < vessels.size(); i += 3) world->DestroyVessel(vessels[i]);
    for (std::size_t i = 0; i < vessels.size(); ++i) {
        const bool deleted = i % 3 == 0;
        EXPECT_EQ(host.GetHandle(vessels[i]), deleted ? nullptr : vessels[i]) << i;
        EXPECT_EQ(host.oapiGetVesselInterface(vessels[i]) == nullptr, deleted) << i;
    }
    // A part or an address that is no object is no object either.
    const vhost::VesselRecord& r = world->Record(vessels[1]);
    int notAnObject = 0;
    EXPECT_EQ(host.GetHandle(reinterpret_cast<OBJHANDLE>(const_cast<vhost::ThrusterRecord*>(&r.thrusters[0]))),
              nullptr);
    EXPECT_EQ(host.GetHandle(reinterpret_cast<OBJHANDLE>(&notAnObject)), nullptr);
    EXPECT_EQ(notAnObject, 0);
}

TEST_F(HostTest, AVesselDeletedDuringItsOwnCallbackNoLongerAnswersThere)
{
    OBJHANDLE a = NewProbe("A");
    OBJHANDLE b = NewProbe("B");
    vhost::Host& host = world->Calls();
    // Both 7000 km above a body's centre.
    vhost::Body& earth = world->AddBody("Earth", 6371010, 5.97e24, vhost::Vec3{1000, 0, 0});
    for (OBJHANDLE h : {a, b}) {
        world->SetSurfaceRef(h, vhost::World::HandleOf(earth));
        world->SetPosition(h, vhost::Vec3{0, 7000000, 0});
    }
    std::vector<OBJHANDLE> handles;
    // Where A and B are, as the frame calls answer: altitude, distance from
    // the global origin, radius of a point in A's equatorial frame.
    std::vector<double> places;
    auto where = [&](OBJHANDLE h) {
        VECTOR3 pos = {0, 0, 0};
        host.oapiGetGlobalPos(h, &pos);
        double rad_m = -1;
        host.oapiGlobalToEqu(h, _V(1e9, 0, 0), nullptr, nullptr, &rad_m);
        places.insert(places.end(), {host.GetAltitude(h), length(pos), rad_m});
    };
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() != a) return;
        host.SetSize(a, 5);  // the running vessel, by its handle
        where(a);
        world->DestroyVessel(a);
        // The instance is gone; calls naming A by its handle reach nothing,
        // calls naming B still reach B.
        host.SetSize(a, 9);
        host.SetSize(b, 7);
        handles.push_back(host.GetHandle(a));
        handles.push_back(host.GetHandle(b));
        where(a);
        where(b);
    };
    world->Step(1);
    EXPECT_EQ(world->Record(a).size_m, 5);
    EXPECT_EQ(world->Record(b).size_m, 7);
    EXPECT_EQ(handles, (std::vector<OBJHANDLE>{nullptr, b}));
    ASSERT_EQ(places.size(), 9u);
    for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_GT(places[i], 0.0) << i;  // A alive, then B
    for (int i : {3, 4, 5}) EXPECT_EQ(places[i], 0.0) << i;           // A deleted
}

// The calls a module makes every step answer alike whoever calls them:
// from outside any callback, from the named vessel's own callback (found
// without a lookup), from another vessel's; and once the named vessel is
// deleted during its own callback, they reach nothing there.
TEST_F(HostTest, TheCallsMadeEveryStepAnswerAlikeFromEveryCaller)
{
    struct Parts {
        THRUSTER_HANDLE thruster;
        THGROUP_HANDLE group;  // of the second thruster alone
        UINT animation;
    };
    struct Case {
        const char* call;
        // Makes the call with x; its answer (1 for the vessel's own handle).
        std::function<double(vhost::Host&, OBJHANDLE, const Parts&, double)> make;
        // What it set, read back (the answer's value for a query).
        std::function<double(const vhost::VesselRecord&)> read;
    };
    const std::vector<Case> cases = {
        {"SetThrusterLevel",
         [](vhost::Host& h, OBJHANDLE v, const Parts& p, double x) {
             return h.SetThrusterLevel(v, p.thruster, x), 0.0;
         },
         [](const vhost::VesselRecord& r) { return r.thrusters[0].Level(); }},
        {"SetThrusterGroupLevel",
         [](vhost::Host& h, OBJHANDLE v, const Parts& p, double x) {
             return h.SetThrusterGroupLevel(v, p.group, x), 0.0;
         },
         [](const vhost::VesselRecord& r) { return r.thrusters[1].Level(); }},
        {"GetThrusterGroupLevel",
         [](vhost::Host& h, OBJHANDLE v, const Parts&, double) { return h.GetThrusterGroupLevel(v, THGROUP_USER); },
         [](const vhost::VesselRecord& r) { return r.thrusters[1].Level(); }},
        {"SetAnimation",
         [](vhost::Host& h, OBJHANDLE v, const Parts& p, double x) {
             return h.SetAnimation(v, p.animation, x) ? 1.0 : 0.0;
         },
         [](const vhost::VesselRecord& r) { return r.animations[0].state; }},
        {"SetWheelbrakeLevel",
         [](vhost::Host& h, OBJHANDLE v, const Parts&, double x) { return h.SetWheelbrakeLevel(v, x, 2, false), 0.0; },
         [](const vhost::VesselRecord& r) { return r.wheelbrakeLevel + r.wheelbrakeWhich; }},
        {"SetCameraDefaultDirection",
         [](vhost::Host& h, OBJHANDLE v, const Parts&, double x) {
             return h.SetCameraDefaultDirection(v, _V(x, 0, 1)), 0.0;
         },
         [](const vhost::VesselRecord& r) { return r.cameraDir_local.x + r.cameraTilt_rad; }},
        {"SetCameraDefaultDirectionTilt",
         [](vhost::Host& h, OBJHANDLE v, const Parts&, double x) {
             return h.SetCameraDefaultDirectionTilt(v, _V(0, 0, 1), x), 0.0;
         },
         [](const vhost::VesselRecord& r) { return r.cameraTilt_rad; }},
        {"GetHandle", [](vhost::Host& h, OBJHANDLE v, const Parts&, double) { return h.GetHandle(v) == v ? 1.0 : 0.0; },
         [](const vhost::VesselRecord&) { return 0.0; }},
    };
    enum class Caller { Outside, Own, Other, OwnDeleted };
    const char* const callerNames[] = {"outside any callback", "its own callback", "another vessel's callback",
                                       "its own callback, deleted"};
    vhost::Host& host = world->Calls();
    int made = 0;
    for (const Case& c : cases) {
        for (Caller caller : {Caller::Outside, Caller::Own, Caller::Other, Caller::OwnDeleted}) {
            SCOPED_TRACE(std::string(c.call) + " from " + callerNames[static_cast<int>(caller)]);
            const OBJHANDLE a = NewProbe("A" + std::to_string(made));
            const OBJHANDLE b = NewProbe("B" + std::to_string(made++));
            vhost::VesselRecord& ra = world->Record(a);
            THRUSTER_HANDLE second = reinterpret_cast<THRUSTER_HANDLE>(&ra.thrusters[1]);
            const Parts parts{reinterpret_cast<THRUSTER_HANDLE>(&ra.thrusters[0]),
                              host.CreateThrusterGroup(a, &second, 1, THGROUP_USER), host.CreateAnimation(a, 0)};
            ASSERT_NE(parts.group, nullptr);
            ra.SetThrusterLevel(ra.thrusters[1], 0.25);
            const double before = c.read(ra);
            double answer = -1;
            if (caller == Caller::Outside) {
                answer = c.make(host, a, parts, 0.75);
            } else {
                const VESSEL* callerInstance = world->Instance(caller == Caller::Other ? b : a);
                Hooks().postStep = [&](Probe& p) {
                    if (&p != callerInstance || answer != -1) return;
                    if (caller == Caller::OwnDeleted) world->DestroyVessel(a);
                    answer = c.make(host, a, parts, 0.75);
                };
                world->Step(1);
                Hooks().postStep = nullptr;
            }
            const bool reaches = caller != Caller::OwnDeleted;
            const std::string call = c.call;
            if (call == "GetThrusterGroupLevel") {
                EXPECT_EQ(answer, reaches ? 0.25 : 0.0);
            } else if (call == "SetAnimation" || call == "GetHandle") {
                EXPECT_EQ(answer, reaches ? 1.0 : 0.0);
            }
            if (call == "GetThrusterGroupLevel" || call == "GetHandle") continue;
            EXPECT_EQ(c.read(ra), reaches ? (call == "SetWheelbrakeLevel" ? 2.75 : 0.75) : before);
        }
    }
}

// The lookups by name a module makes every step, answered from the recent
// lookups of the same text where they hold: every answer is the plain
// lookup's, whether the text is a literal asked again, a buffer rewritten
// with another name, a name given to a vessel or taken away since, in
// another case, too long to be kept, or null.
TEST_F(HostTest, LookupsByNameAnswerAsThePlainLookupsWhateverWasAskedBefore)
{
    world->EnableSolarSystem();
    vhost::Host& host = world->Calls();
    const vhost::ObjectTable& objects = world->Objects();
    const auto handle = [](const vhost::ObjectRecord* o) { return o ? o->Handle() : nullptr; };
    const auto expectPlain = [&](const char* text, const char* what) {
        SCOPED_TRACE(what);
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(host.oapiGetVesselByName(text), handle(objects.VesselNamedText(text)));
            EXPECT_EQ(host.oapiGetObjectByName(text), handle(objects.ObjectNamedText(text)));
            EXPECT_EQ(host.oapiGetGbodyByName(text), handle(objects.BodyNamedText(text)));
        }
    };
    const OBJHANDLE probe = NewProbe("Probe1");
    ASSERT_NE(probe, nullptr);
    expectPlain("Earth", "a literal");
    expectPlain("Probe1", "a vessel's name");
    char buffer[40] = "Earth";
    expectPlain(buffer, "a buffer");
    std::strcpy(buffer, "Moon");
    expectPlain(buffer, "the buffer rewritten with another body");
    std::strcpy(buffer, "Probe1");
    expectPlain(buffer, "the buffer rewritten with a vessel");
    std::strcpy(buffer, "pRoBe1");
    expectPlain(buffer, "the buffer in another case");
    std::strcpy(buffer, "Later");
    expectPlain(buffer, "a name no object has");
    ASSERT_NE(NewProbe("Later"), nullptr);
    expectPlain(buffer, "the name given to a new vessel");
    world->DestroyVessel(probe);
    expectPlain("Probe1", "the name of a vessel deleted");
    const std::string kept(vhost::NameCache<vhost::VesselRecord>::kMaxText, 'k');
    const std::string longer = kept + "x";
    ASSERT_NE(NewProbe(kept), nullptr);
    ASSERT_NE(NewProbe(longer), nullptr);
    expectPlain(kept.c_str(), "a name as long as is kept");
    expectPlain(longer.c_str(), "a name too long to be kept");
    expectPlain(nullptr, "null");
    EXPECT_NE(host.oapiGetVesselByName("Later"), nullptr);
    EXPECT_EQ(host.oapiGetVesselByName("Probe1"), nullptr);
}

// A group's level asked for by type is the mean of the first group of that
// type, however the types asked for alternate, whatever groups are added
// later and whichever vessel asks; a group the vessel has not (yet) got is
// at 0.  Asked from outside and from the vessel's own callback.
TEST_F(HostTest, AGroupLevelByTypeIsTheFirstGroupOfThatTypeWhateverWasAskedBefore)
{
    vhost::Host& host = world->Calls();
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "from its own callback" : "from outside");
        const std::string suffix = own ? "own" : "outside";
        const OBJHANDLE a = NewProbe("A" + suffix);
        const OBJHANDLE b = NewProbe("B" + suffix);
        vhost::VesselRecord& ra = world->Record(a);
        vhost::VesselRecord& rb = world->Record(b);
        THRUSTER_HANDLE ta[] = {reinterpret_cast<THRUSTER_HANDLE>(&ra.thrusters[0]),
                                reinterpret_cast<THRUSTER_HANDLE>(&ra.thrusters[1])};
        THRUSTER_HANDLE tb[] = {reinterpret_cast<THRUSTER_HANDLE>(&rb.thrusters[0])};
        ASSERT_NE(host.CreateThrusterGroup(a, &ta[0], 1, THGROUP_USER), nullptr);
        ASSERT_NE(host.CreateThrusterGroup(a, ta, 2, THGROUP_MAIN), nullptr);
        ASSERT_NE(host.CreateThrusterGroup(a, &ta[1], 1, THGROUP_USER), nullptr);  // never the one asked for
        ASSERT_NE(host.CreateThrusterGroup(a, nullptr, 0, THGROUP_HOVER), nullptr);
        ASSERT_NE(host.CreateThrusterGroup(a, ta, 2, THGROUP_HOVER), nullptr);
        THRUSTER_HANDLE three[] = {ta[0], ta[1], ta[1]};
        ASSERT_NE(host.CreateThrusterGroup(a, three, 3, THGROUP_ATT_PITCHUP), nullptr);
        ASSERT_NE(host.CreateThrusterGroup(b, tb, 1, THGROUP_USER), nullptr);
        ra.SetThrusterLevel(ra.thrusters[0], 0.5);
        ra.SetThrusterLevel(ra.thrusters[1], 0.25);
        rb.SetThrusterLevel(rb.thrusters[0], 0.125);

        std::vector<double> answers;
        auto ask = [&](OBJHANDLE v, THGROUP_TYPE type) {
            if (!own) {
                answers.push_back(host.GetThrusterGroupLevel(v, type));
                return;
            }
            Hooks().postStep = [&](Probe& p) {
                if (p.GetHandle() == v) answers.push_back(host.GetThrusterGroupLevel(v, type));
            };
            world->Step(0.1);
            Hooks().postStep = nullptr;
        };
        ask(a, THGROUP_USER);
        ask(a, THGROUP_USER);
        ask(a, THGROUP_MAIN);
        ask(a, THGROUP_USER);
        ra.SetThrusterLevel(ra.thrusters[0], 1.0);
        ask(a, THGROUP_USER);
        ask(b, THGROUP_USER);
        ask(a, THGROUP_HOVER);  // the first of its type has no members
        ask(a, THGROUP_RETRO);  // none yet
        ASSERT_NE(host.CreateThrusterGroup(a, &ta[1], 1, THGROUP_RETRO), nullptr);
        ask(a, THGROUP_RETRO);
        ask(a, THGROUP_MAIN);
        ask(a, THGROUP_ATT_PITCHUP);
        EXPECT_EQ(answers, (std::vector<double>{0.5, 0.5, 0.375, 0.5, 1.0, 0.125, 0.0, 0.0, 0.25, 0.625, 0.5}));
        // A level of -0 gives the mean +0, one member or more, as the sum
        // from 0 gives it.
        ra.SetThrusterLevel(ra.thrusters[0], -0.0);
        ra.SetThrusterLevel(ra.thrusters[1], -0.0);
        answers.clear();
        ask(a, THGROUP_USER);
        ask(a, THGROUP_MAIN);
        ASSERT_EQ(answers.size(), 2u);
        for (double answer : answers) {
            EXPECT_EQ(answer, 0.0);
            EXPECT_FALSE(std::signbit(answer));
        }
    }
}

// An animation index reaches the vessel's own animations only: the last one
// is set, one past it and far beyond (where index times record size is
// large) are refused and change nothing.  From outside and from the
// vessel's own callback.
TEST_F(HostTest, AnAnimationIndexPastTheVesselsAnimationsIsRefused)
{
    vhost::Host& host = world->Calls();
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "from its own callback" : "from outside");
        const OBJHANDLE a = NewProbe(own ? "Aown" : "Aoutside");
        vhost::VesselRecord& ra = world->Record(a);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(host.CreateAnimation(a, 0.5), static_cast<UINT>(i));
        const UINT indices[] = {0, 2, 3, 4, 0x80000000u, 0xffffffffu};
        std::vector<bool> answers;
        for (UINT anim : indices) {
            const double state = 0.125 * (1 + static_cast<double>(answers.size()));
            if (!own) {
                answers.push_back(host.SetAnimation(a, anim, state));
                continue;
            }
            Hooks().postStep = [&](Probe& p) {
                if (p.GetHandle() == a) answers.push_back(host.SetAnimation(a, anim, state));
            };
            world->Step(0.1);
            Hooks().postStep = nullptr;
        }
        EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false, false, false}));
        ASSERT_EQ(ra.animations.size(), 3u);
        EXPECT_EQ(ra.animations[0].state, 0.125);
        EXPECT_EQ(ra.animations[1].state, 0.5);
        EXPECT_EQ(ra.animations[2].state, 0.25);
    }
}

TEST_F(HostTest, TheRunningVesselIsCurrentAgainAfterANestedCallbackReturns)
{
    OBJHANDLE a = NewProbe("A");
    OBJHANDLE b = NewProbe("B");
    Hooks().postStep = [&](Probe& p) {
        if (p.GetHandle() != a) return;
        world->SendGeneric(b, 7, 8, nullptr);  // B's callback inside A's
        oapiGetTimeAcceleration();
    };
    world->Step(1);
    EXPECT_EQ(ProbeOf(b).lastMessage, 7);
    EXPECT_EQ(world->Log().Texts("A"), (std::vector<std::string>{"GetHandle()", "oapiGetTimeAcceleration()"}));
    // Outside any callback nobody is current.
    world->Log().Clear();
    world->Calls().oapiGetSimMJD();
    ASSERT_EQ(world->Log().size(), 1u);
    EXPECT_EQ(world->Log()[0].vessel, "");
}

TEST_F(HostTest, CreationsLeftAfterTheLastRoundWaitForTheNextReturn)
{
    // Each new probe asks for the next one while its class is set up: a
    // chain longer than the rounds one return carries out.
    int made = 0;
    Hooks().classCaps = [&made](Probe&) {
        if (++made < 200) oapiCreateVesselEx(("C" + std::to_string(made)).c_str(), "Probe", nullptr);
    };
    ASSERT_NE(world->CreateVessel("C0", "Probe"), nullptr);
    const std::size_t afterCreation = world->Vessels().size();
    EXPECT_GT(afterCreation, 1u);
    EXPECT_LT(afterCreation, 200u);
    world->Step(0.1);  // the step's return carries on where the last one stopped
    EXPECT_GT(world->Vessels().size(), afterCreation);
    for (int i = 0; i < 10; ++i) world->Step(0.1);
    EXPECT_EQ(world->Vessels().size(), 200u);
}

}  // namespace
}  // namespace host_tests
