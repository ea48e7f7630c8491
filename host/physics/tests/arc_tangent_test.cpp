// The host's two-argument arc tangent against the library's: a sweep of
// angles and magnitudes, the places where its steps hand over, and the
// special values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "physics/arc_tangent.h"
#include "physics/constants.h"

namespace vhost::phys {
namespace {

// The distance of two doubles in units in the last place: how many doubles
// lie from one to the other (0 for the same bits).
std::int64_t UlpsApart(double a, double b)
{
    auto ordered = [](double d) {
        std::int64_t i;
        std::memcpy(&i, &d, sizeof i);
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

constexpr std::int64_t kBound_ulp = 2;

TEST(ArcTan2Test, KeepsToTheLibrarysArcTangent)
{
    std::vector<double> ys, xs;
    auto add = [&](double y, double x) {
        ys.push_back(y);
        xs.push_back(x);
    };
    // Every direction, at magnitudes from 1e-150 to 1e300.
    for (int i = 0; i < 200000; ++i) {
        const double a = -kPi + (i + 0.5) * (2 * kPi / 200000);
        const double r = std::pow(10.0, -150 + (i % 451));
        add(r * std::sin(a), r * std::cos(a));
    }
    // Either side of where the steps hand over, in each octant: the ratios
    // (i + 1/2)/64 between two of the table's points, the last ratio of the
    // series (7.5/64), the powers of two, and the diagonal |y| = |x|.
    std::vector<double> ratios = {1.0, 0.5, 0.25, 0.125, 0.0625, 1.0 / 1024};
    for (int i = 7; i < 64; ++i) ratios.push_back((i + 0.5) / 64);
    for (double t : ratios) {
        for (double x : {1.0, 0.7, 1.3e-5, 3.1e7}) {
            double y = t * x;
            for (int k = 0; k < 200; ++k) y = std::nextafter(y, 0.0);
            for (int k = 0; k < 400; ++k, y = std::nextafter(y, 1e300)) {
                add(y, x);
                add(x, y);
                add(y, -x);
                add(-x, -y);
            }
        }
    }
    std::int64_t worst = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const std::int64_t apart = UlpsApart(ArcTan2(ys[i], xs[i]), std::atan2(ys[i], xs[i]));
        ASSERT_LE(apart, kBound_ulp) << std::hexfloat << ys[i] << ", " << xs[i];
        worst = std::max(worst, apart);
    }
    EXPECT_GE(worst, 1);  // the sweep reaches where the two round apart
}

TEST(ArcTan2Test, SpecialValuesAreTheLibrarys)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double least = std::numeric_limits<double>::min();
    constexpr double most = std::numeric_limits<double>::max();
    // The same to the bit: the axes with signed zeros, infinities, NaNs, the
    // smallest and largest magnitudes (taken by the library where their
    // product underflows or their sum overflows).
    const double same[][2] = {
        {0.0, 1.0},   {-0.0, 1.0},   {0.0, -1.0},  {-0.0, -1.0},  {1.0, 0.0},      {1.0, -0.0},      {-1.0, 0.0},
        {-1.0, -0.0}, {0.0, 0.0},    {-0.0, 0.0},  {0.0, -0.0},   {-0.0, -0.0},    {inf, 1.0},       {-inf, 1.0},
        {1.0, inf},   {1.0, -inf},   {-1.0, -inf}, {inf, inf},    {inf, -inf},     {-inf, -inf},     {nan, 1.0},
        {1.0, nan},   {nan, nan},    {tiny, 1.0},  {-tiny, -1.0}, {1.0, tiny},     {tiny, tiny},     {least, least},
        {most, most}, {-most, most}, {most, 1.0},  {1.0, -most},  {1e-300, 1e300}, {1e300, -1e-300},
    };
    for (const auto& c : same) {
        const double y = c[0], x = c[1];
        const double ours = ArcTan2(y, x), library = std::atan2(y, x);
        if (std::isnan(library)) {
            EXPECT_TRUE(std::isnan(ours)) << y << ", " << x;
        } else {
            EXPECT_EQ(UlpsApart(ours, library), 0) << std::hexfloat << y << ", " << x;
        }
    }
    // Within the bound, where the steps above run: the diagonals, the poles'
    // neighbourhood and pairs of tiny and huge magnitudes.
    const double near[][2] = {
        {1.0, 1.0},      {-1.0, 1.0},     {1.0, -1.0},      {-1.0, -1.0},      {1.0, 1e-17},   {-1.0, 1e-17},
        {1e-17, -1.0},   {1e-17, 1.0},    {3e-160, 1e-160}, {1e-160, -3e-160}, {1e300, 3e299}, {-1e300, -3e299},
        {1e150, 1e-150}, {1e-150, 1e150}, {6e307, 6e307},   {least, 1.0},      {1.0, least},   {1e-308, 1e-100},
    };
    for (const auto& c : near) {
        const double y = c[0], x = c[1];
        EXPECT_LE(UlpsApart(ArcTan2(y, x), std::atan2(y, x)), kBound_ulp) << std::hexfloat << y << ", " << x;
    }
}

TEST(ArcTan2Test, IsOddInYAndSymmetricInX)
{
    // atan2(-y, x) = -atan2(y, x), atan2(y, -x) = pi - atan2(y, x) (y > 0).
    for (int i = 1; i < 1000; ++i) {
        const double y = i * 0.0037, x = 1.7 - i * 0.0021;
        EXPECT_EQ(ArcTan2(-y, x), -ArcTan2(y, x));
        EXPECT_NEAR(ArcTan2(y, -x), kPi - ArcTan2(y, x), 5e-16);
    }
}

}  // namespace
}  // namespace vhost::phys
