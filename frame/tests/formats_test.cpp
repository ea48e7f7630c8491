// The C library's formatted input and output, as the modules and the host
// use it for scenario lines, display text and files: the same results on
// every platform the add-on is built for.  On Windows this holds because the
// build uses MinGW's C99 printf and scanf family, not the system's older
// one (which writes "6e+007" for "%g" of 6e7, rounds exact halves away from
// zero, prints NaN as "1.#QNAN0" and cannot read "nan").
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FormatsTest, PrintingDoublesGivesTheSameText)
{
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%g", 6e7, "6e+07"},  // two exponent digits
        {"%g", 1e-5, "1e-05"},
        {"%g", 1234567.0, "1.23457e+06"},
        {"%g", 100000.0, "100000"},
        {"%g", 0.0001, "0.0001"},
        {"%e", 6e7, "6.000000e+07"},
        {"%lf", 51544.5, "51544.500000"},
        // Exact halves round to even; others to the nearest.
        {"%0.4f", 1.03125, "1.0312"},
        {"%0.4f", 0.99995, "1.0000"},
        {"%0.4f", 2.00005, "2.0000"},
        {"%.1f", 0.25, "0.2"},
        {"%.1f", 0.35, "0.3"},
        {"%.1f", 99.95, "100.0"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 1.5, "2"},
        {"%03.0f", 7.0, "007"},
        {"%03.0f", 2.5, "002"},
        {"%03.0f", 3.5, "004"},
        {"%03.0f", 999.5, "1000"},
        {"%03.0f", -5.0, "-05"},
        {"%.3f", -0.0004, "-0.000"},
        {"%f", kInf, "inf"},
        {"%f", -kInf, "-inf"},
        {"%f", kNaN, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char text[64];
        const int n = std::snprintf(text, sizeof text, c.format, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
}

TEST(FormatsTest, BoundedPrintingCutsTheTextAndCountsItWhole)
{
    // Not a constant, so that the compiler does not refuse the cut text.
    volatile int wide = 12345;
    char text[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(std::snprintf(text, sizeof text, "%d", wide), 5);
    EXPECT_STREQ(text, "123");
    char sizes[32];
    EXPECT_EQ(std::snprintf(sizes, sizeof sizes, "%zu %lld %%", static_cast<std::size_t>(7), -3LL), 6);
    EXPECT_STREQ(sizes, "7 -3 %");
}

TEST(FormatsTest, ReadingDoublesAcceptsTheSameTexts)
{
    struct Case {
        const char* text;
        int assigned;  // sscanf's result
        double value;  // -7 when nothing was assigned
    };
    const Case cases[] = {
        {"0.3000", 1, 0.3},        {"51544.500000", 1, 51544.5},
        {"  2.5e3xyz", 1, 2500.0}, {"-1.5E-2", 1, -0.015},
        {"nan", 1, kNaN},          {"NAN", 1, kNaN},
        {"inf", 1, kInf},          {"-INF", 1, -kInf},
        {"infinity", 1, kInf},     {"x", 0, -7.0},
        {"", EOF, -7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -7.0;
        EXPECT_EQ(std::sscanf(c.text, "%lf", &value), c.assigned);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << value;
        } else {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(FormatsTest, ReadingIntegersTakesTheBaseFromThePrefix)
{
    struct Case {
        const char* format;
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"%i", "010", 8},                         // octal
        {"%i", "-010", -8},  {"%i", "0x1A", 26},  // hexadecimal
        {"%i", "+0X10", 16}, {"%i", "09", 0},     // an octal 0, then a digit that is not octal
        {"%i", "  42", 42},  {"%d", "010", 10},   // always decimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        int value = -7;
        EXPECT_EQ(std::sscanf(c.text, c.format, &value), 1);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
