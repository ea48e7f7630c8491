// passive_body.h - what the passive vessels have in common: the physical
// set-up of a small unpowered body, its one mesh seen from outside, and a
// scenario state that is the host's default state alone.
#ifndef PASSIVE_BODY_H
#define PASSIVE_BODY_H

#include "vessel_api.h"

namespace passive {

// The values in which the passive bodies' physical set-ups differ; the rest
// of the set-up is the same for all of them.
struct BodyValues {
    double size_m;
    double emptyMass_kg;
    VECTOR3 crossSections_m2;
    double touchdownHeight_m;  // y of all three touchdown points
};

// The physical set-up of a passive body: nineteen host calls in a fixed
// order, from SetSize to SetPitchMomentScale.
void SetPassiveBody(const VESSEL& vessel, const BodyValues& body);

// A mesh the vessel has added, and the index AddMesh gave it.
struct MeshSlot {
    MESHHANDLE mesh;
    UINT index;
};

// Loads meshName, adds it without offset and shows it in external views.
MeshSlot AddExternalMesh(const VESSEL& vessel, const char* meshName);

// Hands every line of the vessel's scenario block, unread, to the host's own
// parser with the status record, until the host reports the end of the block.
void LoadDefaultState(const VESSEL& vessel, FILEHANDLE scn, void* status);

}  // namespace passive

#endif  // PASSIVE_BODY_H
