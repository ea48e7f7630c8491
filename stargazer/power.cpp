// power.cpp - the shadow test, the battery the solar panels charge, the
// panels' sun tracking and the one-way CAM run.
#include <algorithm>
#include <cmath>

#include "angles.h"
#include "stargazer.h"

namespace {

// Both angles are compared in millionths of a radian.
const double kAngleScale = 1000000.0;

// The panels turn by this fraction of a full turn per second of simulation
// time; the CAM runs from 0 to 1 in 2 seconds.
const double kPanelRate_per_s = 0.005;
const double kCamRate_per_s = 0.5;
// From this time acceleration on the panels are shown at rest.
const double kPanelDisplayWarpLimit = 1000.0;

// acos of a cosine formed from rounded unit vectors or sines and cosines,
// which may lie a rounding step outside [-1, 1].
double ClampedAcos(double c) { return std::acos(std::min(1.0, std::max(-1.0, c))); }

}  // namespace

bool Stargazer::UpdateShadow(OBJHANDLE body, OBJHANDLE vessel, OBJHANDLE sun)
{
    // Without a Sun there is no shadow.
    if (sun == nullptr) {
        inShadow_ = false;
        return inShadow_;
    }
    const double size_m = oapiGetSize(body);
    VECTOR3 s = {0, 0, 0};
    oapiGetRelativePos(body, sun, &s);
    const double dBody_m = length(s);
    const double alpha = std::atan2(size_m, dBody_m);  // the body's angular radius seen from the Sun
    VECTOR3 q = {0, 0, 0};
    oapiGetRelativePos(vessel, sun, &q);
    const double dCraft_m = length(q);
    // Angle at the Sun between the craft and the body's centre; on the
    // shadow's axis the rounded cosine may exceed 1.
    const double beta = ClampedAcos(dotp(unit(q), unit(s)));
    // Inside the cone from the Sun through the body's limb, beyond the body.
    inShadow_ = beta * kAngleScale < alpha * kAngleScale && dBody_m < dCraft_m;
    return inShadow_;
}

double Stargazer::UpdateBattery()
{
    if (!inShadow_ && batteryPercent_ < 100.0 && sunTracking_ == 1.0) {
        batteryPercent_ += 0.05;
    } else if (!inShadow_ && batteryPercent_ < 100.0 && sunTracking_ == 0.0) {
        batteryPercent_ += 0.01;
    } else if (inShadow_ && batteryPercent_ > 0.0) {
        batteryPercent_ -= 0.1;
    }
    if (batteryPercent_ < 0.0) batteryPercent_ = 0.0;
    if (batteryPercent_ > 100.0) batteryPercent_ = 100.0;
    return batteryPercent_;
}

// The panels follow the direction of the global origin (where the Sun
// stands) as seen in the spacecraft's own axes: with k = cos(lat) sin(lng)
// the target is (theta + pi) / (2 pi), theta = +-acos(k) by the sign of the
// latitude, so that the full-turn animation turns them by theta + pi.  The
// angle moves one fixed step toward the target per call, without clamping,
// so near the target it swings within one step of it.
void Stargazer::UpdateSunTracking(double simdt)
{
    double lng = 0.0, lat = 0.0, rad_m = 0.0;
    oapiGlobalToEqu(GetHandle(), _V(0, 0, 0), &lng, &lat, &rad_m);
    const double step = simdt * kPanelRate_per_s;
    double target = 0.0;
    if (sunTracking_ == 1.0) {
        const double k = std::cos(lat) * std::sin(lng);
        const double theta = lat >= 0.0 ? ClampedAcos(k) : -ClampedAcos(k);
        target = (theta + kPi) / (2.0 * kPi);
    }
    if (panelAngle_ < target) {
        panelAngle_ += step;
    } else if (panelAngle_ > target) {
        panelAngle_ -= step;
    }
    // At high time acceleration the panels are shown at rest; the angle
    // itself goes on changing.
    SetAnimation(sunTrackAnim_, oapiGetTimeAcceleration() < kPanelDisplayWarpLimit ? panelAngle_ : 0.0);
}

// Once started, the CAM runs forward to 1 and then holds; its last step may
// leave the position slightly above 1, which is shown and saved as it is.
void Stargazer::UpdateCamAnimation(double simdt)
{
    if (camPosition_ < 1.0) {
        if (camRunStarted_ != 1.0) return;
        camPosition_ += simdt * kCamRate_per_s;
    }
    SetAnimation(camAnim_, camPosition_);
}
