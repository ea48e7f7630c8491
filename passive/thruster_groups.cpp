// thruster_groups.cpp - thruster groups from a table, typed by table index.
#include "thruster_groups.h"

namespace passive {

THGROUP_TYPE ThrusterGroupType(int index)
{
    if (index <= THGROUP_ATT_BACK) return static_cast<THGROUP_TYPE>(index);
    return THGROUP_USER;
}

void CreateThrusterGroups(const VESSEL& vessel, const ThrusterGroupEntry* table, int tableSize, THGROUP_HANDLE* groups)
{
    for (int i = 0; i < tableSize; ++i)
        groups[i] = vessel.CreateThrusterGroup(table[i].thrusters, table[i].count, ThrusterGroupType(i));
}

}  // namespace passive
