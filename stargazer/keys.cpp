// keys.cpp - the pilot's keys and the camera views they switch between.
//
// A key press runs nine commands in a fixed order.  The first three look at
// the key of the event (the arm keys, the attachment keys, the sequence
// toggles); the other six look only at the keyboard state, so they act on
// any key press that arrives while their key is held (Shift+C sun tracking,
// B cover jettison, K CAM run, V telescope view, M aiming view, S
// transmitter).  A command that finds its state unusable ends the handling
// of that press.  Both handlers return 0, so the simulator handles every
// key as well.
//
// Views: the normal view, the telescope view (V: a narrow aperture ahead of
// the telescope, the sight mesh shown, no head-up display) and the aiming
// view (M: the docking display, the body mesh always shown and every
// thruster but the main engine cut to a tenth of its thrust for fine
// pointing).  V and M each toggle only their own flag; leaving either view
// resets the camera and both flags, and only leaving the aiming view
// restores the thrust.
#include "angles.h"
#include "key_codes.h"
#include "stargazer.h"

namespace {

const double kRadPerDeg = kPi / 180.0;

// Sun tracking may be switched once the panels are this far out (row 1).
const int kPanelRow = 1;
const double kPanelsOut = 0.9;
// The K key starts the CAM run only from its rest position.
const double kCamAtRest = 0.01;

// Thrust of thrusters 1 ... count-1: class value 18 N (the four translation
// thrusters had 360 N until the aiming view was first left).
const double kAttitudeThrust_N = 18.0;
const double kAimingThrust_N = 1.8;

const double kNormalAperture_deg = 25.0;
const double kTelescopeAperture_deg = 0.1;
const double kAimingAperture_deg = 1.0;
const VECTOR3 kNormalCameraOffset = {0, 0, 0};
const VECTOR3 kTelescopeCameraOffset = {0, 0, 1.5};
const VECTOR3 kAimingCameraOffset = {0, 0.8, 0.513};
const VECTOR3 kCameraAhead = {0, 0, 1};

}  // namespace

int Stargazer::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate)
{
    if (!down) return 0;
    const bool shift = keys::ShiftHeld(kstate);

    // 1. Arm: Space switches arm mode; with Shift in arm mode, keypad 4 and
    // 6 select the joint.
    if (shift) {
        if (armMode_ != 0) {
            if (key == keys::NUMPAD4) {
                if (selectedJoint_ > 0) --selectedJoint_;
            } else if (key == keys::NUMPAD6) {
                ++selectedJoint_;
                if (selectedJoint_ >= kArmJoints) selectedJoint_ = 0;
            }
        }
    } else if (key == keys::SPACE) {
        armMode_ = armMode_ == 0 ? 1 : 0;
        armLineClear_ = 1;
    }

    // 2. Attachments: A switches attach mode; with Shift in attach mode,
    // keypad 4 and 6 select the point and keypad 0 grapples or releases.
    if (shift) {
        if (attachMode_ != 0) {
            if (key == keys::NUMPAD4) {
                selectedAttachment_ = selectedAttachment_ > 0 ? selectedAttachment_ - 1 : kAttachPoints - 1;
            } else if (key == keys::NUMPAD6) {
                selectedAttachment_ = selectedAttachment_ < kAttachPoints - 1 ? selectedAttachment_ + 1 : 0;
            } else if (key == keys::NUMPAD0) {
                GrappleOrRelease(selectedAttachment_);
            }
        }
    } else if (key == keys::A) {
        attachMode_ = attachMode_ == 0 ? 1 : 0;
        attachLineClear_ = 1;
    }

    // 3. The sequences bound to the key (K, G and 0).
    sequences_.ToggleSequencesByKey(static_cast<int>(key));

    // 4. Sun tracking, once the panels are out.
    if (shift && keys::Held(kstate, keys::C)) {
        if (sequences_.Row(kPanelRow).position < kPanelsOut) return 0;
        if (sunTracking_ == 0.0) {
            sunTracking_ = 1.0;
        } else if (sunTracking_ == 1.0) {
            sunTracking_ = 0.0;
        } else {
            return 0;
        }
    }

    // 5. The cover, released only while it is carried.
    if (keys::Held(kstate, keys::B)) {
        if (configStage_ == 0) {
            JettisonCover();
        } else if (configStage_ < 1 || configStage_ > 3) {
            return 0;
        }
    }

    // 6. The CAM run, started only from rest.
    if (keys::Held(kstate, keys::K)) {
        if (camPosition_ > kCamAtRest) return 0;
        camRunStarted_ = 1.0;
    }

    // 7. Telescope view.
    if (keys::Held(kstate, keys::V)) {
        if (telescopeView_ == 0.0) {
            SetUpTelescopeView();
        } else if (telescopeView_ == 1.0) {
            ResetView();
        } else {
            return 0;
        }
    }

    // 8. Aiming view.
    if (keys::Held(kstate, keys::M)) {
        if (aimingView_ == 0.0) {
            SetUpAimingView();
        } else if (aimingView_ == 1.0) {
            ResetView();
            SetAttitudeThrust(kAttitudeThrust_N);
        } else {
            return 0;
        }
    }

    // 9. Transmitter: off -> on -> sending (the sending flag toggles) -> off.
    if (keys::Held(kstate, keys::S)) {
        if (transmitterState_ == 0) {
            transmitterState_ = 1;
        } else if (transmitterState_ == 1) {
            sending_ = !sending_;
            transmitterState_ = 2;
        } else if (transmitterState_ == 2) {
            transmitterState_ = 0;
        }
    }
    return 0;
}

int Stargazer::clbkConsumeDirectKey(char* kstate)
{
    DriveArmJoints(kstate);
    return 0;
}

void Stargazer::ResetView()
{
    oapiCameraSetCockpitDir(0, 0, false);
    SetCameraDefaultDirection(kCameraAhead);
    SetCameraOffset(kNormalCameraOffset);
    oapiCameraSetAperture(kNormalAperture_deg * kRadPerDeg);
    SetMeshVisibilityMode(bodyMesh_, MESHVIS_EXTERNAL);
    oapiSetHUDMode(HUD_SURFACE);
    aimingView_ = 0.0;
    telescopeView_ = 0.0;
    SetMeshVisibilityMode(sightMesh_, MESHVIS_NEVER);
}

void Stargazer::SetUpTelescopeView()
{
    oapiCameraSetAperture(kTelescopeAperture_deg * kRadPerDeg);
    SetCameraOffset(kTelescopeCameraOffset);
    SetMeshVisibilityMode(sightMesh_, MESHVIS_COCKPIT);
    oapiSetHUDMode(HUD_NONE);
    telescopeView_ = 1.0;
}

void Stargazer::SetUpAimingView()
{
    oapiCameraSetCockpitDir(0, 0, false);
    SetCameraDefaultDirection(kCameraAhead);
    SetCameraOffset(kAimingCameraOffset);
    oapiCameraSetAperture(kAimingAperture_deg * kRadPerDeg);
    SetMeshVisibilityMode(bodyMesh_, MESHVIS_ALWAYS);
    oapiSetHUDMode(HUD_DOCKING);
    aimingView_ = 1.0;
    SetAttitudeThrust(kAimingThrust_N);
}

// Every thruster but the main engine (index 0): the attitude thrusters 1 ...
// 16, then the translation thrusters from 17 on.
void Stargazer::SetAttitudeThrust(double maxThrust_N)
{
    const DWORD count = GetThrusterCount();
    for (DWORD i = 1; i < count; ++i) SetThrusterMax0(GetThrusterHandleByIndex(i), maxThrust_N);
}
