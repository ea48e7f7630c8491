// The packed Vec3 arithmetic: every operation, in both implementations (the
// processor's pairs where it has them and the scalar one every build can
// fall back to), gives the scalar expression of vector_math.h to the bit,
// over a table of vectors that holds signed zeros, infinities, NaNs,
// subnormals, overflowing products and sums whose rounding depends on their
// order.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/packed_vec3.h"
#include "physics/vector_math.h"

namespace vhost::phys {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kHuge = std::numeric_limits<double>::max();

// The same bits, or both not a number (which of two NaNs' payloads an
// operation carries is not the expression's: the compiler may order the
// operands of a sum either way).
bool Same(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    std::uint64_t u, v;
    std::memcpy(&u, &a, sizeof u);
    std::memcpy(&v, &b, sizeof v);
    return u == v;
}

std::string Show(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

::testing::AssertionResult SameVec(const Vec3& packed, const Vec3& scalar)
{
    if (Same(packed.x, scalar.x) && Same(packed.y, scalar.y) && Same(packed.z, scalar.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "packed (" << Show(packed.x) << ", " << Show(packed.y) << ", "
                                         << Show(packed.z) << ") against (" << Show(scalar.x) << ", " << Show(scalar.y)
                                         << ", " << Show(scalar.z) << ")";
}

::testing::AssertionResult SameNumber(double packed, double scalar)
{
    if (Same(packed, scalar)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "packed " << Show(packed) << " against " << Show(scalar);
}

const std::vector<Vec3>& Vectors()
{
    static const std::vector<Vec3> table = {
        {0, 0, 0},
        {-0.0, 0, -0.0},
        {1, -2, 3},
        {6.771e6, -1.2e3, 4.5e5},    // a low orbit's radius
        {1.496e11, 2.1e7, -3.3e10},  // about 1 au
        {1, 1e16, -1e16},            // a sum that rounds by its order
        {1e16, -1e16, 1},
        {0.1, 0.2, 0.3},
        {kTiny, -kTiny, 2.2250738585072014e-308},
        {kHuge, kHuge, -kHuge},  // products and sums that overflow
        {1e200, 1e-200, 1e155},
        {kInf, 1, -kInf},
        {kNaN, 1, 2},
        {-3, kNaN, kInf},
    };
    return table;
}

const std::vector<double>& Factors()
{
    static const std::vector<double> table = {0.5, -0.0, 0, 1.0 / 3, 3.986004418e14, 1e-300, kHuge, kInf, kNaN};
    return table;
}

// The implementations under test, by the names packed_vec3.h gives them.
struct ScalarLanes {
    static constexpr const char* kName = "Scalar";
    using Packed3 = scalar::Packed3;
    using Pair = scalar::Pair;
    using Splat = scalar::Splat;
    static Pair PairOf(double first, double second) { return scalar::PairOf(first, second); }
};
#if VHOST_PHYS_PACKED_SSE2
struct Sse2Lanes {
    static constexpr const char* kName = "Sse2";
    using Packed3 = sse2::Packed3;
    using Pair = sse2::Pair;
    using Splat = sse2::Splat;
    static Pair PairOf(double first, double second) { return sse2::PairOf(first, second); }
};
using Implementations = ::testing::Types<ScalarLanes, Sse2Lanes>;
#else
using Implementations = ::testing::Types<ScalarLanes>;
#endif

template <typename Lanes>
class PackedVec3Test : public ::testing::Test {
};
// Each implementation's tests named for it.
struct LanesName {
    template <typename Lanes>
    static std::string GetName(int)
    {
        return Lanes::kName;
    }
};
TYPED_TEST_SUITE(PackedVec3Test, Implementations, LanesName);

TYPED_TEST(PackedVec3Test, SumsDifferencesProductsAndQuotientsAreTheScalarOnesToTheBit)
{
    using P = typename TypeParam::Packed3;
    using S = typename TypeParam::Splat;
    for (const Vec3& a : Vectors()) {
        EXPECT_TRUE(SameVec(P(a).Unpacked(), a));
        for (const Vec3& b : Vectors()) {
            EXPECT_TRUE(SameVec((P(a) + P(b)).Unpacked(), a + b));
            EXPECT_TRUE(SameVec((P(a) - P(b)).Unpacked(), a - b));
        }
        for (double s : Factors()) {
            EXPECT_TRUE(SameVec((P(a) * S(s)).Unpacked(), a * s)) << s;
            EXPECT_TRUE(SameVec((P(a) / S(s)).Unpacked(), a / s)) << s;
        }
    }
}

TYPED_TEST(PackedVec3Test, DotProductsAddTheirTermsInOrderToTheBit)
{
    using P = typename TypeParam::Packed3;
    const std::vector<Vec3>& table = Vectors();
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t j = 0; j < table.size(); ++j) {
            const Vec3& a = table[i];
            const Vec3& b = table[j];
            const Vec3& c = table[(i + j + 1) % table.size()];
            const Vec3& d = table[(2 * i + j + 3) % table.size()];
            EXPECT_TRUE(SameNumber(Dot(P(a), P(b)), Dot(a, b))) << i << " " << j;
            const auto two = Dots(P(a), P(b), P(c), P(d));
            EXPECT_TRUE(SameNumber(First(two), Dot(a, b))) << i << " " << j;
            EXPECT_TRUE(SameNumber(Second(two), Dot(c, d))) << i << " " << j;
        }
    }
}

TYPED_TEST(PackedVec3Test, PairsAreTwoScalarsSideBySide)
{
    using P = typename TypeParam::Packed3;
    for (double x : Factors()) {
        for (double y : Factors()) {
            const auto p = TypeParam::PairOf(x, y), q = TypeParam::PairOf(y - 1, x * 3);
            EXPECT_TRUE(SameNumber(First(p), x));
            EXPECT_TRUE(SameNumber(Second(p), y));
            EXPECT_TRUE(SameNumber(First(p + q), x + (y - 1)));
            EXPECT_TRUE(SameNumber(Second(p + q), y + x * 3));
            EXPECT_TRUE(SameNumber(First(p * q), x * (y - 1)));
            EXPECT_TRUE(SameNumber(Second(p * q), y * (x * 3)));
            EXPECT_TRUE(SameNumber(First(p / q), x / (y - 1)));
            EXPECT_TRUE(SameNumber(Second(p / q), y / (x * 3)));
            EXPECT_TRUE(SameNumber(First(Sqrt(q)), std::sqrt(y - 1)));
            EXPECT_TRUE(SameNumber(Second(Sqrt(q)), std::sqrt(x * 3)));
            // Either number as a factor of a vector.
            for (const Vec3& v : Vectors()) {
                EXPECT_TRUE(SameVec((P(v) * FirstSplat(p)).Unpacked(), v * x));
                EXPECT_TRUE(SameVec((P(v) * SecondSplat(p)).Unpacked(), v * y));
            }
        }
    }
}

TYPED_TEST(PackedVec3Test, TwoPullsAtOnceAreThePullsOneByOne)
{
    // The integrator's use: held - GM r / |r|^3 for two offsets at once.
    using P = typename TypeParam::Packed3;
    const Vec3 held{1e-3, -2e-6, 5e-4};
    const auto pull = [&](const Vec3& r, double gm) {
        const double d2 = Dot(r, r);
        return held - r * (gm / (d2 * std::sqrt(d2)));
    };
    const double gm_1 = 3.986004418e14, gm_2 = 4.9028000661e12;
    for (const Vec3& r_1 : Vectors()) {
        for (const Vec3& r_2 : Vectors()) {
            const auto d2 = Dots(P(r_1), P(r_1), P(r_2), P(r_2));
            const auto scale = TypeParam::PairOf(gm_1, gm_2) / (d2 * Sqrt(d2));
            EXPECT_TRUE(SameVec((P(held) - P(r_1) * FirstSplat(scale)).Unpacked(), pull(r_1, gm_1)));
            EXPECT_TRUE(SameVec((P(held) - P(r_2) * SecondSplat(scale)).Unpacked(), pull(r_2, gm_2)));
        }
    }
}

}  // namespace
}  // namespace vhost::phys
