// stargazer.h - the telescope spacecraft's vessel class.
//
// One instance per spacecraft.  The fields are grouped by the job that owns
// them; each job lives in its own source file:
//   state.cpp        scenario lines, validation, fresh-launch recognition
//   class_caps.cpp   the one-time configuration
//   driver.cpp       the per-step driver and generic messages
//   animations.cpp   the five sequences and the two extra animations
//   stages.cpp       configuration stages, cover jettison and clean-up
//   arm.cpp          robotic arm and attachment points
//   keys.cpp         the pilot's keys and the three camera views
//   power.cpp        shadow test, battery, panel tracking, CAM run
//   ground_link.cpp  signal strength, data transfer and its report
//   display.cpp      the flight display
//   module.cpp       the module's library entry and exports
#ifndef STARGAZER_STARGAZER_H
#define STARGAZER_STARGAZER_H

#include "anim_sequence.h"
#include "vessel_api.h"

// One attachment point of the spacecraft, as defined at class set-up; the host
// attachment point is created from it.
struct AttachPointDef {
    bool toParent;          // true: the spacecraft attaches to a parent here
    bool loose;             // loose attachment
    double grappleRange_m;  // reach of a grapple from this point
    VECTOR3 pos;            // vessel frame, metres
    VECTOR3 dir;
    VECTOR3 rot;
    char name[255];  // shown on the debug line
    char id[255];    // attachment identifier given to the host
};

// One joint of the robotic arm: a sequence row shown as a value between
// minimum and maximum.
struct ArmJoint {
    double minimum;   // shown at sequence position 0
    double maximum;   // shown at sequence position 1
    int sequenceRow;  // row of the sequence table the joint moves
    char name[256];
};

// The main engine: created with these by the class set-up, and the flight
// display's burn time and velocity change are reckoned with them.
constexpr double kMainEngineThrust_N = 640.0;
constexpr double kMainEngineIsp_m_s = 1830.0;

// The mission clock: the signed seconds since launch (negative before it),
// and the whole seconds of the countdown or of the elapsed time split into
// hours (not folded into days), minutes and seconds.
struct MissionTime {
    double sinceLaunch_s;
    double hours;
    double minutes;
    double seconds;
};

class Stargazer : public VESSEL3 {
public:
    enum { kSequenceRows = 5, kAttachPoints = 2, kArmJoints = 1 };

    Stargazer(OBJHANDLE hVessel, int flightModel);
    ~Stargazer() override;

    // Host callbacks.
    void clbkSetClassCaps(FILEHANDLE cfg) override;                     // class_caps.cpp
    void clbkSaveState(FILEHANDLE scn) override;                        // state.cpp
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;        // state.cpp
    void clbkPostCreation() override;                                   // state.cpp
    void clbkPreStep(double simt, double simdt, double mjd) override;   // state.cpp
    void clbkPostStep(double simt, double simdt, double mjd) override;  // driver.cpp
    int clbkGeneric(int msgid, int prm, void* context) override;        // driver.cpp

    // Persistence (state.cpp).
    void ValidateState();

    // Animations (animations.cpp).
    void DefineAnimations();

    // Configuration stages (stages.cpp).
    void ApplyConfigurationStage();
    void JettisonCover();
    void DeleteDistantCover();

    // Arm and attachments (arm.cpp).
    void DefineAttachPoint(int index, const char* name, const char* id, bool loose, bool toParent,
                           double grappleRange_m, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot);
    void ShowArmAndAttachLines();
    void GrappleOrRelease(int index);
    void DriveArmJoints(char* kstate);

    // Keys and views (keys.cpp): the two key callbacks of the host and the
    // camera set-ups they switch between.
    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
    int clbkConsumeDirectKey(char* kstate) override;
    void ResetView();
    void SetUpTelescopeView();
    void SetUpAimingView();
    void SetAttitudeThrust(double maxThrust_N);

    // Power (power.cpp).
    bool UpdateShadow(OBJHANDLE body, OBJHANDLE vessel, OBJHANDLE sun);
    double UpdateBattery();
    void UpdateSunTracking(double simdt);
    void UpdateCamAnimation(double simdt);

    // Ground link (ground_link.cpp).
    double GetStationDistance();
    double GetSignalStrength();
    double GetTransferRate();
    void ResetTransfer();
    void UpdateTransmission();
    void SendTransferProgress();
    void WriteTransferReport();

    // Flight display (display.cpp).
    bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;
    MissionTime GetMissionTime(double launch_mjd) const;
    double GetRemainingBurnTime() const;  // seconds at the main engine's full thrust
    double GetRemainingDeltaV() const;    // m/s

    // Fields, in declaration order, public so that tests can inspect an
    // instance.

    // Ground link.
    bool sending_ = false;      // a data transfer is running
    double sentPercent_ = 0.0;  // progress of the current transfer
    // Mission clock.
    double launchMjd_ = 0.0;  // launch date (MJD)
    // Power.
    double batteryPercent_ = -1.0;  // 0..100; out of range until validated
    bool inShadow_ = false;         // in the shadow of the surface reference
    // Driver.
    double nextBatteryUpdate_s_ = 0.0;  // simulation time of the next update
    // Stages.
    int configStage_ = -1;  // 0..4; out of range until validated
    // Persistence.
    int newLaunch_ = 0;  // 1: the last validation found a fresh launch
    // Views.
    double telescopeView_ = 0.0;  // 1 while the telescope view is set up
    double aimingView_ = 0.0;     // 1 while the aiming view is set up
    // Power.
    double sunTracking_ = -1.0;   // 0 or 1; out of range until validated
    double camRunStarted_ = 0.0;  // 1 once the CAM run has been started
    double panelAngle_ = 0.0;     // position of the sun-tracking animation
    double camPosition_ = 0.0;    // position of the CAM animation, 0..1
    // Ground link.
    int transmitterState_ = 0;  // 0 off, 1 on, 2 sending
    // Attachments.
    ATTACHMENTHANDLE attachHandles_[kAttachPoints] = {};
    AttachPointDef attachPoints_[kAttachPoints] = {};
    // Engines.
    PROPELLANT_HANDLE propellant_ = nullptr;
    // Meshes.
    UINT bodyMesh_ = 0;
    UINT capsuleMesh_ = 0;
    UINT adaptorMesh_ = 0;
    UINT coverMesh_ = 0;
    UINT telescopeMesh_ = 0;
    UINT sightMesh_ = 0;
    // Animations.
    AnimSequenceTableN<kSequenceRows> sequences_;
    // Arm.
    ArmJoint armJoints_[kArmJoints] = {};
    int armMode_ = 0;
    int selectedJoint_ = 0;
    int armLineClear_ = 0;
    int attachMode_ = 0;
    int selectedAttachment_ = 0;
    int attachLineClear_ = 0;
    // The two animations outside the sequence table.
    UINT sunTrackAnim_ = 0;
    UINT camAnim_ = 0;
    // Flight display.
    oapi::Brush* progressBrush_ = nullptr;
};

#endif  // STARGAZER_STARGAZER_H
