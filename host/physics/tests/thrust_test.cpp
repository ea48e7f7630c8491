// Thrusters: force and torque from offset thrusters, flow at thrust / Isp,
// and tanks that feed only what they hold.
#include <gtest/gtest.h>

#include "physics/thrust.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::VecNear;

class ThrustTest : public ::testing::Test {
protected:
    static ThrusterParameters Thruster(const Vec3& pos_m, const Vec3& dir, double max_n, double isp_m_s)
    {
        ThrusterParameters s;
        s.pos_vessel_m = pos_m;
        s.dir_vessel = dir;
        s.maxThrust_n = max_n;
        s.isp_m_s = isp_m_s;
        return s;
    }
};

TEST_F(ThrustTest, ForceTorqueAndFlowOfOffsetThrusters)
{
    // Torques worked by hand as pos x F.
    const struct {
        const char* what;
        ThrusterParameters thruster;
        double level;
        Vec3 force_n, torque_nm;
        double flow_kg_s;
    } cases[] = {
        {"main engine on the axis", Thruster({0, 0, -2}, {0, 0, 1}, 1000, 2000), 1, {0, 0, 1000}, {0, 0, 0}, 0.5},
        {"offset in x, half level", Thruster({1, 0, -2}, {0, 0, 1}, 1000, 2000), 0.5, {0, 0, 500}, {0, -500, 0}, 0.25},
        {"lateral, offset in y", Thruster({0, 2, 0}, {1, 0, 0}, 100, 1000), 1, {100, 0, 0}, {0, 0, -200}, 0.1},
        {"pushing down at +z", Thruster({0, 0, 3}, {0, -1, 0}, 40, 400), 0.25, {0, -10, 0}, {30, 0, 0}, 0.025},
        {"level above 1 is full", Thruster({1, 0, 0}, {0, 0, 1}, 100, 100), 1.5, {0, 0, 100}, {0, -100, 0}, 1},
        {"negative level is off", Thruster({1, 0, 0}, {0, 0, 1}, 100, 100), -0.5, {0, 0, 0}, {0, 0, 0}, 0},
        {"no specific impulse, no thrust", Thruster({1, 0, 0}, {0, 0, 1}, 100, 0), 1, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        const ThrusterOutput out = ThrusterDemand(c.thruster, c.level);
        EXPECT_TRUE(VecNear(out.force_vessel_n, c.force_n, 1e-12)) << c.what;
        EXPECT_TRUE(VecNear(out.torque_vessel_nm, c.torque_nm, 1e-12)) << c.what;
        EXPECT_NEAR(out.flow_kg_s, c.flow_kg_s, 1e-15) << c.what;
    }
}

TEST_F(ThrustTest, TankFeedsOnlyWhatItHolds)
{
    const struct {
        const char* what;
        double tank_kg, flow_kg_s, dt_s;
        double fraction, left_kg;
    } cases[] = {
        {"ample propellant", 10, 0.25, 2, 1, 9.5},
        {"exactly enough", 0.5, 0.25, 2, 1, 0},
        // A fairing half's 15 N at 1.5 m/s: 10 kg/s from a 1 kg tank.
        {"runs dry within the step", 1, 10, 1, 0.1, 0},
        {"empty tank", 0, 10, 1, 0, 0},
        {"no flow", 1, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SupplyFraction(c.tank_kg, c.flow_kg_s, c.dt_s), c.fraction, 1e-15) << c.what;
        EXPECT_NEAR(DrainTank(c.tank_kg, c.flow_kg_s, c.dt_s), c.left_kg, 1e-15) << c.what;
    }
}

TEST_F(ThrustTest, DryTankScalesTheOutputAndEndsAtZero)
{
    // 15 N at Isp 1.5 m/s from 1 kg over 1 s: the tank lasts 0.1 s, so the
    // step carries a tenth of the impulse.
    const ThrusterParameters thruster = Thruster({0, 0, 2.5}, {0, 1, 0}, 15, 1.5);
    const ThrusterOutput demand = ThrusterDemand(thruster, 1);
    double tank_kg = 1;
    const double f = SupplyFraction(tank_kg, demand.flow_kg_s, 1);
    const ThrusterOutput fed = ScaleBySupply(demand, f);
    tank_kg = DrainTank(tank_kg, fed.flow_kg_s, 1);
    EXPECT_TRUE(VecNear(fed.force_vessel_n, Vec3{0, 1.5, 0}, 1e-12));
    EXPECT_TRUE(VecNear(fed.torque_vessel_nm, Vec3{-3.75, 0, 0}, 1e-12));
    EXPECT_EQ(tank_kg, 0.0);
    // The next step finds it empty.
    EXPECT_EQ(SupplyFraction(tank_kg, demand.flow_kg_s, 1), 0.0);
    EXPECT_EQ(DrainTank(tank_kg, demand.flow_kg_s, 1), 0.0);
}

}  // namespace
}  // namespace vhost::phys
