// driver.cpp - the spacecraft's per-step driver: every step runs the jobs in
// a fixed order, with the 18-second battery timer and the self-deletion under
// high dynamic pressure; and the generic-message callback.
#include "stargazer.h"

namespace {

const double kBatteryPeriod_s = 18.0;
const double kDynPressureLimit_Pa = 12000.0;

}  // namespace

void Stargazer::clbkPostStep(double simt, double simdt, double /*mjd*/)
{
    sequences_.AdvanceSequences(*this, simdt);
    ShowArmAndAttachLines();

    OBJHANDLE sun = oapiGetGbodyByName("Sun");
    OBJHANDLE body = GetSurfaceRef();
    OBJHANDLE self = GetHandle();
    UpdateShadow(body, self, sun);

    // Counted from this step's own time, so long or unaligned steps stretch
    // the interval.
    if (nextBatteryUpdate_s_ <= simt) {
        UpdateBattery();
        nextBatteryUpdate_s_ = simt + kBatteryPeriod_s;
    }

    UpdateSunTracking(simdt);
    DeleteDistantCover();
    UpdateCamAnimation(simdt);

    // The spacecraft breaks up; the rest of the step still runs.
    if (GetDynPressure() > kDynPressureLimit_Pa) oapiDeleteVessel(GetHandle(), nullptr);

    if (sending_ == true) UpdateTransmission();
}

int Stargazer::clbkGeneric(int msgid, int /*prm*/, void* /*context*/) { return msgid; }
