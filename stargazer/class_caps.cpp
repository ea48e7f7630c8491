// class_caps.cpp - the spacecraft's one-time configuration: physical
// parameters, attachment points and arm joint, tank, thrusters, exhaust
// flames, thruster groups, meshes, animations, state validation and the
// display brush, all from constants.
#include <cstdio>

#include "stargazer.h"

namespace {

const double kTankCapacity_kg = 121.7;
const double kIspRef = 0.0;
const double kPressureRef_Pa = 101400.0;

struct ThrusterDef {
    VECTOR3 pos;
    VECTOR3 dir;
    double maxThrust_N;
    double isp_ms;
};

// Creation order is part of the interface: 0 main engine, 1..16 attitude
// (four clusters of four nozzles on +y, +x, -y, -x), 17..20 translation.
const ThrusterDef kThrusters[] = {
    {{0, 0, 0}, {0, 0, 1}, kMainEngineThrust_N, kMainEngineIsp_m_s},
    {{0.1, 0.337, -0.02}, {-1, 0, 0}, 18, 36000},
    {{0, 0.337, 0.08}, {0, 0, -1}, 18, 36000},
    {{-0.1, 0.337, -0.02}, {1, 0, 0}, 18, 36000},
    {{0, 0.337, -0.12}, {0, 0, 1}, 18, 36000},
    {{0.337, -0.1, -0.02}, {0, 1, 0}, 18, 36000},
    {{0.337, 0, 0.08}, {0, 0, -1}, 18, 36000},
    {{0.337, 0.1, -0.02}, {0, -1, 0}, 18, 36000},
    {{0.337, 0, -0.12}, {0, 0, 1}, 18, 36000},
    {{-0.1, -0.337, -0.02}, {1, 0, 0}, 18, 36000},
    {{0, -0.337, 0.08}, {0, 0, -1}, 18, 36000},
    {{0.1, -0.337, -0.02}, {-1, 0, 0}, 18, 36000},
    {{0, -0.337, -0.12}, {0, 0, 1}, 18, 36000},
    {{-0.337, 0.1, -0.02}, {0, -1, 0}, 18, 36000},
    {{-0.337, 0, -0.12}, {0, 0, 1}, 18, 36000},
    {{-0.337, -0.1, -0.02}, {0, 1, 0}, 18, 36000},
    {{-0.337, 0, 0.08}, {0, 0, -1}, 18, 36000},
    {{0, 0, 0}, {1, 0, 0}, 360, 36000},
    {{0, 0, 0}, {-1, 0, 0}, 360, 36000},
    {{0, 0, 0}, {0, 1, 0}, 360, 36000},
    {{0, 0, 0}, {0, -1, 0}, 360, 36000},
};
const int kThrusterCount = sizeof kThrusters / sizeof kThrusters[0];
const int kAttitudeFirst = 1;
const int kAttitudeLast = 16;

const double kRcsFlameLength_m = 0.3;
const double kRcsFlameWidth_m = 0.02;

struct FlameDef {
    int thruster;
    VECTOR3 pos;
    VECTOR3 dir;
};

// The translation thrusters act at the centre of mass; their flames are drawn
// at attitude nozzles.
const FlameDef kTranslationFlames[] = {
    {17, {-0.1, 0.337, -0.02}, {-1, 0, 0}}, {17, {-0.1, -0.337, -0.02}, {-1, 0, 0}},
    {18, {0.1, 0.337, -0.02}, {1, 0, 0}},   {18, {0.1, -0.337, -0.02}, {1, 0, 0}},
    {19, {0.337, -0.1, -0.02}, {0, -1, 0}}, {19, {-0.337, -0.1, -0.02}, {0, -1, 0}},
    {20, {0.337, 0.1, -0.02}, {0, 1, 0}},   {20, {-0.337, 0.1, -0.02}, {0, 1, 0}},
};

struct GroupDef {
    THGROUP_TYPE type;
    int count;
    int thrusters[4];
};

// Created after the main engine's flame.  The side-translation groups list
// their one thruster twice.
const GroupDef kAttitudeGroups[] = {
    {THGROUP_ATT_BANKLEFT, 4, {1, 5, 9, 13}}, {THGROUP_ATT_BANKRIGHT, 4, {3, 7, 11, 15}},
    {THGROUP_ATT_PITCHDOWN, 2, {4, 10}},      {THGROUP_ATT_PITCHUP, 2, {2, 12}},
    {THGROUP_ATT_YAWLEFT, 2, {8, 16}},        {THGROUP_ATT_YAWRIGHT, 2, {6, 14}},
    {THGROUP_ATT_LEFT, 2, {18, 18}},          {THGROUP_ATT_RIGHT, 2, {17, 17}},
    {THGROUP_ATT_DOWN, 2, {20, 20}},          {THGROUP_ATT_UP, 2, {19, 19}},
    {THGROUP_ATT_BACK, 4, {2, 6, 10, 16}},    {THGROUP_ATT_FORWARD, 4, {4, 8, 12, 14}},
};

// The reverse of a direction, written without negative zeros.
VECTOR3 Reversed(const VECTOR3& v) { return _V(0.0 - v.x, 0.0 - v.y, 0.0 - v.z); }

}  // namespace

void Stargazer::clbkSetClassCaps(FILEHANDLE)
{
    SetSize(2);
    SetClipRadius(2);
    SetEmptyMass(19);
    SetPMI(_V(1, 1, 1));
    SetCrossSections(_V(2.17, 2.17, 0.32));
    SetRotDrag(_V(0, 0, 0));
    SetTouchdownPoints(_V(0, 0, 1), _V(-1, 0, -1), _V(1, 0, -1));
    SetSurfaceFrictionCoeff(0.07, 0.3);
    SetCW(0.09, 0.09, 2, 1.4);
    EnableTransponder(true);
    InitNavRadios(4);
    SetCameraOffset(_V(0, 0, 1.096));
    SetVisibilityLimit(0, 0.0002);
    SetAlbedoRGB(_V(1, 1, 1));
    SetGravityGradientDamping(0);
    SetWingAspect(0);
    SetWingEffectiveness(0);
    SetMaxWheelbrakeForce(200000);
    SetBankMomentScale(0);
    SetPitchMomentScale(0);

    // Attachment points: "CAPSULA" takes a grappled child at the capsule,
    // "XS" attaches the spacecraft to a parent.
    attachMode_ = 0;
    selectedAttachment_ = 0;
    attachLineClear_ = 0;
    DefineAttachPoint(0, "CAPSULA", "", false, false, 10.0, _V(0, 0, 0.896), _V(0, 0, 1), _V(0, 1, 0));
    DefineAttachPoint(1, "", "XS", false, true, 0.0, _V(3.492, 0.641, 73.48), _V(0, 1, 0), _V(-1, 0, 0));
    for (int i = 0; i < kAttachPoints; ++i) {
        const AttachPointDef& ap = attachPoints_[i];
        attachHandles_[i] = CreateAttachment(ap.toParent, ap.pos, ap.dir, ap.rot, ap.id, ap.loose);
    }

    armMode_ = 0;
    selectedJoint_ = 0;
    armLineClear_ = 0;
    ArmJoint& shoulder = armJoints_[0];
    std::snprintf(shoulder.name, sizeof shoulder.name, "%s", "shoulder");
    shoulder.sequenceRow = 3;
    shoulder.minimum = 0.0;
    shoulder.maximum = 90.0;

    propellant_ = CreatePropellantResource(kTankCapacity_kg, -1.0, 1.0);

    THRUSTER_HANDLE th[kThrusterCount];
    for (int i = 0; i < kThrusterCount; ++i) {
        const ThrusterDef& t = kThrusters[i];
        th[i] = CreateThruster(t.pos, t.dir, t.maxThrust_N, propellant_, t.isp_ms, kIspRef, kPressureRef_Pa);
    }

    // Attitude flames at their own nozzles, pointing against the thrust.
    for (int i = kAttitudeFirst; i <= kAttitudeLast; ++i)
        AddExhaust(th[i], kRcsFlameLength_m, kRcsFlameWidth_m, kThrusters[i].pos, Reversed(kThrusters[i].dir));
    for (const FlameDef& f : kTranslationFlames)
        AddExhaust(th[f.thruster], kRcsFlameLength_m, kRcsFlameWidth_m, f.pos, f.dir);

    CreateThrusterGroup(&th[0], 1, THGROUP_MAIN);
    AddExhaust(th[0], 2, 0.25, _V(0, 0, -1.3), _V(0, 0, -1));
    for (const GroupDef& g : kAttitudeGroups) {
        THRUSTER_HANDLE members[4];
        for (int j = 0; j < g.count; ++j) members[j] = th[g.thrusters[j]];
        CreateThrusterGroup(members, g.count, g.type);
    }

    bodyMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\orbiter"));
    SetMeshVisibilityMode(bodyMesh_, MESHVIS_EXTERNAL);
    VECTOR3 ofs = _V(0, 0, 0.896);
    capsuleMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\capsule2wchute"), &ofs);
    ofs = _V(0, 0, 1.7319);
    adaptorMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\adaptor"), &ofs);
    ofs = _V(0, 0, 2.1552);
    coverMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\baylid"), &ofs);
    ofs = _V(0, 0, 2.1961);
    telescopeMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\tscope"), &ofs);
    ofs = _V(0, 0, 2.234);
    sightMesh_ = AddMesh(oapiLoadMeshGlobal("RZ7\\mirino"), &ofs);
    SetMeshVisibilityMode(sightMesh_, MESHVIS_NEVER);  // shown only in the telescope view

    DefineAnimations();
    ValidateState();  // a new instance is always a fresh launch here
    progressBrush_ = oapiCreateBrush(0x00FF00);
}
