// hud_output_test.cpp - a drawn display written out: its texts as lines and
// its picture as a PNG file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "output/hud_output.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;
using vhost::RecordingSketchpad;

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<unsigned char> ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG stores its numbers with the high byte first: 00 00 01 40 is 320. The caller must make sure
// that four bytes exist from at on.
std::uint32_t BigEndian32(const std::vector<unsigned char>& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// Covers the text list alone: order of drawing, negative positions, the colour in force at each
// text, and shapes drawn in between that must add no line.
TEST(HudText, OneLinePerTextWithPositionAndColourValueInHex)
{
    RecordingSketchpad skp(vhost::kHudColour);
    const char waiting[] = "WAITING FOR TELESCOPE CONNECTION";
    // The length leaves out the array's terminating zero, which would otherwise be passed as part
    // of the text.
    skp.Text(25, 200, waiting, static_cast<int>(sizeof waiting - 1));
    skp.SetTextColor(0x0000FF);  // red: the low byte
    // The length of 12 ends the text after "Battery 100%", so what follows must not appear. The
    // percent sign also shows that the text is not used as a format.
    skp.Text(-5, 7, "Battery 100% (hidden tail)", 12);
    oapi::Brush brush(0x00FFFF);
    skp.SetBrush(&brush);
    skp.Rectangle(1, 2, 3, 4);  // shapes are not texts
    skp.Line(5, 6, 7, 8);
    skp.SetTextColor(0x00FFFF);
    // An empty text still gives a line, which ends with the blank after the colour.
    skp.Text(0, 0, "", 0);
    skp.SetTextColor(0xABCDEF);
    skp.Text(1280, 799, "x", 1);
    EXPECT_EQ(vhost::HudTextLines(skp),
              "25 200 0x00ff00 WAITING FOR TELESCOPE CONNECTION\n"
              "-5 7 0x0000ff Battery 100%\n"
              "0 0 0x00ffff \n"
              "1280 799 0xabcdef x\n");
    EXPECT_EQ(vhost::HudTextLines(RecordingSketchpad(vhost::kHudColour)), "");
    EXPECT_EQ(vhost::kHudColour, 0x00FF00u);
}

// Files go below root_, which comes from HostTest, so the tests use paths of their own fixture.
class HudPictureTest : public HostTest {
protected:
    fs::path Out(const char* name) const { return root_ / name; }
};

// Checks the file in two ways: its first bytes directly against the PNG layout, then its pixels
// through ReadHudPicture, so that an error shared by writer and reader does not hide a malformed
// header.
TEST_F(HudPictureTest, APictureIsAPngOfTheViewportSize)
{
    RecordingSketchpad skp(vhost::kHudColour);
    skp.Text(10, 10, "HUD", 3);
    oapi::Brush red(0x0000FF);
    skp.SetBrush(&red);
    skp.Rectangle(40, 30, 80, 60);  // filled red
    // Without a brush the next rectangle is an outline only, which the pixel at (120, 45) checks
    // below.
    skp.SetBrush(nullptr);
    skp.Rectangle(100, 30, 140, 60);  // an outline in the pen colour
    skp.Line(20, 150, 300, 150);      // a line in the pen colour
    const fs::path png = Out("hud-1.png");
    std::string error;
    // A build without picture support must fail with the path and the reason and leave no file
    // behind. The pixel checks cannot run there, so the test ends early.
    if (!vhost::HudPicturesAvailable()) {
        EXPECT_FALSE(vhost::WriteHudPicture(skp, 320, 200, png.string(), error));
        EXPECT_NE(error.find(png.string()), std::string::npos) << error;
        EXPECT_NE(error.find("draws no pictures"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(png));
        vhost::HudPicture back;
        EXPECT_FALSE(vhost::ReadHudPicture(png.string(), back, error));
        return;
    }
    ASSERT_TRUE(vhost::WriteHudPicture(skp, 320, 200, png.string(), error)) << error;
    const std::vector<unsigned char> bytes = ReadBytes(png);
    // The fields read below end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height. ASSERT stops the test before a shorter file is indexed past its
    // end.
    ASSERT_GE(bytes.size(), 24u);
    const std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
    // 13 is the length of the IHDR data: width and height of four bytes each, and five single
    // bytes.
    EXPECT_EQ(BigEndian32(bytes, 8), 13u);  // the IHDR chunk comes first
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(bytes, 16), 320u);
    EXPECT_EQ(BigEndian32(bytes, 20), 200u);

    // Read back, the colours stand where they were drawn: a colour value has
    // red in its low byte, a pixel (0x00RRGGBB) in its high one.
    vhost::HudPicture back;
    ASSERT_TRUE(vhost::ReadHudPicture(png.string(), back, error)) << error;
    auto pixel = [&](int x, int y) { return back.At(x, y); };
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(pixel(60, 45), 0xFF0000u);    // inside the red rectangle
    EXPECT_EQ(pixel(40, 45), 0x00FF00u);    // its outline in the pen colour
    EXPECT_EQ(pixel(100, 45), 0x00FF00u);   // on the outline's left edge
    EXPECT_EQ(pixel(160, 150), 0x00FF00u);  // on the line
    // Taken at a point clear of every shape. The exact background colour is left open; the test
    // asks only that it is the same elsewhere and that each channel is below 0x40.
    const std::uint32_t background = pixel(300, 10);
    EXPECT_EQ(pixel(120, 45), background);  // inside the outline: not filled
    EXPECT_EQ(pixel(160, 190), background);
    EXPECT_LT((background >> 16) & 0xFF, 0x40u);  // dark
    EXPECT_LT((background >> 8) & 0xFF, 0x40u);
    EXPECT_LT(background & 0xFF, 0x40u);
    // Columns run from 0 to 319, so 320 is the first one outside and must throw rather than read
    // the next row.
    EXPECT_THROW(back.At(320, 0), std::out_of_range);

    // An empty display is a picture too.
    const fs::path blank = Out("hud-blank.png");
    EXPECT_TRUE(vhost::WriteHudPicture(RecordingSketchpad(vhost::kHudColour), 64, 48, blank.string(), error)) << error;
    const std::vector<unsigned char> blankBytes = ReadBytes(blank);
    ASSERT_GE(blankBytes.size(), 24u);
    EXPECT_EQ(BigEndian32(blankBytes, 16), 64u);
    EXPECT_EQ(BigEndian32(blankBytes, 20), 48u);
}

// Each case gives a flight and the two lines expected for it. A free vessel shows altitude in
// kilometres and speed, 145000 m as 145.00 km; a landed one shows its ground speed instead, so the
// 407.9 m/s of Outpost must not appear. Without a body the second line starts at ALT, with no
// blanks before it. 2.25 is exact in binary, and the expected 2.2 is that tie rounded to even.
TEST(HostDisplay, LinesForAFreeAndALandedVessel)
{
    const struct {
        const char* what;
        vhost::HostDisplayFlight flight;
        int mode;
        const char* top;
        const char* below;
    } cases[] = {
        {"orbiting",
         {"Stargazer", "Earth", 145000.0, 7821.28, false, 0.0},
         HUD_ORBIT,
         "ORBIT  Stargazer",
         "Earth  ALT 145.00 km  VEL 7821.3 m/s"},
        {"landed",
         {"Outpost", "Earth", 0.0, 407.9, true, 0.04},
         HUD_ORBIT,
         "ORBIT  Outpost",
         "Earth  LANDED  GROUND SPEED 0.0 m/s"},
        {"landed, moving",
         {"Rover", "Moon", 1.5, 4.6, true, 2.25},
         HUD_SURFACE,
         "SURFACE  Rover",
         "Moon  LANDED  GROUND SPEED 2.2 m/s"},
        {"no reference body",
         {"Drifter", "", 0.0, 12.0, false, 0.0},
         HUD_DOCKING,
         "DOCKING  Drifter",
         "ALT 0.00 km  VEL 12.0 m/s"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases share the same expectations.
        SCOPED_TRACE(c.what);
        std::string top, below;
        vhost::HostDisplayLines(c.mode, c.flight, top, below);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(below, c.below);
    }
}

// Compares the two speeds of a flight: the one relative to the body's centre, which includes the
// ground's turning, and the one over the ground, which does not.
TEST_F(HostTest, TheStandardDisplaySeesALandedVesselStandingOnTheTurningGround)
{
    world->EnableSolarSystem();
    OBJHANDLE station =
        world->LoadVessel("Station", "Probe", {"STATUS Landed Earth", "POS -80.604 28.608", "HEADING 90"});
    // Placed on the x axis and moving along z, 6516010 m from Earth's centre, which is 145000 m
    // above the radius used below.
    OBJHANDLE craft =
        world->LoadVessel("Craft", "Probe", {"STATUS Orbiting Earth", "RPOS 6516010 0 0", "RVEL 0 0 7821.283295"});
    ASSERT_NE(station, nullptr) << world->LastError();
    ASSERT_NE(craft, nullptr) << world->LastError();

    // Standing still on the ground, it turns with Earth (a sidereal day) at
    // its latitude: about 408 m/s, none of it over the ground.
    const double kPi = 3.14159265358979323846;
    // One turn in 86164.0905 s at a radius of 6371010 m is about 464.6 m/s at the equator; the
    // cosine of the latitude, about 0.878, brings it to about 407.9 m/s.
    const double turning_m_s = 2 * kPi / 86164.0905 * 6371010.0 * std::cos(28.608 * kPi / 180);
    vhost::HostDisplayFlight flight = vhost::DisplayFlightOf(world->View(), station);
    EXPECT_EQ(flight.vessel, "Station");
    EXPECT_EQ(flight.body, "Earth");
    EXPECT_TRUE(flight.landed);
    EXPECT_NEAR(flight.speed_m_s, turning_m_s, 0.01);
    EXPECT_NEAR(flight.groundSpeed_m_s, 0.0, 1e-6);

    flight = vhost::DisplayFlightOf(world->View(), craft);
    EXPECT_FALSE(flight.landed);
    EXPECT_EQ(flight.body, "Earth");
    EXPECT_NEAR(flight.speed_m_s, 7821.283295, 1e-6);
    EXPECT_NEAR(flight.alt_m, 6516010.0 - 6371010.0, 1e-6);
}

// Tries two kinds of bad path: one in a folder that does not exist and one already taken by a
// folder. Neither may be created, replaced or removed by the attempt.
TEST_F(HudPictureTest, APathThatCannotBeWrittenFailsWithTheReason)
{
    RecordingSketchpad skp(vhost::kHudColour);
    skp.Text(10, 10, "HUD", 3);
    fs::create_directory(Out("a-folder.png"));
    for (const fs::path& path : {Out("missing") / "hud-1.png", Out("a-folder.png")}) {
        std::string error;
        EXPECT_FALSE(vhost::WriteHudPicture(skp, 320, 200, path.string(), error)) << path;
        // rfind from position 0 matches only at the start, so the message must begin with this
        // text; what the system adds after it is left open.
        EXPECT_EQ(error.rfind("cannot write " + path.string(), 0), 0u) << error;
    }
    EXPECT_FALSE(fs::exists(Out("missing")));
    EXPECT_TRUE(fs::is_directory(Out("a-folder.png")));
    // Only a build that draws pictures gets as far as the size, so the message about it is
    // expected only there.
    if (vhost::HudPicturesAvailable()) {
        // A size no picture can have.
        std::string error;
        EXPECT_FALSE(vhost::WriteHudPicture(skp, -1, 200, Out("hud-bad.png").string(), error));
        EXPECT_EQ(error.rfind("cannot make a picture: ", 0), 0u) << error;
        EXPECT_FALSE(fs::exists(Out("hud-bad.png")));
    }
}

}  // namespace
}  // namespace host_tests
