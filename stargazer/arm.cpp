// arm.cpp - the robotic arm and the attachment points: the joint drive of
// the direct keys, the grapple at "CAPSULA" and the arm and attachment lines
// of the simulator's debug line.
#include <cstdarg>
#include <cstdio>

#include "key_codes.h"
#include "stargazer.h"

namespace {

// Farther than any distance between two vessels.
const double kNoCandidate_m = 1e50;

// Writes the whole debug line in the given format, cut to the line's
// buffer when the text is longer (the names alone may fill it).
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void WriteDebugLine(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, format, args);
    va_end(args);
}

}  // namespace

void Stargazer::DefineAttachPoint(int index, const char* name, const char* id, bool loose, bool toParent,
                                  double grappleRange_m, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot)
{
    if (index < 0 || index >= kAttachPoints) return;
    AttachPointDef& ap = attachPoints_[index];
    ap.toParent = toParent;
    ap.loose = loose;
    ap.grappleRange_m = grappleRange_m;
    ap.pos = pos;
    ap.dir = dir;
    ap.rot = rot;
    std::snprintf(ap.name, sizeof ap.name, "%s", name);
    std::snprintf(ap.id, sizeof ap.id, "%s", id);
}

// Every frame with the input focus: each joint stops unless its key is held
// (with Shift, in arm mode): keypad 2 drives the selected joint towards
// position 1, keypad 8 towards 0 (8 wins when both are held).  A key used
// here is consumed, so that the simulator does not act on it too.
void Stargazer::DriveArmJoints(char* kstate)
{
    for (const ArmJoint& joint : armJoints_) sequences_.Row(joint.sequenceRow).state = 0;
    if (armMode_ == 0 || !keys::ShiftHeld(kstate)) return;
    if (selectedJoint_ < 0 || selectedJoint_ >= kArmJoints) return;
    AnimSequence& row = sequences_.Row(armJoints_[selectedJoint_].sequenceRow);
    if (keys::Held(kstate, keys::NUMPAD2)) {
        row.state = 1;
        kstate[keys::NUMPAD2] = 0;
    }
    if (keys::Held(kstate, keys::NUMPAD8)) {
        row.state = -1;
        kstate[keys::NUMPAD8] = 0;
    }
}

// Releases what is attached at point i, or else attaches the nearest free
// to-parent point of another vessel that lies within the point's grapple
// range.  Only vessels whose centre is closer to the point than the two
// vessels' sizes together are looked at; at equal distances the first
// candidate found (lower vessel index, then lower point index) is taken.
void Stargazer::GrappleOrRelease(int i)
{
    if (i < 0 || i >= kAttachPoints) return;
    const ATTACHMENTHANDLE own = attachHandles_[i];
    if (GetAttachmentStatus(own) != nullptr) {
        DetachChild(own, 0.0);  // no separation velocity
        return;
    }
    const AttachPointDef& def = attachPoints_[i];
    VECTOR3 p_glob = {0, 0, 0};
    Local2Global(def.pos, p_glob);

    const OBJHANDLE self = GetHandle();
    const double ownSize_m = oapiGetSize(self);
    double best_m = kNoCandidate_m;
    OBJHANDLE bestVessel = nullptr;
    ATTACHMENTHANDLE bestPoint = nullptr;
    const DWORD count = oapiGetVesselCount();
    for (DWORD n = 0; n < count; ++n) {
        const OBJHANDLE v = oapiGetVesselByIndex(static_cast<int>(n));
        if (v == self) continue;
        VECTOR3 q_glob = {0, 0, 0};
        oapiGetGlobalPos(v, &q_glob);
        if (!(oapiGetSize(v) + ownSize_m > length(q_glob - p_glob))) continue;
        const VESSEL* w = oapiGetVesselInterface(v);
        if (w == nullptr) continue;
        const DWORD points = w->AttachmentCount(true);
        for (DWORD j = 0; j < points; ++j) {
            const ATTACHMENTHANDLE h = w->GetAttachmentHandle(true, j);
            if (w->GetAttachmentStatus(h) != nullptr) continue;
            VECTOR3 pos = {0, 0, 0}, dir = {0, 0, 0}, rot = {0, 0, 0};
            w->GetAttachmentParams(h, pos, dir, rot);
            VECTOR3 r_glob = {0, 0, 0};
            w->Local2Global(pos, r_glob);
            const double d_m = length(r_glob - p_glob);
            if (def.grappleRange_m > d_m && d_m < best_m) {
                best_m = d_m;
                bestVessel = v;
                bestPoint = h;
            }
        }
    }
    if (bestPoint != nullptr) AttachChild(bestVessel, own, bestPoint);
}

// Every step, each writing the whole debug line, so that a later line
// replaces an earlier one: the arm line, its one-time blank, the attachment
// line, its one-time blank.  A mode switched on is blanked in its first step
// and shown from the next; switched off, it is blanked once and no longer
// written.  The names may be longer than the line: it is cut to fit.
void Stargazer::ShowArmAndAttachLines()
{
    if (armMode_ != 0 && selectedJoint_ >= 0 && selectedJoint_ < kArmJoints) {
        const ArmJoint& joint = armJoints_[selectedJoint_];
        const double value =
            joint.minimum + (joint.maximum - joint.minimum) * sequences_.Row(joint.sequenceRow).position;
        WriteDebugLine("Robotic Arm: %s (%.3f)", joint.name, value);
    }
    if (armLineClear_ != 0) {
        oapiDebugString()[0] = '\0';
        armLineClear_ = 0;
    }
    if (attachMode_ != 0 && selectedAttachment_ >= 0 && selectedAttachment_ < kAttachPoints) {
        const AttachPointDef& ap = attachPoints_[selectedAttachment_];
        WriteDebugLine("Attach:%s:%s", ap.name, ap.name);
    }
    if (attachLineClear_ != 0) {
        oapiDebugString()[0] = '\0';
        attachLineClear_ = 0;
    }
}
