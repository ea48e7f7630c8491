// hud_output.cpp - the head-up display's text lines and its picture.
#include "hud_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#if defined(VHOST_HAVE_CAIRO)
#include <cairo.h>

#include "png_file.h"
#endif

#if defined(VHOST_HAVE_CAIRO) && defined(__SANITIZE_ADDRESS__)
// cairo's text drawing loads fontconfig, whose configuration stays allocated
// until the process ends; the leak checker of a sanitizer build is told so,
// so that it reports only our own leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
#endif

namespace vhost {

namespace {

using Op = RecordingSketchpad::Entry::Op;

#if defined(VHOST_HAVE_CAIRO)

constexpr double kFontSize_px = 14.0;

// A colour value (0x00BBGGRR) as cairo's source colour.
void UseColour(cairo_t* cr, DWORD colour)
{
    // Red is the low byte, so 0x0000FF gives (1, 0, 0) and 0x00FF00 gives (0, 1, 0).
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// Text cairo can show: bytes outside printable ASCII become '?'.
std::string Printable(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) c = '?';
    }
    return out;
}

#endif

}  // namespace

std::string HudTextLines(const RecordingSketchpad& skp)
{
    std::string out;
    for (const RecordingSketchpad::Entry& e : skp.Entries()) {
        if (e.op != Op::Text) continue;
        // Holds the numbers alone: two ints of at most 11 characters, "0x", up to 16 hex digits
        // and three blanks make 43. The text is appended apart from it, so its length has no limit
        // here.
        char head[64];
        std::snprintf(head, sizeof head, "%d %d 0x%06lx ", e.x0, e.y0, static_cast<unsigned long>(e.colour));
        out += head;
        out += e.text;
        out += '\n';
    }
    return out;
}

void HostDisplayLines(int mode, const HostDisplayFlight& flight, std::string& top, std::string& below)
{
    const char* name = mode == HUD_ORBIT     ? "ORBIT"
                       : mode == HUD_SURFACE ? "SURFACE"
                       : mode == HUD_DOCKING ? "DOCKING"
                                             : "HUD";
    top = std::string(name) + "  " + flight.vessel;
    // snprintf cuts a value too long for the buffer instead of running over it. The body's name is
    // joined afterwards as a string and is not cut.
    char buf[128];
    if (flight.landed)
        std::snprintf(buf, sizeof buf, "LANDED  GROUND SPEED %.1f m/s", flight.groundSpeed_m_s);
    else
        std::snprintf(buf, sizeof buf, "ALT %.2f km  VEL %.1f m/s", flight.alt_m / 1000.0, flight.speed_m_s);
    below = flight.body.empty() ? std::string(buf) : flight.body + "  " + buf;
}

HostDisplayFlight DisplayFlightOf(World& world, OBJHANDLE vessel)
{
    HostDisplayFlight flight;
    const VesselRecord& v = world.Record(vessel);
    const phys::VesselMotion m = world.Motion(vessel);
    flight.vessel = v.name;
    // The host's own query, as GetAltitude answers a module, not logged.
    flight.alt_m = world.Altitude(vessel);
    flight.speed_m_s = phys::Norm(m.vel_rel_m_s);
    // Without a surface reference the body stays empty and landed stays false, so HostDisplayLines
    // gives the altitude and speed with no name before them.
    if (const OBJHANDLE ref = v.SurfaceRef()) {
        const Body& body = world.BodyRecord(ref);
        flight.body = body.name;
        // A vessel at rest on the ground still has a speed relative to the body's centre. On the
        // equator of a body of radius 6371 km turning at 7.29e-5 rad/s that is about 464 m/s, and
        // the cross product takes it off to leave 0.
        flight.landed = v.Landed();
        // The surface turns with the body: the ground's own velocity at the
        // vessel's place is taken off.
        if (flight.landed)
            flight.groundSpeed_m_s = phys::Norm(m.vel_rel_m_s - phys::Cross(body.angvel_global_rad_s, m.pos_rel_m));
    }
    return flight;
}

std::uint32_t HudPicture::At(int x, int y) const
{
    // Both coordinates are checked, not just the final index: an x equal to width would otherwise
    // read the first pixel of the next row.
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside the picture");
    // Row by row: in a picture 640 wide, (3, 2) is pixel 2 * 640 + 3 = 1283. The casts come before
    // the product so that it is not computed in int.
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

#if defined(VHOST_HAVE_CAIRO)

bool HudPicturesAvailable() { return true; }

bool ReadHudPicture(const std::string& path, HudPicture& picture, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failure through the status of the surface it returns, not through a null
    // pointer, so the failed surface is destroyed too. The picture is left as it was.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot read " + path + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The bytes from one row to the next are cairo's choice, so rows in data are stepped by the
    // stride, while picture.pixels is packed without gaps.
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t p;
            // Copied as a whole 32-bit word, since cairo stores pixels in the machine's byte
            // order; the mask below then drops the top byte, which is not part of the colour.
            std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, sizeof p);
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)] = p & 0xFFFFFFu;
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

// Entries are painted in the order they were recorded, so a later one covers an earlier one. Text
// and Rectangle entries carry their own colours, so no drawing state has to be followed from entry
// to entry.
bool WriteHudPicture(const RecordingSketchpad& skp, int width, int height, const std::string& path, std::string& error,
                     const HostDisplayFlight* flight)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make a picture: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.05, 0.06, 0.08);
    cairo_paint(cr);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize_px);
    cairo_font_extents_t font;
    // Measured after the face and size are set, as the extents are those of the current font. The
    // ascent turns a top edge into a baseline, and the height spaces the standard display's lines.
    cairo_font_extents(cr, &font);
    cairo_set_line_width(cr, 1.0);

    for (const RecordingSketchpad::Entry& e : skp.Entries()) {
        switch (e.op) {
        case Op::Text: {
            if (e.text.empty()) break;
            UseColour(cr, e.colour);
            // The text's position is its top left corner.
            cairo_move_to(cr, e.x0, e.y0 + font.ascent);
            cairo_show_text(cr, Printable(e.text).c_str());
            break;
        }
        case Op::Rectangle: {
            // The corners may come in either order: x0 = 50 and x1 = 10 give x = 10 and w = 40.
            const double x = std::min(e.x0, e.x1), y = std::min(e.y0, e.y1);
            const double w = std::abs(e.x1 - e.x0), h = std::abs(e.y1 - e.y0);
            if (e.brush) {
                UseColour(cr, e.brushColour);
                cairo_rectangle(cr, x, y, w, h);
                cairo_fill(cr);
            }
            UseColour(cr, kHudColour);
            // A line one unit wide centred on a half coordinate covers exactly one row or column
            // of pixels; on a whole one it would blur over two. The outline comes after the fill
            // so that the brush does not paint over it.
            cairo_rectangle(cr, x + 0.5, y + 0.5, w, h);
            cairo_stroke(cr);
            break;
        }
        case Op::Line:
            UseColour(cr, kHudColour);
            cairo_move_to(cr, e.x0 + 0.5, e.y0 + 0.5);
            cairo_line_to(cr, e.x1 + 0.5, e.y1 + 0.5);
            cairo_stroke(cr);
            break;
        case Op::DefaultHud: {
            if (!flight) break;
            std::string top, below;
            HostDisplayLines(e.mode, *flight, top, below);
            UseColour(cr, kHudColour);
            // cairo_move_to sets the baseline, so the first line starts one font height down; at 0
            // it would lie above the picture's edge.
            double y = font.height;
            for (const std::string* line : {&top, &below}) {
                // Replaced before measuring, so that the width used for centring is that of the
                // text drawn.
                const std::string text = Printable(*line);
                cairo_text_extents_t ext;
                cairo_text_extents(cr, text.c_str(), &ext);
                // With a width of 640 and an advance of 200 the line starts at 220. A line wider
                // than the picture starts at a negative x and loses both ends.
                cairo_move_to(cr, (width - ext.x_advance) / 2, y);
                cairo_show_text(cr, text.c_str());
                y += font.height;
            }
            break;
        }
        case Op::TextColor:
        // These draw nothing themselves: their effect is already in the colours of the entries
        // that follow.
        case Op::Brush:
            break;
        }
    }

    return FinishPng(cr, surface, path, error);
}

#else

bool HudPicturesAvailable() { return false; }

// Without cairo the reader and the writer fail with a reason and touch no file, so callers need no
// build switch of their own.
bool ReadHudPicture(const std::string& path, HudPicture&, std::string& error)
{
    error = "cannot read " + path + ": this build draws no pictures (cairo was not found)";
    return false;
}

bool WriteHudPicture(const RecordingSketchpad&, int, int, const std::string& path, std::string& error,
                     const HostDisplayFlight*)
{
    error = "cannot write " + path + ": this build draws no pictures (cairo was not found)";
    return false;
}

#endif

}  // namespace vhost
