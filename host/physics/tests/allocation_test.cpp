// Per-step queries of the physics allocate nothing: the ephemerides asked
// for the dates of a run, across the dates where they take new samples.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "physics/ephemeris.h"

namespace vhost::phys {
namespace {

TEST(PhysicsAllocation, EphemerisQueriesAllocateNothing)
{
    Ephemeris eph;
    EphemerisState s;
    const long before = allocation_counter::Count();
    ASSERT_GT(before, 0);  // the counting functions are the ones in use
    // 10 s steps through a day (16 new samples), then a jump far away.
    for (int i = 0; i <= 8640; ++i) ASSERT_TRUE(eph.At(60676.0 + i * 10.0 / 86400, s));
    ASSERT_TRUE(eph.At(20000.0, s));
    EXPECT_EQ(allocation_counter::Count() - before, 0);
}

}  // namespace
}  // namespace vhost::phys
