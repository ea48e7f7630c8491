// power.cpp - the shadow test, the battery the solar panels charge, the
// panels' sun tracking and the one-way CAM run.
#include <algorithm>
#include <cmath>

#include "stargazer.h"

namespace {

// Both angles are compared in millionths of a radian.
const double kAngleScale = 1000000.0;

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
    // Angle at the Sun between the craft and the body's centre; the cosine is
    // kept within [-1, 1] so that rounding on the shadow's axis cannot make
    // it undefined.
    const double cosBeta = std::min(1.0, std::max(-1.0, dotp(unit(q), unit(s))));
    const double beta = std::acos(cosBeta);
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

// The solar panels' sun tracking.
void Stargazer::UpdateSunTracking(double /*simdt*/) {}

// The one-way run of the CAM animation.
void Stargazer::UpdateCamAnimation(double /*simdt*/) {}
