// class_caps.cpp - the ground station's configuration: physical parameters,
// mesh, tank, thrusters and groups, animations and the attachment point.
#include "outpost.h"

void Outpost::clbkSetClassCaps(FILEHANDLE /*cfg*/)
{
    // Physical parameters
    SetSize(90);
    SetEmptyMass(300000);
    SetPMI(_V(80, 90, 17));
    SetCrossSections(_V(600, 600, 600));
    SetRotDrag(_V(0.1, 0.1, 0.1));
    SetTouchdownPoints(_V(0, 0, 0), _V(30, -10, 0), _V(-30, -10, 0));
    SetSurfaceFrictionCoeff(0.3, 0.4);
    SetCW(3, 3, 0.5, 4);
    SetReentryTexture(nullptr, 6e7, 1, 1);
    EnableTransponder(true);
    InitNavRadios(4);
    SetCameraOffset(_V(-28.525, -9.644, 12.298));
    SetVisibilityLimit(0, 0.002);
    SetAlbedoRGB(_V(1, 1, 1));
    SetGravityGradientDamping(0);
    SetWingAspect(0);
    SetWingEffectiveness(0);
    SetMaxWheelbrakeForce(200000);
    SetPitchMomentScale(0);
    SetBankMomentScale(0);

    // The one mesh, seen from outside and from the cockpit.
    mesh_ = oapiLoadMeshGlobal("Outpost\\Outpost");
    meshIndex_ = AddMesh(mesh_, nullptr);
    SetMeshVisibilityMode(meshIndex_, MESHVIS_ALWAYS);

    propellant_ = CreatePropellantResource(10000, -1, 1);

    // The drive pushes along +x from the origin; the turning thrusters sit in
    // pairs at x = +30 and x = -30, pushing up and down.
    thrusters_[0] = CreateThruster(_V(0, 0, 0), _V(1, 0, 0), 4e7, propellant_, 1e9, 0, 101400);
    thrusters_[1] = CreateThruster(_V(30, 0, 0), _V(0, 1, 0), 1e6, propellant_, 1e10, 0, 101400);
    thrusters_[2] = CreateThruster(_V(30, 0, 0), _V(0, -1, 0), 1e6, propellant_, 1e10, 0, 101400);
    thrusters_[3] = CreateThruster(_V(-30, 0, 0), _V(0, 1, 0), 1e6, propellant_, 1e10, 0, 101400);
    thrusters_[4] = CreateThruster(_V(-30, 0, 0), _V(0, -1, 0), 1e6, propellant_, 1e10, 0, 101400);

    // Each turning group pairs opposite pushes at opposite ends, so it turns
    // the vehicle about z without moving it. The group handles are not kept:
    // the drive's level is read back by its group type.
    groupList_[0] = thrusters_[0];
    CreateThrusterGroup(groupList_, 1, THGROUP_MAIN);
    groupList_[0] = thrusters_[2];
    groupList_[1] = thrusters_[3];
    CreateThrusterGroup(groupList_, 2, THGROUP_ATT_YAWLEFT);
    groupList_[0] = thrusters_[1];
    groupList_[1] = thrusters_[4];
    CreateThrusterGroup(groupList_, 2, THGROUP_ATT_YAWRIGHT);

    DefineAnimations();

    // Other vessels attach to this point as children of the station.
    pad_ = CreateAttachment(false, _V(30.636, -0.109, 6.5996), _V(0, 0, 1), _V(-1, 0, 0), "pad", false);
}
