// passive_body.cpp - the physical set-up and the mesh of a passive body.
#include "passive_body.h"

namespace passive {

// Both functions here run from a passive vessel's clbkSetClassCaps. Only size, empty mass,
// cross-sections and touchdown height vary by body; the rest are constants, so changing one, or
// the order, changes every caller and the call tables in class_caps_test.cpp.
void SetPassiveBody(const VESSEL& vessel, const BodyValues& body)
{
    const double h = body.touchdownHeight_m;
    vessel.SetSize(body.size_m);
    vessel.SetEmptyMass(body.emptyMass_kg);
    vessel.SetPMI(_V(1, 1, 1));
    vessel.SetCrossSections(body.crossSections_m2);
    vessel.SetRotDrag(_V(0, 0, 0));
    // A height of -1.06 gives (0, -1.06, 1), (-1, -1.06, -1) and (1, -1.06, -1).
    vessel.SetTouchdownPoints(_V(0, h, 1), _V(-1, h, -1), _V(1, h, -1));
    vessel.SetSurfaceFrictionCoeff(0.07, 0.3);
    vessel.SetCW(0.09, 0.09, 2, 1.4);
    vessel.EnableTransponder(true);
    vessel.InitNavRadios(4);
    vessel.SetCameraOffset(_V(0, 0, 0));
    vessel.SetVisibilityLimit(0, 0.002);
    vessel.SetAlbedoRGB(_V(1, 1, 1));
    vessel.SetGravityGradientDamping(0);
    vessel.SetWingAspect(0);
    vessel.SetWingEffectiveness(0);
    vessel.SetMaxWheelbrakeForce(200000);
    vessel.SetBankMomentScale(0);
    vessel.SetPitchMomentScale(0);
}

MeshSlot AddExternalMesh(const VESSEL& vessel, const char* meshName)
{
    MeshSlot slot{};
    slot.mesh = oapiLoadMeshGlobal(meshName);
    // The visibility call needs this index, so the mesh is added first.
    slot.index = vessel.AddMesh(slot.mesh, nullptr);
    vessel.SetMeshVisibilityMode(slot.index, MESHVIS_EXTERNAL);
    return slot;
}

}  // namespace passive
