// step.cpp - the ground station's per-step update.
#include "outpost.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void Outpost::clbkPostStep(double /*simt*/, double simdt, double /*mjd*/)
{
    sequences_.AdvanceSequences(*this, simdt);

    // The camera looks forward and slightly up, tilted a quarter turn.
    SetCameraDefaultDirection(_V(0.986, 0.1644, 0), 90 * kPi / 180);

    // The brakes hold the vehicle unless the drive runs at full level.
    const double drive_level = GetThrusterGroupLevel(THGROUP_MAIN);
    SetWheelbrakeLevel(drive_level < 1 ? 1 : 0, 0, true);
}
