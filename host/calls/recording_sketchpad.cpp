// recording_sketchpad.cpp - the recording drawing surface.
#include "recording_sketchpad.h"

#include <cstdio>
#include <string>

namespace vhost {

namespace {

// The null test looks only at the pointer, and the colour printed is the one handed in. The brush
// itself is never dereferenced here, so an entry can be described without asking the brush for
// anything.
std::string BrushText(const oapi::Brush* brush, DWORD colour)
{
    if (!brush) return "null";
    char buf[32];
    // %06lx pads with zeros to six hex digits, so 0x00FF00 prints as brush(0x00ff00); the cast
    // makes the argument match the l in the format, whatever integer type DWORD is.
    std::snprintf(buf, sizeof buf, "brush(0x%06lx)", static_cast<unsigned long>(colour));
    return buf;
}

std::string Ints(int a, int b, int c, int d)
{
    return std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ", " + std::to_string(d);
}

}  // namespace

// Reads the entry's own fields and nothing of the sketchpad's current state, so the text stays the
// same however much is drawn afterwards.
std::string RecordingSketchpad::Entry::Describe() const
{
    switch (op) {
    case Op::TextColor:
        return "SetTextColor(" + std::to_string(colour) + ")";
    case Op::Text:
        return "Text(" + std::to_string(x0) + ", " + std::to_string(y0) + ", \"" + text + "\")";
    case Op::Brush:
        return "SetBrush(" + BrushText(brush, brushColour) + ")";
    case Op::Rectangle:
        return "Rectangle(" + Ints(x0, y0, x1, y1) + ")";
    case Op::Line:
        return "Line(" + Ints(x0, y0, x1, y1) + ")";
    case Op::DefaultHud:
        return "DefaultHUD(" + std::to_string(mode) + ")";
    }
    // Each enumerator has returned by now; this line answers only for an op value outside the
    // enum.
    return "";
}

DWORD RecordingSketchpad::SetTextColor(DWORD col)
{
    Entry e;
    e.op = Entry::Op::TextColor;
    e.colour = col;
    entries_.push_back(e);
    const DWORD previous = textColour_;
    textColour_ = col;
    return previous;
}

bool RecordingSketchpad::Text(int x, int y, const char* str, int len)
{
    Entry e;
    e.op = Entry::Op::Text;
    e.x0 = x;
    e.y0 = y;
    e.len = len;
    // Copies the colour in effect now, so a later SetTextColor does not change what this entry
    // says.
    e.colour = textColour_;
    // Copies by count, so str needs no terminator but must have len readable characters. The len >
    // 0 test comes before the cast, which would turn a negative length into a huge one.
    if (str && len > 0) e.text.assign(str, static_cast<std::size_t>(len));
    entries_.push_back(std::move(e));
    return true;
}

oapi::Brush* RecordingSketchpad::SetBrush(oapi::Brush* brush)
{
    Entry e;
    e.op = Entry::Op::Brush;
    e.brush = brush;
    // The colour is taken at the moment of selection; null selects no brush and records 0.
    e.brushColour = brush ? brush->Colour() : 0;
    entries_.push_back(e);
    oapi::Brush* previous = brush_;
    brush_ = brush;
    return previous;
}

void RecordingSketchpad::Rectangle(int x0, int y0, int x1, int y1)
{
    Entry e;
    e.op = Entry::Op::Rectangle;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    e.brush = brush_;
    // Reads through brush_, so the selected brush must still exist at each Rectangle call, not
    // just at SetBrush.
    e.brushColour = brush_ ? brush_->Colour() : 0;
    entries_.push_back(e);
}

void RecordingSketchpad::Line(int x0, int y0, int x1, int y1)
{
    Entry e;
    e.op = Entry::Op::Line;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    entries_.push_back(e);
}

void RecordingSketchpad::MarkDefaultHud(int mode)
{
    Entry e;
    e.op = Entry::Op::DefaultHud;
    e.mode = mode;
    entries_.push_back(e);
}

std::vector<std::string> RecordingSketchpad::Descriptions() const
{
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.Describe());
    return out;
}

std::vector<std::string> RecordingSketchpad::Texts() const
{
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        // A Text call with a null string or no length still adds an empty string here, so the
        // result has one element per Text call.
        if (e.op == Entry::Op::Text) out.push_back(e.text);
    }
    return out;
}

}  // namespace vhost
