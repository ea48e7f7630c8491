// Per-step queries of the physics allocate nothing: the ephemerides asked
// for the dates of a run, across the dates where they take new samples.
// The program's allocation functions are replaced here by counting ones.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "physics/ephemeris.h"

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

namespace vhost::phys {
namespace {

TEST(PhysicsAllocation, EphemerisQueriesAllocateNothing)
{
    Ephemeris eph;
    EphemerisState s;
    const long before = g_allocations.load();
    ASSERT_GT(before, 0);  // the counting functions are the ones in use
    // 10 s steps through a day (16 new samples), then a jump far away.
    for (int i = 0; i <= 8640; ++i) ASSERT_TRUE(eph.At(60676.0 + i * 10.0 / 86400, s));
    ASSERT_TRUE(eph.At(20000.0, s));
    EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace vhost::phys
