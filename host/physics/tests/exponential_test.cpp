// The exponential without a library call: within 0.9 units in the last
// place of e^x for |x| <= 50 and over the air's exponents, the correctly
// rounded value for nine x in ten or more there, within 1.5 units over
// |x| <= 700, exact at 0.  The reference is the long double exponential
// (64 bits of mantissa where this is built), rounded to double.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "physics/exponential.h"

namespace vhost::phys {
namespace {

static_assert(std::numeric_limits<long double>::digits >= 64, "the reference needs a wider long double");

TEST(ExponentialTest, IsEToWithinAUnitInTheLastPlace)
{
    // Far from 0 the reference itself may be off by a quarter of a unit (a
    // long double exponential that rounds its x log2(e) to 64 bits, as
    // some libraries' do): there only the bound is asked, and a looser one.
    const struct {
        const char* what;
        double from, to, step, ulps, roundedShare;
    } ranges[] = {
        {"the whole range", -700, 700, 0.0137, 1.5, 0},
        {"|x| <= 50", -50, 50, 0.0011, 0.9, 0.9},
        {"the air's exponents (0 to 200 km over 8.5 km)", -200000.0 / 8500, 0, 1.3e-4, 0.9, 0.9},
        {"near 0", -1e-3, 1e-3, 1.1e-7, 0.9, 0.9},
    };
    for (const auto& c : ranges) {
        double worst = 0, rounded = 0, count = 0;
        for (double x = c.from; x <= c.to; x += c.step, count += 1) {
            const long double e = std::exp(static_cast<long double>(x));
            const double nearest = static_cast<double>(e);
            const double ulp = std::nextafter(nearest, HUGE_VAL) - nearest;
            const double got = Exp(x);
            worst = std::fmax(worst, static_cast<double>(std::fabs(got - e) / ulp));
            if (got == nearest) rounded += 1;
        }
        EXPECT_LE(worst, c.ulps) << c.what;
        EXPECT_GE(rounded, count * c.roundedShare) << c.what;
    }
    EXPECT_EQ(Exp(0), 1.0);
    EXPECT_EQ(Exp(-0.0), 1.0);
}

}  // namespace
}  // namespace vhost::phys
