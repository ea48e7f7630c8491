// stages.cpp - configuration stages: the parts already shed at load, the
// jettison of the telescope cover as a vessel of its own, and the deletion of
// that vessel once it has drifted away.
#include "stargazer.h"

namespace {

const VECTOR3 kCoverOffset = {0, 0, 2.1552};   // vessel frame, metres
const VECTOR3 kCoverSeparation = {0, 0, 1.3};  // vessel frame, m/s
const char* const kCoverName = "baylid";       // vessel and class name
const double kCoverCleanupDistance_m = 3000.0;
const UINT kCoverMeshNumber = 3;

}  // namespace

void Stargazer::ApplyConfigurationStage()
{
    // Each stage sheds the parts of the one before and one more.
    const UINT shed[] = {coverMesh_, telescopeMesh_, adaptorMesh_, capsuleMesh_};
    const double emptyMass_kg[] = {18.0, 16.0, 15.0, 13.0};
    if (configStage_ < 1 || configStage_ > 4) return;
    for (int i = 0; i < configStage_; ++i) DelMesh(shed[i], false);
    SetEmptyMass(emptyMass_kg[configStage_ - 1]);
}

void Stargazer::JettisonCover()
{
    DelMesh(kCoverMeshNumber, false);
    SetEmptyMass(18.0);

    VESSELSTATUS2 vs = {};
    vs.version = 2;
    GetStatusEx(&vs);
    Local2Rel(kCoverOffset, vs.rpos);
    VECTOR3 dv_glob = {0, 0, 0};
    GlobalRot(kCoverSeparation, dv_glob);
    vs.rvel += dv_glob;
    oapiCreateVesselEx(kCoverName, kCoverName, &vs);

    configStage_ = 1;
}

void Stargazer::DeleteDistantCover()
{
    OBJHANDLE cover = oapiGetObjectByName(kCoverName);
    if (cover == nullptr) return;
    VECTOR3 r_rel_m = {0, 0, 0};
    GetRelativePos(cover, r_rel_m);
    if (length(r_rel_m) > kCoverCleanupDistance_m) oapiDeleteVessel(cover, nullptr);
}
