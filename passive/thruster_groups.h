// thruster_groups.h - creating a vessel's thruster groups from a table.
#ifndef THRUSTER_GROUPS_H
#define THRUSTER_GROUPS_H

#include "vessel_api.h"

namespace passive {

// One entry of a thruster group table: a list with room for the thrusters of
// one group and the number of handles in it.
struct ThrusterGroupEntry {
    THRUSTER_HANDLE* thrusters;
    int count;
};

// The group type of table index i: the host's type i up to the last
// predefined type (14), the user-defined type (64) from 15 on.
THGROUP_TYPE ThrusterGroupType(int index);

// Creates one group per table entry, index 0 to tableSize - 1 in increasing
// order, each with its entry's list and count and the type of its index;
// group i's handle is stored in groups[i] (room for tableSize handles).
void CreateThrusterGroups(const VESSEL& vessel, const ThrusterGroupEntry* table, int tableSize, THGROUP_HANDLE* groups);

}  // namespace passive

#endif  // THRUSTER_GROUPS_H
