// hud_text.h - the bounded formatting of a head-up display text line.
//
// Every display line of the modules is formatted into a buffer of
// kHudTextSize characters and drawn with the length this helper returns, so
// that the length handed to the sketchpad never reaches past what the buffer
// holds, however long the values make the text.
#ifndef HUD_TEXT_H
#define HUD_TEXT_H

#include <cstddef>

// Capacity of a display line's buffer, terminator included.
constexpr std::size_t kHudTextSize = 512;

#if defined(__GNUC__) && !defined(__clang__)
#define HUD_TEXT_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__clang__)
#define HUD_TEXT_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define HUD_TEXT_FORMAT(fmt, args)
#endif

// Fills buffer with zeros, then formats format with the values into it as
// printf does, cut off to kHudTextSize - 1 characters.  Returns the number of
// characters written (0 ... kHudTextSize - 1): the text's length to draw.  A
// formatting error leaves the buffer empty and returns 0.
int FormatHudText(char (&buffer)[kHudTextSize], const char* format, ...) HUD_TEXT_FORMAT(2, 3);

#endif  // HUD_TEXT_H
