// display_test.cpp - the flight display on a 500 x 400 viewport, read from
// the host's recording sketchpad: the column of text, the mission clock, the
// battery colours, burn time and velocity change, the progress bar and the
// aiming reticle.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "calls/recording_sketchpad.h"
#include "output/hud_output.h"
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

using Op = vhost::RecordingSketchpad::Entry::Op;

const double kLaunchMjd = 56300.5;
const double kSecondsPerDay = 86400.0;

// The full tank and the empty mass of the class set-up.
const double kFullTank_kg = 121.7;
const double kEmpty_kg = 19.0;

class StargazerDisplayTest : public StargazerFixture {
protected:
    void SetUp() override
    {
        StargazerFixture::SetUp();
        W().SetViewportSize(500, 400);
    }

    // A spacecraft of the class linked in, launched at kLaunchMjd, with the
    // clock seconds after launch.
    Stargazer& LinkedCraft(double sinceLaunch_s = 100.0)
    {
        UseLinkedClass();
        craft_ = Load({"LAUNCHTIME 56300.5", "BATTERY 100", "SUNTRACKING 0", "SPAWNSTATUS 0"});
        SetClock(sinceLaunch_s);
        return Linked(craft_);
    }
    void SetClock(double sinceLaunch_s)
    {
        W().Faults().OverrideGetter(vhost::Getter::oapiGetSimMJD, kLaunchMjd + sinceLaunch_s / kSecondsPerDay);
    }

    // Draws the display afresh.
    const vhost::RecordingSketchpad& Draw()
    {
        skp_.Clear();
        EXPECT_TRUE(W().DrawHUD(craft_, skp_));
        return skp_;
    }
    // The entries of one kind, in order.
    std::vector<vhost::RecordingSketchpad::Entry> Drawn(Op op)
    {
        std::vector<vhost::RecordingSketchpad::Entry> out;
        for (const auto& e : Draw().Entries())
            if (e.op == op) out.push_back(e);
        return out;
    }
    // The text drawn at y, and its colour.
    vhost::RecordingSketchpad::Entry TextAt(int y)
    {
        for (const auto& e : Drawn(Op::Text))
            if (e.y0 == y) return e;
        ADD_FAILURE() << "no text at y = " << y;
        return {};
    }

    OBJHANDLE craft_ = nullptr;
    vhost::RecordingSketchpad skp_{0x00FF00};
};

// Every entry of one drawing, each text to the character.
TEST_F(StargazerDisplayTest, TheColumnOfTextOverTheStandardDisplay)
{
    const struct {
        const char* name;
        std::vector<std::string> scenario;
        double sinceLaunch_s;
        std::vector<std::string> drawn;
    } cases[] = {
        {"one hour, two minutes and 3.5 seconds after launch, half charged, tracking the Sun, the cover gone",
         {"LAUNCHTIME 56300.5", "BATTERY 50", "SUNTRACKING 1", "SPAWNSTATUS 1"},
         3723.5,
         {
             "DefaultHUD(1)",
             "SetTextColor(65280)",
             "Text(10, 100, \"MET 001:02:04\")",
             "SetTextColor(65535)",
             "Text(10, 120, \"BATTERY 50.00 %\")",
             "SetTextColor(65280)",
             "Text(10, 160, \"SUNTRACKING ACTIVE\")",
             "SetTextColor(65280)",
             "Text(10, 140, \"[SHIFT-C] toggle Solar Panels Sun-tracking\")",
             "SetTextColor(65280)",
             "Text(10, 180, \"[M] Aiming View\")",
             "SetTextColor(65280)",
             "Text(10, 200, \"[V] Telescope View\")",
             // Stage 1 weighs 18 kg empty: 1830 x ln(139.7 / 18) = 3749.90.
             "SetTextColor(65280)",
             "Text(10, 220, \"Remaining Burntime: 348.0 s - dV: 3749.9 m/s\")",
             "SetTextColor(65280)",
             "Text(10, 240, \"\")",
             "SetTextColor(65280)",
             "Text(10, 260, \"[S] to turn on transmitter\")",
         }},
        {"the same time before launch, charged to 80, not tracking, the cover on",
         {"LAUNCHTIME 56300.5", "BATTERY 80", "SUNTRACKING 0", "SPAWNSTATUS 0"},
         -3723.5,
         {
             "DefaultHUD(1)",
             "SetTextColor(65280)",
             "Text(10, 100, \"T- 001:02:03\")",
             "SetTextColor(65280)",
             "Text(10, 120, \"BATTERY 80.00 %\")",
             "SetTextColor(65280)",
             "Text(10, 160, \"SUNTRACKING NOT ACTIVE\")",
             "SetTextColor(65280)",
             "Text(10, 140, \"[SHIFT-C] toggle Solar Panels Sun-tracking\")",
             "SetTextColor(65280)",
             "Text(10, 180, \"[M] Aiming View\")",
             "SetTextColor(65280)",
             "Text(10, 200, \"[V] Telescope View\")",
             "SetTextColor(65280)",
             "Text(10, 220, \"Remaining Burntime: 348.0 s - dV: 3664.0 m/s\")",
             "SetTextColor(65280)",
             "Text(10, 240, \"[B] Jettison Scope Cover\")",
             "SetTextColor(65280)",
             "Text(10, 260, \"[S] to turn on transmitter\")",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The real module.
        NewWorld();
        W().SetViewportSize(500, 400);
        craft_ = Load(c.scenario);
        SetClock(c.sinceLaunch_s);
        const std::vector<std::string> before = W().SaveVessel(craft_);
        Log().Clear();
        const vhost::RecordingSketchpad& skp = Draw();

        ASSERT_EQ(skp.Descriptions(), c.drawn);
        // Each text is drawn with its own length; the empty line with 0.
        for (const auto& e : skp.Entries()) {
            if (e.op == Op::Text) {
                EXPECT_EQ(e.len, static_cast<int>(e.text.size())) << e.text;
            }
        }

        // The host's standard display is the first thing the callback asks
        // for, and drawing changes nothing the spacecraft keeps.
        const std::vector<vhost::Call> inside = CallsInside("SG", "clbkDrawHUD");
        ASSERT_FALSE(inside.empty());
        EXPECT_EQ(inside[0].Text(), "DefaultDrawHUD(1)");
        EXPECT_EQ(W().SaveVessel(craft_), before);
    }
}

TEST_F(StargazerDisplayTest, MissionClock)
{
    LinkedCraft();
    const struct {
        double sinceLaunch_s;
        const char* text;
    } cases[] = {
        {-10.5, "T- 000:00:10"},      // counts whole seconds down
        {10.5, "MET 000:00:11"},      // counts up from 1
        {0.0, "T- 000:00:01"},        // at launch: not yet elapsed
        {360000.5, "MET 100:00:01"},  // hours are not folded into days
        {-3599.5, "T- 000:59:59"},
        // The date of 2899 s from launch lies a hair short of it (by 1e-9 s):
        // the second's length to 13 digits still counts it whole; 1 / 86400
        // would count one second less.
        {2899.0, "MET 000:48:20"},
        {-2899.0, "T- 000:48:19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetClock(c.sinceLaunch_s);
        EXPECT_EQ(TextAt(100).text, c.text);
        const MissionTime t = Linked(craft_).GetMissionTime(kLaunchMjd);
        EXPECT_NEAR(t.sinceLaunch_s, c.sinceLaunch_s, 1e-5);
    }
}

TEST_F(StargazerDisplayTest, BatteryColourBoundaries)
{
    Stargazer& sg = LinkedCraft();
    const DWORD green = 0x00FF00, yellow = 0x00FFFF, red = 0x0000FF;
    const struct {
        double charge_pct;
        DWORD colour;
        const char* text;
    } cases[] = {
        {100.0, green, "BATTERY 100.00 %"},  {75.001, green, "BATTERY 75.00 %"}, {75.0, yellow, "BATTERY 75.00 %"},
        {35.001, yellow, "BATTERY 35.00 %"}, {35.0, red, "BATTERY 35.00 %"},     {0.0, red, "BATTERY 0.00 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charge_pct);
        sg.batteryPercent_ = c.charge_pct;
        const vhost::RecordingSketchpad::Entry line = TextAt(120);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.colour, c.colour);
    }
}

TEST_F(StargazerDisplayTest, BurnTimeAndVelocityChangeOfTheMainEngine)
{
    Stargazer& sg = LinkedCraft();
    const struct {
        const char* tank;
        double fuel_kg;
        const char* text;
    } cases[] = {
        {"full", kFullTank_kg, "Remaining Burntime: 348.0 s - dV: 3664.0 m/s"},
        {"empty", 0.0, "Remaining Burntime: 0.0 s - dV: 0.0 m/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tank);
        W().Faults().OverrideGetter(vhost::Getter::GetFuelMass, c.fuel_kg, craft_);
        // Full thrust of 640 N at a specific impulse of 1830 m/s, and the
        // rocket equation over the empty mass.
        EXPECT_NEAR(sg.GetRemainingBurnTime(), c.fuel_kg * 1830.0 / 640.0, 1e-9);
        EXPECT_NEAR(sg.GetRemainingDeltaV(), 1830.0 * std::log((c.fuel_kg + kEmpty_kg) / kEmpty_kg), 1e-9);
        EXPECT_EQ(TextAt(220).text, c.text);
    }
}

TEST_F(StargazerDisplayTest, TransmitterLineAndProgressBar)
{
    Stargazer& sg = LinkedCraft();
    sg.sentPercent_ = 50.0;
    const struct {
        int state;
        const char* text;
        std::vector<std::string> bar;
    } cases[] = {
        {0, "[S] to turn on transmitter", {}},
        {1, "[S] to Send Data - Signal Strength: 0.0 %", {}},
        {2,
         "Transmitting status: 50.0 % - Signal Strength: 0.0 %",
         // The frame with the brush in effect (none), then the filled part
         // with the progress brush, then no brush again.
         {"Rectangle(10, 283, 160, 303)", "SetBrush(brush(0x00ff00))", "Rectangle(10, 283, 85, 303)",
          "SetBrush(null)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        sg.transmitterState_ = c.state;
        const vhost::RecordingSketchpad& skp = Draw();
        // The bar follows the cover's line and comes before the transmitter
        // line, the last entry.
        ASSERT_EQ(skp.size(), 19u + c.bar.size());
        EXPECT_EQ(skp[16].Describe(), "Text(10, 240, \"[B] Jettison Scope Cover\")");
        for (std::size_t i = 0; i < c.bar.size(); ++i) EXPECT_EQ(skp[17 + i].Describe(), c.bar[i]);
        EXPECT_EQ(skp[skp.size() - 1].Describe(), "Text(10, 260, \"" + std::string(c.text) + "\")");
        if (c.state == 2) {
            EXPECT_EQ(skp[17].brush, nullptr);
            EXPECT_EQ(skp[19].brush, sg.progressBrush_);
        }
    }

    // The filled part follows the sent percentage.
    sg.transmitterState_ = 2;
    const struct {
        double sent_pct;
        int right;
    } fills[] = {{0.0, 10}, {10.0, 25}, {99.9, 159}, {100.0, 160}};
    for (const auto& f : fills) {
        SCOPED_TRACE(f.sent_pct);
        sg.sentPercent_ = f.sent_pct;
        const std::vector<vhost::RecordingSketchpad::Entry> rects = Drawn(Op::Rectangle);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[1].x1, f.right);
    }
}

TEST_F(StargazerDisplayTest, ReticleOnlyInTheAimingView)
{
    Stargazer& sg = LinkedCraft();
    const struct {
        double flag;
        std::size_t lines;
    } cases[] = {{0.0, 0}, {0.5, 0}, {2.0, 0}, {1.0, 78}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        sg.aimingView_ = c.flag;
        EXPECT_EQ(Drawn(Op::Line).size(), c.lines);
    }
}

TEST_F(StargazerDisplayTest, ReticleStrokes)
{
    Stargazer& sg = LinkedCraft();
    sg.aimingView_ = 1.0;
    const vhost::RecordingSketchpad& skp = Draw();
    // The reticle comes last, after the transmitter line.
    ASSERT_EQ(skp.size(), 19u + 78u);
    EXPECT_EQ(skp[18].op, Op::Text);

    // 500 x 400: the centre (250, 200); ticks across the vertical line of
    // 0.03 x 500 = 15 px, across the horizontal line of 0.1 x 400 = 40 px,
    // times 0.5 (major), 0.25 (medium) and 0.125 (fine).
    const struct {
        std::size_t index;  // among the lines
        const char* stroke;
    } cases[] = {
        {0, "Line(250, 40, 250, 360)"},    // vertical line, 10 % ... 90 %
        {1, "Line(50, 200, 450, 200)"},    // horizontal line
        {2, "Line(246, 40, 253, 40)"},     // medium tick 0 across the vertical line: 246.25 ... 253.75
        {3, "Line(50, 190, 50, 210)"},     // medium tick 0 across the horizontal line
        {12, "Line(246, 200, 253, 200)"},  // medium tick 5: y = 40 + 5 x 32
        {13, "Line(250, 190, 250, 210)"},  // x = 50 + 5 x 40
        {22, "Line(246, 360, 253, 360)"},  // medium tick 10
        {23, "Line(450, 190, 450, 210)"}, {24, "Line(242, 40, 257, 40)"},    // major tick 0: 242.5 ... 257.5
        {25, "Line(50, 180, 50, 220)"},   {34, "Line(242, 360, 257, 360)"},  // major tick 5: y = 40 + 2 x 32 x 5
        {35, "Line(450, 180, 450, 220)"}, {36, "Line(248, 40, 251, 40)"},    // fine tick 0: 248.125 ... 251.875
        {37, "Line(50, 195, 50, 205)"},   {38, "Line(248, 56, 251, 56)"},    // fine tick 1: y = 40 + 16
        {39, "Line(70, 195, 70, 205)"},                                      // x = 50 + 20
        {76, "Line(248, 360, 251, 360)"},                                    // fine tick 20
        {77, "Line(450, 195, 450, 205)"},
    };
    std::vector<vhost::RecordingSketchpad::Entry> lines;
    for (const auto& e : skp.Entries())
        if (e.op == Op::Line) lines.push_back(e);
    ASSERT_EQ(lines.size(), 78u);
    for (const auto& c : cases) EXPECT_EQ(lines[c.index].Describe(), c.stroke) << c.index;
    // Every stroke is either horizontal or vertical and runs from the smaller
    // to the larger coordinate.
    for (const auto& l : lines) {
        EXPECT_TRUE((l.y0 == l.y1 && l.x0 < l.x1) || (l.x0 == l.x1 && l.y0 < l.y1)) << l.Describe();
    }
}

TEST_F(StargazerDisplayTest, TheHostsPictureShowsTheProgressBar)
{
    if (!vhost::HudPicturesAvailable()) GTEST_SKIP() << "this build draws no pictures";
    Stargazer& sg = LinkedCraft();
    sg.transmitterState_ = 2;
    sg.sentPercent_ = 50.0;
    const vhost::RecordingSketchpad& skp = Draw();
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("stargazer_display_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(vhost::WriteHudPicture(skp, 500, 400, png.string(), error)) << error;
    vhost::HudPicture picture;
    const bool read = vhost::ReadHudPicture(png.string(), picture, error);
    std::filesystem::remove(png);
    ASSERT_TRUE(read) << error;

    const std::uint32_t green = 0x00FF00, background = picture.At(490, 390);
    // The frame from (10, 283) to (160, 303), filled up to x = 85.
    EXPECT_EQ(picture.At(50, 293), green);  // the filled half
    EXPECT_EQ(picture.At(84, 293), green);
    EXPECT_EQ(picture.At(120, 293), background);  // the empty half
    EXPECT_EQ(picture.At(120, 283), green);       // the frame's top, bottom and right edge
    EXPECT_EQ(picture.At(120, 303), green);
    EXPECT_EQ(picture.At(160, 293), green);
    EXPECT_EQ(picture.At(120, 306), background);  // below the bar
    EXPECT_NE(background, green);
}

}  // namespace
}  // namespace stargazer_test
