// arm.cpp - the robotic arm and the attachment points.
#include <cstdio>

#include "stargazer.h"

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

// The arm and attachment lines of the debug line; nothing is shown yet.
void Stargazer::ShowArmAndAttachLines() {}
