// recording_sketchpad.h - a drawing surface that draws nothing and records
// every operation, and the host's brush objects.
#ifndef VHOST_RECORDING_SKETCHPAD_H
#define VHOST_RECORDING_SKETCHPAD_H

#include <cstddef>
#include <string>
#include <vector>

#include "vessel_api.h"

namespace oapi {

// A fill brush made by oapiCreateBrush.  The World owns every brush until it
// ends; a released brush is only marked, so that a stale pointer still reads.
class Brush {
public:
    explicit Brush(DWORD colour) : colour_(colour) {}
    DWORD Colour() const { return colour_; }
    bool Released() const { return released_; }
    void MarkReleased() { released_ = true; }

private:
    DWORD colour_;
    bool released_ = false;
};

}  // namespace oapi

namespace vhost {

// Records, in order, every SetTextColor, Text, SetBrush, Rectangle and Line
// call, and a marker where the host drew its standard display.  The initial
// text colour is the one given (0 by default) and no brush is selected.
class RecordingSketchpad : public oapi::Sketchpad {
public:
    explicit RecordingSketchpad(DWORD initialTextColour = 0) : textColour_(initialTextColour) {}

    struct Entry {
        enum class Op { TextColor, Text, Brush, Rectangle, Line, DefaultHud };
        Op op = Op::TextColor;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // Text: (x0, y0); shapes: both corners
        std::string text;                    // Text: exactly len characters (none if len <= 0)
        int len = 0;                         // Text: the length as passed
        DWORD colour = 0;                    // TextColor: the new colour; Text: the colour in effect
        const oapi::Brush* brush = nullptr;  // Brush: the brush selected (null: none)
        DWORD brushColour = 0;               // Brush: its colour; Rectangle: the fill colour in effect
        int mode = 0;                        // DefaultHud: the display mode

        // E.g. Text(25, 200, "WAITING"), SetTextColor(65280),
        // SetBrush(brush(0x00ff00)), Rectangle(1, 2, 3, 4), Line(1, 2, 3, 4),
        // DefaultHUD(1).
        std::string Describe() const;
    };

    DWORD SetTextColor(DWORD col) override;
    bool Text(int x, int y, const char* str, int len) override;
    oapi::Brush* SetBrush(oapi::Brush* brush) override;
    void Rectangle(int x0, int y0, int x1, int y1) override;
    void Line(int x0, int y0, int x1, int y1) override;

    // The host's standard display was drawn here (called by the World).
    void MarkDefaultHud(int mode);

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_.at(i); }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    // Describe() of every entry, in order.
    std::vector<std::string> Descriptions() const;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;

    DWORD CurrentTextColor() const { return textColour_; }
    oapi::Brush* CurrentBrush() const { return brush_; }

private:
    std::vector<Entry> entries_;
    DWORD textColour_;
    oapi::Brush* brush_ = nullptr;
};

}  // namespace vhost

#endif  // VHOST_RECORDING_SKETCHPAD_H
