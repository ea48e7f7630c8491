// step.cpp - the ground station's per-step update.
#include "angles.h"
#include "outpost.h"

namespace {

// The camera looks forward and slightly up, tilted a quarter turn.  The
// direction is a constant of the module, handed over by reference as it is.
const VECTOR3 kCameraDirection = {0.986, 0.1644, 0};
constexpr double kCameraTilt = 90 * kPi / 180;

}  // namespace

void Outpost::clbkPostStep(double /*simt*/, double simdt, double /*mjd*/)
{
    sequences_.AdvanceSequences(*this, simdt);

    SetCameraDefaultDirection(kCameraDirection, kCameraTilt);

    // The brakes hold the vehicle unless the drive runs at full level.
    const double drive_level = GetThrusterGroupLevel(THGROUP_MAIN);
    SetWheelbrakeLevel(drive_level < 1 ? 1 : 0, 0, true);
}
