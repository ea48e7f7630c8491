// thruster_groups_test.cpp - the thruster group table: the group type of each
// table index, and the groups created from tables of any size.
#include <string>
#include <vector>

#include "passive_fixture.h"
#include "thruster_groups.h"

namespace passive_test {
namespace {

struct GroupTypeCase {
    int index;
    THGROUP_TYPE type;
};

// Up to the last predefined type the index is the type; from 15 on every
// group is user-defined.
const GroupTypeCase kGroupTypeCases[] = {
    {0, THGROUP_MAIN},  {1, THGROUP_RETRO}, {13, THGROUP_ATT_FORWARD}, {14, THGROUP_ATT_BACK},
    {15, THGROUP_USER}, {16, THGROUP_USER}, {40, THGROUP_USER},
};

TEST(PassiveThrusterGroupType, IsTheIndexUpTo14AndUserDefinedFrom15)
{
    for (const GroupTypeCase& c : kGroupTypeCases)
        EXPECT_EQ(passive::ThrusterGroupType(c.index), c.type) << "index " << c.index;
}

// A vessel whose class set-up builds a group table of a size the test picks:
// entry i holds thruster i once, and entry 1 (when present) holds thruster 0
// a second time, so that every list is read with its own count.
class GroupTableVessel : public VESSEL3 {
public:
    static int tableSize;

    GroupTableVessel(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

    void clbkSetClassCaps(FILEHANDLE /*cfg*/) override
    {
        thrusters.resize(static_cast<std::size_t>(tableSize));
        lists.resize(static_cast<std::size_t>(tableSize), std::vector<THRUSTER_HANDLE>(2));
        table.resize(static_cast<std::size_t>(tableSize));
        groups.resize(static_cast<std::size_t>(tableSize));
        for (int i = 0; i < tableSize; ++i) {
            const auto u = static_cast<std::size_t>(i);
            thrusters[u] = CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 1);
            table[u] = {lists[u].data(), 0};
            table[u].thrusters[table[u].count++] = thrusters[u];
        }
        if (tableSize > 1) table[1].thrusters[table[1].count++] = thrusters[0];
        passive::CreateThrusterGroups(*this, table.data(), tableSize, groups.data());
    }

    std::vector<THRUSTER_HANDLE> thrusters;
    std::vector<std::vector<THRUSTER_HANDLE>> lists;
    std::vector<passive::ThrusterGroupEntry> table;
    std::vector<THGROUP_HANDLE> groups;
};

int GroupTableVessel::tableSize = 0;

VESSEL* CreateGroupTableVessel(OBJHANDLE hVessel, int flightmodel)
{
    return new GroupTableVessel(hVessel, flightmodel);
}

void DestroyGroupTableVessel(VESSEL* vessel) { delete static_cast<GroupTableVessel*>(vessel); }

using PassiveThrusterGroupTableTest = PassiveVesselTest;

// One group per entry, in index order, each with its entry's list, count and
// the type of its index; group i's handle lands in slot i.
TEST_F(PassiveThrusterGroupTableTest, CreatesOneGroupPerEntryInIndexOrder)
{
    W().RegisterClass("GroupTable", CreateGroupTableVessel, DestroyGroupTableVessel);
    for (int size : {0, 1, 15, 16, 17}) {
        SCOPED_TRACE("table size " + std::to_string(size));
        GroupTableVessel::tableSize = size;
        OBJHANDLE h = W().CreateVessel("table", "GroupTable");
        ASSERT_NE(h, nullptr) << W().LastError();

        std::vector<std::string> expected;
        for (int i = 0; i < size; ++i)
            expected.push_back("CreateThruster((0, 0, 0), (0, 0, 1), 1, null, 0, 0, 101400)");
        for (int i = 0; i < size; ++i) {
            const std::string members = i == 1 ? "[th1, th0], 2" : "[th" + std::to_string(i) + "], 1";
            expected.push_back("CreateThrusterGroup(" + members + ", " + std::to_string(i <= 14 ? i : 64) + ")");
        }
        ExpectCalls(CallsInside("table", "clbkSetClassCaps"), expected);

        auto* vessel = static_cast<GroupTableVessel*>(W().Instance(h));
        ASSERT_NE(vessel, nullptr);
        vhost::VesselRecord& record = W().Record(h);
        ASSERT_EQ(record.groups.size(), static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < record.groups.size(); ++i)
            EXPECT_EQ(W().Objects().Group(record, vessel->groups[i]), &record.groups[i]) << "slot " << i;

        W().DestroyVessel(h);
        W().Log().Clear();
    }
}

}  // namespace
}  // namespace passive_test
