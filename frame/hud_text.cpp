// hud_text.cpp - bounded formatting of a display line.
#include "hud_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int FormatHudText(char (&buffer)[kHudTextSize], const char* format, ...)
{
    std::memset(buffer, 0, sizeof buffer);
    va_list values;
    va_start(values, format);
    const int wanted = std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    // vsnprintf returns the length the whole text would have; only what the
    // buffer holds is drawn.
    if (wanted < 0) {
        std::memset(buffer, 0, sizeof buffer);
        return 0;
    }
    const int held = static_cast<int>(sizeof buffer) - 1;
    return wanted < held ? wanted : held;
}
