// outpost.h - the ground station vehicle.
//
// A large wheeled vehicle that stands on a planet's surface. It carries a
// continuously turning assembly (row 0 of its sequence table, key K) and a
// deploy sequence (row 1, key G), holds its wheel brakes unless its drive runs
// at full level, and shows on its head-up display the transfer progress the
// telescope spacecraft sends it as message 18.
//
// The callbacks are split by job: class_caps.cpp (configuration),
// animations.cpp (the sequence table), scenario.cpp (load and save),
// keys.cpp, step.cpp (per-step update), reception.cpp (messages) and hud.cpp.
#ifndef OUTPOST_OUTPOST_H
#define OUTPOST_OUTPOST_H

#include "anim_sequence.h"
#include "vessel_api.h"

class Outpost : public VESSEL3 {
public:
    // The number of rows of the sequence table: the turning assembly and the
    // deploy sequence.
    static constexpr int kSequenceRows = 2;
    // The message the telescope spacecraft sends on every step of a transfer,
    // carrying the whole percentage sent so far.
    static constexpr int kTransferProgressMsg = 18;

    Outpost(OBJHANDLE hVessel, int flightmodel);
    ~Outpost() override;

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
    void clbkSaveState(FILEHANDLE scn) override;
    int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;
    int clbkGeneric(int msgid, int prm, void* context) override;
    bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;

    // Fills the two rows of the sequence table and builds their host
    // animations. Needs the mesh to have been added.
    void DefineAnimations();

private:
    THRUSTER_HANDLE thrusters_[5] = {};  // drive, then the four turning thrusters
    THRUSTER_HANDLE groupList_[2] = {};  // scratch list for CreateThrusterGroup
    PROPELLANT_HANDLE propellant_ = nullptr;
    MESHHANDLE mesh_ = nullptr;
    UINT meshIndex_ = 0;
    AnimSequenceTableN<kSequenceRows> sequences_;
    ATTACHMENTHANDLE pad_ = nullptr;  // the parent point "pad"
    double receivedValue_ = 0.0;      // last progress plus one; 0: nothing yet
};

#endif  // OUTPOST_OUTPOST_H
