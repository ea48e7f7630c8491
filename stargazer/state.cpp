// state.cpp - the spacecraft's scenario lines, the validation that follows
// every load (and class set-up) with its fresh-launch recognition, and the
// launch-time file read on a fresh launch.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stargazer.h"

namespace {

const char* const kLaunchTimeFile = "Quarn\\launchtime.ini";
const char* const kLaunchTimeItem = "Launch MJD";
const double kFullPropellant_kg = 121.7;
const double kBatteryReset_percent = 100.0;
// All three validated values out of range: a new mission.
const int kFreshLaunchResets = 3;

// True when the line begins with the key, compared over the key's own length
// without regard to case.
bool StartsWithKey(const char* line, const char* key)
{
    for (; *key != '\0'; ++line, ++key) {
        if (*line == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(*line)) != std::tolower(static_cast<unsigned char>(*key)))
            return false;
    }
    return true;
}

// Reads a "%lf" value into field when it parses and is accepted; a value
// that is not accepted leaves the field as it was, like one that does not
// parse.
void ReadDouble(const char* text, double& field, bool (*accept)(double))
{
    double value = 0.0;
    if (std::sscanf(text, "%lf", &value) == 1 && accept(value)) field = value;
}

// The validation's range tests repair an infinite battery charge or CAM
// position and every value of the sun tracking switch other than 0 and 1,
// but no test catches a NaN charge or position, and the launch time has no
// range test at all: those values are not taken.
bool AnyValue(double) { return true; }
bool NotNaN(double value) { return !std::isnan(value); }
bool Finite(double value) { return std::isfinite(value); }

// A stage that does not fit in an int: out of range, repaired by the
// validation like any other.
const int kStageOutOfRange = -1;

// Reads a "%i" value (after blanks, decimal, 0x hexadecimal or 0 octal)
// into field; a value outside the int range stores kStageOutOfRange.
void ReadStage(const char* text, int& field)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text) return;  // no number
    const bool inRange = errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
    field = inRange ? static_cast<int>(value) : kStageOutOfRange;
}

}  // namespace

// A new instance holds out-of-range battery, tracking and stage values, so
// that the validation at the end of class set-up finds a fresh launch.
Stargazer::Stargazer(OBJHANDLE hVessel, int flightModel) : VESSEL3(hVessel, flightModel) {}

Stargazer::~Stargazer()
{
    if (progressBrush_ != nullptr) oapiReleaseBrush(progressBrush_);
}

void Stargazer::clbkLoadStateEx(FILEHANDLE scn, void* status)
{
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (sequences_.ReadSequenceLine(*this, line)) continue;
        if (StartsWithKey(line, "LAUNCHTIME")) {
            ReadDouble(line + 10, launchMjd_, Finite);
        } else if (StartsWithKey(line, "BATTERY")) {
            ReadDouble(line + 7, batteryPercent_, NotNaN);
        } else if (StartsWithKey(line, "SUNTRACKING")) {
            ReadDouble(line + 11, sunTracking_, AnyValue);
        } else if (StartsWithKey(line, "SPAWNSTATUS")) {
            ReadStage(line + 11, configStage_);
        } else if (StartsWithKey(line, "CAM")) {
            ReadDouble(line + 3, camPosition_, NotNaN);
        } else {
            ParseScenarioLineEx(line, status);
        }
    }
    ValidateState();
    nextBatteryUpdate_s_ = 0.0;  // the battery updates in the first step
    ApplyConfigurationStage();
    panelAngle_ = 0.0;
    telescopeView_ = 0.0;
    aimingView_ = 0.0;
}

void Stargazer::ValidateState()
{
    newLaunch_ = 0;
    int resets = 0;
    if (batteryPercent_ < 0.0 || batteryPercent_ > 100.0) {
        batteryPercent_ = kBatteryReset_percent;
        ++resets;
    }
    if (sunTracking_ != 0.0 && sunTracking_ != 1.0) {
        sunTracking_ = 0.0;
        ++resets;
    }
    if (configStage_ < 0 || configStage_ > 4) {
        configStage_ = 0;
        ++resets;
    }
    if (resets == kFreshLaunchResets) {
        newLaunch_ = 1;
        // The launch date of the mission replaces any date the scenario gave.
        FILEHANDLE file = oapiOpenFile(kLaunchTimeFile, FILE_IN, CONFIG);
        oapiReadItem_float(file, kLaunchTimeItem, launchMjd_);
        oapiCloseFile(file, FILE_IN);
    }
    if (camPosition_ < 0.0) camPosition_ = 0.0;
    if (camPosition_ > 1.0) camPosition_ = 1.0;
    camRunStarted_ = 0.0;
    clbkPostCreation();
    sending_ = false;
    sentPercent_ = 0.0;
    transmitterState_ = 0;
}

void Stargazer::clbkPostCreation()
{
    if (newLaunch_ != 1) return;
    SetFuelMass(kFullPropellant_kg);
    sunTracking_ = 0.0;
    telescopeView_ = 0.0;
    panelAngle_ = 0.0;
    aimingView_ = 0.0;
}

void Stargazer::clbkPreStep(double, double, double) {}

void Stargazer::clbkSaveState(FILEHANDLE scn)
{
    SaveDefaultState(scn);
    sequences_.WriteSequenceLines(scn);
    char value[256];
    std::snprintf(value, sizeof value, "%lf", launchMjd_);
    oapiWriteScenario_string(scn, "LAUNCHTIME", value);
    std::snprintf(value, sizeof value, "%lf", batteryPercent_);
    oapiWriteScenario_string(scn, "BATTERY", value);
    std::snprintf(value, sizeof value, "%lf", sunTracking_);
    oapiWriteScenario_string(scn, "SUNTRACKING", value);
    std::snprintf(value, sizeof value, "%i", configStage_);
    oapiWriteScenario_string(scn, "SPAWNSTATUS", value);
    std::snprintf(value, sizeof value, "%lf", camPosition_);
    oapiWriteScenario_string(scn, "CAM", value);
}
