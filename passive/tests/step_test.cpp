// step_test.cpp - what the passive vessels do on every simulation step: the
// spent stage holds its engine group at full level, a fairing half fires its
// thruster and deletes itself outside the altitude band from 100 m to
// 150000 m.
#include <string>
#include <vector>

#include "passive_fixture.h"

namespace passive_test {
namespace {

using PassiveStepTest = PassiveVesselTest;

struct AltitudeCase {
    double altitude_m;
    bool deleted;
};

// Both ends of the band belong to it; a millimetre beyond either end does not.
const AltitudeCase kAltitudeCases[] = {
    {99.999, true}, {100, false}, {5000, false}, {150000, false}, {150000.001, true}, {0, true},
};

TEST_F(PassiveStepTest, FairingHalfLeavesOnlyOutsideTheAltitudeBand)
{
    for (const char* half : {"ShroudA", "ShroudB"}) {
        for (const AltitudeCase& c : kAltitudeCases) {
            SCOPED_TRACE(::testing::Message() << half << " at " << c.altitude_m);
            OBJHANDLE h = Create("half", half);
            ASSERT_NE(h, nullptr);
            W().SetAltitude(h, c.altitude_m);
            W().Log().Clear();

            W().Step(0.1);

            // The level is set first, in the same step as the deletion.
            std::vector<std::string> expected = {"SetThrusterLevel(th0, 1)", "GetAltitude()"};
            if (c.deleted) {
                expected.push_back("GetHandle()");
                expected.push_back("oapiDeleteVessel(obj(\"half\"), null)");
            }
            ExpectCalls(CallsInside("half", "clbkPostStep"), expected);
            EXPECT_EQ(W().IsLiveVessel(h), !c.deleted);
            EXPECT_EQ(W().Record(h).thrusters.at(0).Level(), 1.0);

            if (!c.deleted) W().DestroyVessel(h);
            W().Log().Clear();
        }
    }
}

// A half that stays is stepped again and keeps firing; it leaves on the first
// step that finds it outside the band.
TEST_F(PassiveStepTest, FairingHalfFiresEveryStepUntilItLeaves)
{
    OBJHANDLE h = Create("half", "ShroudB");
    ASSERT_NE(h, nullptr);
    W().SetAltitude(h, 120000);
    for (int step = 0; step < 3; ++step) {
        W().Log().Clear();
        W().Step(0.1);
        ExpectCalls(CallsInside("half", "clbkPostStep"), {"SetThrusterLevel(th0, 1)", "GetAltitude()"});
        ASSERT_TRUE(W().IsLiveVessel(h));
    }
    W().SetAltitude(h, 150001);
    W().Log().Clear();
    W().Step(0.1);
    ASSERT_FALSE(W().IsLiveVessel(h));
    W().Log().Clear();
    W().Step(0.1);
    EXPECT_EQ(W().Log().Count("clbkPostStep"), 0u);
}

// The engine group is set to full level on every step, also once the tank is
// empty: the level never depends on the propellant left.
TEST_F(PassiveStepTest, DropstageHoldsItsGroupAtFullLevelWithAnEmptyTank)
{
    OBJHANDLE h = Create("stage", "Dropstage");
    ASSERT_NE(h, nullptr);
    vhost::VesselRecord& stage = W().Record(h);
    ASSERT_EQ(stage.groups.size(), 1u);
    ASSERT_EQ(stage.groups[0].members.size(), 1u);

    for (double fuel_kg : {1.0, 0.0}) {
        W().Calls().SetFuelMass(h, fuel_kg);
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(::testing::Message() << "fuel " << fuel_kg << ", step " << step);
            W().Log().Clear();
            W().Step(0.1);
            ExpectCalls(CallsInside("stage", "clbkPostStep"), {"SetThrusterGroupLevel(thg0, 1)"});
            EXPECT_EQ(stage.thrusters.at(0).Level(), 1.0);
            EXPECT_TRUE(W().IsLiveVessel(h));
        }
    }
    EXPECT_EQ(W().Record(h).propellants.at(0).mass_kg, 0.0);
}

}  // namespace
}  // namespace passive_test
