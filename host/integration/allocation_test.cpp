// Once the vessels exist, a step allocates nothing: neither the World nor
// the add-on's modules.  The program's allocation functions are replaced
// here by counting ones; on Linux every library of the process allocates
// through them.
#include <atomic>
#include <cstdlib>
#include <new>

#include "integration_fixture.h"
#include "scenario_file.h"
#include "world.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The deallocation functions pair with malloc, which the compiler cannot see
// through the replaced operator new.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace integration {
namespace {

TEST_F(IntegrationTest, StepsAllocateNothingOnceTheVesselsExist)
{
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ReadScenarioFile((Root() / "Scenarios" / "Mission.scn").string()));
    ASSERT_EQ(world.Vessels().size(), 7u);
    for (int i = 0; i < 20; ++i) world.Step(0.1);  // the first steps may size scratch lists

    const long before = g_allocations.load();
    ASSERT_GT(before, 0);  // the counting functions are the ones in use
    for (int i = 0; i < 500; ++i) world.Step(0.1);
    EXPECT_EQ(g_allocations.load() - before, 0);
}

TEST_F(IntegrationTest, MessagesBetweenVesselsAllocateNothingOnTheirWayToTheHook)
{
    // The messenger calls the station's message callback in every step; the
    // frame's report reaches the World and its message hook.  The sender's
    // name is too long for a string kept without an allocation.
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ParseScenario("BEGIN_SHIPS\n"
                                                    "CourierOfTheTelescopeData:Messenger\n  STATUS Orbiting Earth\n"
                                                    "  RPOS 6771010 0 0\n  RVEL 0 0 7672.6\nEND\n"
                                                    "Outpost:Outpost\n  STATUS Landed Earth\n  POS 0 0\nEND\n"
                                                    "END_SHIPS\n",
                                                    "meeting.scn"));
    long messages = 0;
    world.SetMessageHook([&messages](const vhost::World::GenericMessage& m) { messages += m.msgid == 18 ? 1 : 0; });
    for (int i = 0; i < 20; ++i) world.Step(0.1);

    const long before = g_allocations.load();
    for (int i = 0; i < 500; ++i) world.Step(0.1);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(messages, 520);
}

}  // namespace
}  // namespace integration
