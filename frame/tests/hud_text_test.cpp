// hud_text_test.cpp - the bounded formatting of a display line: the length
// returned is the length the buffer holds, the rest of the buffer is zero.
#include <cstring>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "hud_text.h"

namespace {

// A buffer full of a filler, so that what is not written shows.
void Fill(char (&buffer)[kHudTextSize]) { std::memset(buffer, 'x', sizeof buffer); }

bool ZeroFrom(const char (&buffer)[kHudTextSize], std::size_t from)
{
    for (std::size_t i = from; i < kHudTextSize; ++i) {
        if (buffer[i] != '\0') return false;
    }
    return true;
}

TEST(HudTextTest, ReturnsTheLengthWrittenAndClearsTheRest)
{
    char text[kHudTextSize];
    Fill(text);
    const int len = FormatHudText(text, "BATTERY %.2f %%", 75.0);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(len)), "BATTERY 75.00 %");
    EXPECT_EQ(len, 15);
    EXPECT_TRUE(ZeroFrom(text, 15));

    Fill(text);
    EXPECT_EQ(FormatHudText(text, "%s", ""), 0);
    EXPECT_TRUE(ZeroFrom(text, 0));
}

TEST(HudTextTest, ATextLongerThanTheBufferIsCutAndItsLengthWithIt)
{
    const std::string longText(700, 'A');
    const struct {
        std::size_t length;
        int expected;
    } cases[] = {{510, 510}, {511, 511}, {512, 511}, {700, 511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        char text[kHudTextSize];
        Fill(text);
        const int len = FormatHudText(text, "%.*s", static_cast<int>(c.length), longText.c_str());
        EXPECT_EQ(len, c.expected);
        EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(c.expected));
        EXPECT_TRUE(ZeroFrom(text, static_cast<std::size_t>(c.expected)));
    }
}

TEST(HudTextTest, AFormattingErrorGivesAnEmptyText)
{
    // A wide character the C locale cannot write makes printf fail.
    const wchar_t euro[] = {static_cast<wchar_t>(0x20AC), 0};
    if (std::snprintf(nullptr, 0, "%ls", euro) >= 0) GTEST_SKIP() << "this C library writes the character";
    char text[kHudTextSize];
    Fill(text);
    EXPECT_EQ(FormatHudText(text, "SIGNAL %ls", euro), 0);
    EXPECT_TRUE(ZeroFrom(text, 0));
}

}  // namespace
