// hud_output.h - a drawn head-up display written out: the texts as lines,
// and the picture as a PNG file.
#ifndef VHOST_HUD_OUTPUT_H
#define VHOST_HUD_OUTPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "calls/recording_sketchpad.h"
#include "world/world_view.h"

namespace vhost {

// The colour the display's text and pen have before a vessel sets one.
constexpr DWORD kHudColour = 0x00FF00;

// One line per text drawn, in order: "x y colour text", the colour as the
// simulator's colour value (red in the low byte) in hex, e.g.
// "25 200 0x00ff00 WAITING FOR TELESCOPE CONNECTION".  An empty text gives
// "x y colour " with nothing after the blank.
std::string HudTextLines(const RecordingSketchpad& skp);

// True when this build draws pictures (it was built with cairo).
bool HudPicturesAvailable();

// Draws what the sketchpad recorded on a width x height picture and writes
// it as a PNG file: a dark background, each text in its colour, rectangles
// filled with the brush selected when they were drawn (none: not filled) and
// outlined in the pen colour, lines in the pen colour (kHudColour).  False,
// with the reason, when the file cannot be written or pictures are not
// available.
//
// Where the vessel had the host draw its standard display (the sketchpad's
// DefaultHud marker) and flight is given, the picture shows the host's own
// lines there, in kHudColour: the display mode and the vessel's name at the
// top centre, below them its reference body with altitude and speed, or for
// a landed vessel that it is landed and its ground speed.  They are the
// host's drawing, not the vessel's, so HudTextLines does not list them.
struct HostDisplayFlight {
    std::string vessel;
    std::string body;  // "" without a reference body
    double alt_m = 0;
    double speed_m_s = 0;        // relative to the reference body
    bool landed = false;         // standing on the reference body
    double groundSpeed_m_s = 0;  // landed: over the reference body's turning surface
};

// The flight state of a vessel of the world, as the standard display shows it.
HostDisplayFlight DisplayFlightOf(const WorldView& world, OBJHANDLE vessel);
bool WriteHudPicture(const RecordingSketchpad& skp, int width, int height, const std::string& path, std::string& error,
                     const HostDisplayFlight* flight = nullptr);

// A picture read back from a PNG file: its size and its pixels row by row,
// each as 0x00RRGGBB (red in the high byte, unlike a colour value).
struct HudPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // The pixel at (x, y); std::out_of_range outside the picture.
    std::uint32_t At(int x, int y) const;
};
// Reads a PNG file (as WriteHudPicture writes them).  False, with the
// reason, when it cannot be read or pictures are not available.
bool ReadHudPicture(const std::string& path, HudPicture& picture, std::string& error);

// The host's standard display lines for a mode and a flight state (the two
// lines WriteHudPicture draws), e.g. "ORBIT  Stargazer" and
// "Earth  ALT 145.00 km  VEL 7821.3 m/s", or for a landed vessel
// "Earth  LANDED  GROUND SPEED 0.0 m/s".
void HostDisplayLines(int mode, const HostDisplayFlight& flight, std::string& top, std::string& below);

}  // namespace vhost

#endif  // VHOST_HUD_OUTPUT_H
