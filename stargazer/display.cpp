// display.cpp - the spacecraft's flight display, drawn over the host's
// standard display: a column of text (mission clock, battery, sun tracking,
// key hints, burn time and velocity change, the transmitter line), the
// progress bar while data is being sent and the aiming reticle in the aiming
// view.  It only reads the spacecraft's state.
//
// Positions are fractions of the host's viewport, computed as doubles and
// truncated toward zero; colours have red in the low byte.
#include <cmath>

#include "hud_text.h"
#include "stargazer.h"

namespace {

// The length of one second in days, to 13 significant digits.
const double kSecond_d = 0.00001157407407407;

const DWORD kGreen = 0x00FF00;
const DWORD kYellow = 0x00FFFF;
const DWORD kRed = 0x0000FF;

// The battery line is green above the first charge, yellow above the second
// up to the first, red below (percent).
const double kBatteryGreenAbove_pct = 75.0;
const double kBatteryYellowAbove_pct = 35.0;

// The column of text: x and the first line's y as fractions of the viewport,
// and each line's offset below the first (pixels).
const double kTextLeft = 0.02;
const double kTextTop = 0.25;
const double kClockLine_px = 0;
const double kBatteryLine_px = 20;
const double kTrackingHintLine_px = 40;
const double kTrackingLine_px = 60;
const double kAimingHintLine_px = 80;
const double kTelescopeHintLine_px = 100;
const double kBurnLine_px = 120;
const double kCoverHintLine_px = 140;
const double kTransmitterLine_px = 160;

// The progress bar: its top below the first line, its height (pixels), and
// its full width as a fraction of the viewport's width.
const double kBarTop_px = 183;
const double kBarHeight_px = 20;
const double kBarWidth = 0.3;

int Px(double coordinate) { return static_cast<int>(coordinate); }

DWORD BatteryColour(double charge_pct)
{
    if (charge_pct > kBatteryGreenAbove_pct) return kGreen;
    if (charge_pct > kBatteryYellowAbove_pct) return kYellow;
    return kRed;
}

void ShowLine(oapi::Sketchpad* skp, int x, double y, DWORD colour, const char* text, int len)
{
    skp->SetTextColor(colour);
    skp->Text(x, Px(y), text, len);
}

// One tick on each line of the reticle: across the vertical line at height
// y a horizontal stroke of half-length halfAcross_px; across the horizontal
// line at x a vertical stroke of half-length halfAlong_px.
void DrawTicks(oapi::Sketchpad* skp, double centreX, double centreY, double y, double halfAcross_px, double x,
               double halfAlong_px)
{
    skp->Line(Px(centreX - halfAcross_px), Px(y), Px(centreX + halfAcross_px), Px(y));
    skp->Line(Px(x), Px(centreY - halfAlong_px), Px(x), Px(centreY + halfAlong_px));
}

// The aiming reticle: two crossing lines from 10 % to 90 % of the viewport,
// each graduated with medium ticks every 8 %, major ticks every 16 % and
// fine ticks every 4 %, drawn with the sketchpad's current pen.
void DrawReticle(oapi::Sketchpad* skp, double width, double height)
{
    const double cx = width * 0.5, cy = height * 0.5;
    const double u = 0.03 * width;  // tick size across the vertical line
    const double v = 0.1 * height;  // tick size across the horizontal line
    skp->Line(Px(cx), Px(height * 0.1), Px(cx), Px(height * 0.9));
    skp->Line(Px(width * 0.1), Px(cy), Px(width * 0.9), Px(cy));
    for (int i = 0; i <= 10; ++i)
        DrawTicks(skp, cx, cy, height * 0.1 + height * 0.08 * i, u * 0.5 * 0.5, width * 0.1 + width * 0.08 * i,
                  v * 0.5 * 0.5);
    for (int i = 0; i <= 5; ++i)
        DrawTicks(skp, cx, cy, height * 0.1 + 2 * height * 0.08 * i, u * 0.5, width * 0.1 + 2 * width * 0.08 * i,
                  v * 0.5);
    for (int j = 0; j <= 20; ++j)
        DrawTicks(skp, cx, cy, height * 0.1 + height * 0.04 * j, u * 0.5 * 0.25, width * 0.1 + width * 0.04 * j,
                  v * 0.5 * 0.25);
}

}  // namespace

MissionTime Stargazer::GetMissionTime(double launch_mjd) const
{
    const double now_mjd = oapiGetSimMJD();
    const double elapsed_s = std::fabs(now_mjd - launch_mjd) / kSecond_d;
    // The countdown shows the whole seconds left (truncated); the elapsed
    // time counts up from 1.
    const double n = launch_mjd > now_mjd ? std::floor(elapsed_s) : std::floor(elapsed_s) + 1;
    MissionTime t;
    t.hours = std::floor(n / 3600);
    t.minutes = std::floor((n - t.hours * 3600) / 60);
    t.seconds = n - t.hours * 3600 - t.minutes * 60;
    t.sinceLaunch_s = (now_mjd - launch_mjd) / kSecond_d;
    return t;
}

double Stargazer::GetRemainingBurnTime() const { return GetFuelMass() * kMainEngineIsp_m_s / kMainEngineThrust_N; }

double Stargazer::GetRemainingDeltaV() const
{
    const double fuel_kg = GetFuelMass();
    const double empty_kg = GetEmptyMass();
    return kMainEngineIsp_m_s * std::log((fuel_kg + empty_kg) / empty_kg);
}

bool Stargazer::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    VESSEL3::clbkDrawHUD(mode, hps, skp);

    DWORD w = 0, h = 0;
    oapiGetViewportSize(&w, &h);
    const double width = w, height = h;
    const int x = Px(width * kTextLeft);
    const double y0 = height * kTextTop;
    char text[kHudTextSize];
    int len = 0;

    const MissionTime t = GetMissionTime(launchMjd_);
    if (t.sinceLaunch_s > 0)
        len = FormatHudText(text, "MET %03.0f:%02.0f:%02.0f", t.hours, t.minutes, t.seconds);
    else
        len = FormatHudText(text, "T- %03.0f:%02.0f:%02.0f", t.hours, t.minutes, t.seconds);
    ShowLine(skp, x, y0 + kClockLine_px, kGreen, text, len);

    len = FormatHudText(text, "BATTERY %.2f %%", batteryPercent_);
    ShowLine(skp, x, y0 + kBatteryLine_px, BatteryColour(batteryPercent_), text, len);

    len = sunTracking_ == 1 ? FormatHudText(text, "SUNTRACKING ACTIVE") : FormatHudText(text, "SUNTRACKING NOT ACTIVE");
    ShowLine(skp, x, y0 + kTrackingLine_px, kGreen, text, len);

    len = FormatHudText(text, "[SHIFT-C] toggle Solar Panels Sun-tracking");
    ShowLine(skp, x, y0 + kTrackingHintLine_px, kGreen, text, len);

    len = FormatHudText(text, "[M] Aiming View");
    ShowLine(skp, x, y0 + kAimingHintLine_px, kGreen, text, len);

    len = FormatHudText(text, "[V] Telescope View");
    ShowLine(skp, x, y0 + kTelescopeHintLine_px, kGreen, text, len);

    len =
        FormatHudText(text, "Remaining Burntime: %.1f s - dV: %.1f m/s", GetRemainingBurnTime(), GetRemainingDeltaV());
    ShowLine(skp, x, y0 + kBurnLine_px, kGreen, text, len);

    // Once the cover is gone the line stays, empty.
    len = configStage_ == 0 ? FormatHudText(text, "[B] Jettison Scope Cover") : FormatHudText(text, "%s", "");
    ShowLine(skp, x, y0 + kCoverHintLine_px, kGreen, text, len);

    if (transmitterState_ == 2) {
        const double left = width * kTextLeft;
        const double top = y0 + kBarTop_px, bottom = y0 + kBarTop_px + kBarHeight_px;
        skp->Rectangle(Px(left), Px(top), Px(left + width * kBarWidth), Px(bottom));
        skp->SetBrush(progressBrush_);
        skp->Rectangle(Px(left), Px(top), Px(left + width * kBarWidth * sentPercent_ / 100), Px(bottom));
        skp->SetBrush(nullptr);
    }

    if (transmitterState_ == 1)
        len = FormatHudText(text, "[S] to Send Data - Signal Strength: %.1f %%", GetSignalStrength());
    else if (transmitterState_ == 2)
        len = FormatHudText(text, "Transmitting status: %.1f %% - Signal Strength: %.1f %%", sentPercent_,
                            GetSignalStrength());
    else
        len = FormatHudText(text, "[S] to turn on transmitter");
    ShowLine(skp, x, y0 + kTransmitterLine_px, kGreen, text, len);

    if (aimingView_ == 1) DrawReticle(skp, width, height);
    return true;
}
