// The exponential without a library call: within one unit in the last
// place of the library's exp over |x| <= 700 and over the air's exponents,
// exact at 0, and equal to it for most values.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/exponential.h"

namespace vhost::phys {
namespace {

// |a - b| in units of the last place of b.
double UlpsApart(double a, double b) { return std::fabs(a - b) / (std::nextafter(b, HUGE_VAL) - b); }

TEST(ExponentialTest, IsTheLibrarysToAUnitInTheLastPlace)
{
    const struct {
        const char* what;
        double from, to, step;
    } ranges[] = {
        {"the whole range", -700, 700, 0.0137},
        {"the air's exponents (0 to 200 km over 8.5 km)", -200000.0 / 8500, 0, 1.3e-5},
        {"near 0", -1e-3, 1e-3, 1.1e-8},
    };
    for (const auto& c : ranges) {
        double worst = 0;
        long same = 0, count = 0;
        for (double x = c.from; x <= c.to; x += c.step, ++count) {
            const double got = Exp(x), want = std::exp(x);
            worst = std::fmax(worst, UlpsApart(got, want));
            same += got == want;
        }
        EXPECT_LE(worst, 1.0) << c.what;
        EXPECT_GT(same, count / 2) << c.what;
    }
    EXPECT_EQ(Exp(0), 1.0);
    EXPECT_EQ(Exp(-0.0), 1.0);
    EXPECT_LE(UlpsApart(Exp(700), std::exp(700.0)), 1.0);
    EXPECT_LE(UlpsApart(Exp(-700), std::exp(-700.0)), 1.0);
}

}  // namespace
}  // namespace vhost::phys
