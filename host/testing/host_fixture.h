// host_fixture.h - the fixture every host test uses: a World rooted in a
// fresh temporary folder, with three vessel classes linked into the test.
//
//   "Probe"  a VESSEL3 whose class set-up makes a tank (100 kg), two
//            thrusters on it, a child point "C" and a to-parent point "P";
//            its other callbacks run the hooks a test sets (Hooks()).
//   "Old"    a VESSEL2 with the default callbacks.
//   "Plain"  a bare VESSEL (no callbacks at all).
#ifndef HOST_TESTS_HOST_FIXTURE_H
#define HOST_TESTS_HOST_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call_expect.h"
#include "world/world.h"

namespace host_tests {

using vhost::test::ExpectCalls;

class Probe;

// What the Probe's callbacks do beyond their fixed part; reset for every test.
struct ProbeHooks {
    std::function<void(Probe&)> classCaps;  // after the fixed set-up
    std::function<void(Probe&)> postStep;
    std::function<int(Probe&, DWORD, bool)> bufferedKey;
    std::function<int(Probe&, char*)> directKey;            // sees the keyboard state
    std::function<void(Probe&, oapi::Sketchpad*)> drawHud;  // after the base display
};

ProbeHooks& Hooks();

class Probe : public VESSEL3 {
public:
    Probe(OBJHANDLE h, int fm) : VESSEL3(h, fm) {}

    void clbkSetClassCaps(FILEHANDLE cfg) override
    {
        (void)cfg;
        SetSize(2);
        tank = CreatePropellantResource(100);
        CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 500, tank, 3000);
        CreateThruster(_V(0, 1, 0), _V(0, -1, 0), 20, tank, 3000);
        CreateAttachment(false, _V(0, 0, 2), _V(0, 0, 1), _V(0, 1, 0), "C");
        CreateAttachment(true, _V(0, 0, -2), _V(0, 0, -1), _V(0, 1, 0), "P");
        if (Hooks().classCaps) Hooks().classCaps(*this);
    }
    void clbkPostStep(double, double, double) override
    {
        if (Hooks().postStep) Hooks().postStep(*this);
    }
    int clbkConsumeBufferedKey(DWORD key, bool down, char*) override
    {
        return Hooks().bufferedKey ? Hooks().bufferedKey(*this, key, down) : 0;
    }
    int clbkConsumeDirectKey(char* kstate) override { return Hooks().directKey ? Hooks().directKey(*this, kstate) : 0; }
    int clbkGeneric(int msgid, int prm, void*) override
    {
        lastMessage = msgid;
        lastParam = prm;
        return msgid;
    }
    bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override
    {
        VESSEL3::clbkDrawHUD(mode, hps, skp);
        if (Hooks().drawHud) Hooks().drawHud(*this, skp);
        return true;
    }

    PROPELLANT_HANDLE tank = nullptr;
    int lastMessage = 0, lastParam = 0;
};

class Old : public VESSEL2 {
public:
    Old(OBJHANDLE h, int fm) : VESSEL2(h, fm) {}
};

class Plain : public VESSEL {
public:
    Plain(OBJHANDLE h, int fm) : VESSEL(h, fm) {}
};

template <typename T>
VESSEL* MakeVessel(OBJHANDLE h, int fm)
{
    return new T(h, fm);
}

inline void DeleteVessel(VESSEL* v) { delete v; }

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Hooks() = ProbeHooks{};
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("vhost_host_tests_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Config");
        std::filesystem::create_directories(root_ / "Scenarios");
        std::filesystem::create_directories(root_ / "Modules");
        world = std::make_unique<vhost::World>(root_.string());
        world->RegisterClass("Probe", &MakeVessel<Probe>, &DeleteVessel);
        world->RegisterClass("Old", &MakeVessel<Old>, &DeleteVessel);
        world->RegisterClass("Plain", &MakeVessel<Plain>, &DeleteVessel);
    }

    void TearDown() override
    {
        world.reset();
        Hooks() = ProbeHooks{};
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    Probe& ProbeOf(OBJHANDLE h) { return *static_cast<Probe*>(world->Instance(h)); }

    // A Probe named name with the log cleared afterwards.
    OBJHANDLE NewProbe(const std::string& name)
    {
        OBJHANDLE h = world->CreateVessel(name, "Probe");
        EXPECT_NE(h, nullptr) << world->LastError();
        world->Log().Clear();
        return h;
    }

    std::filesystem::path root_;
    std::unique_ptr<vhost::World> world;
};

}  // namespace host_tests

#endif  // HOST_TESTS_HOST_FIXTURE_H
