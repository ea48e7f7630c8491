// Attitude propagation and orientation angles: free spin about a principal
// axis, spin-up under a constant torque, conservation of angular momentum and
// energy while tumbling, and the angle convention and its round trip.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/rigid_body.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::MatNear;
using testing::VecNear;

class RigidBodyTest : public ::testing::Test {
protected:
    void Run(const Vec3& torque_body_nm, double dt_s, int steps)
    {
        for (int k = 0; k < steps; ++k) StepAttitude(pmi_m2_, mass_kg_, torque_body_nm, dt_s, state_);
    }
    Vec3 AngularMomentum_global() const
    {
        const Vec3 i = InertiaFromPmi_kg_m2(pmi_m2_, mass_kg_);
        const Vec3& w = state_.angvel_body_rad_s;
        return state_.rot_body_to_global * Vec3{i.x * w.x, i.y * w.y, i.z * w.z};
    }
    double KineticEnergy_j() const
    {
        const Vec3 i = InertiaFromPmi_kg_m2(pmi_m2_, mass_kg_);
        const Vec3& w = state_.angvel_body_rad_s;
        return 0.5 * (i.x * w.x * w.x + i.y * w.y * w.y + i.z * w.z * w.z);
    }

    Vec3 pmi_m2_{3, 5, 2};  // per unit mass
    double mass_kg_ = 100;
    AttitudeState state_;
};

TEST_F(RigidBodyTest, FreeSpinAboutAPrincipalAxisTurnsAtAConstantRate)
{
    const Mat3 start = MatrixFromEulerAngles(Vec3{0.3, -0.7, 2.0});
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    for (const Vec3& axis : axes) {
        state_ = AttitudeState{start, axis * 0.2};
        Run(Vec3{}, 0.1, 500);
        // After 50 s: turned by 10 rad about the body axis (the method's phase
        // error is (w dt)^5 / 120 per step, 1.3e-8 in all).
        EXPECT_TRUE(MatNear(state_.rot_body_to_global, start * RotAxis(axis, 10.0), 1e-7));
        EXPECT_TRUE(VecNear(state_.angvel_body_rad_s, axis * 0.2, 1e-12));
    }
}

TEST_F(RigidBodyTest, ConstantTorqueSpinsUpWithTheMassTimesMoments)
{
    // I_z = 100 kg x 2 m^2 = 200 kg m^2; 10 N m gives 0.05 rad/s^2: after
    // 10 s, 0.5 rad/s and a turn of 1/2 alpha t^2 = 2.5 rad.
    state_ = AttitudeState{};
    Run(Vec3{0, 0, 10}, 0.01, 1000);
    EXPECT_TRUE(VecNear(state_.angvel_body_rad_s, Vec3{0, 0, 0.5}, 1e-12));
    EXPECT_TRUE(MatNear(state_.rot_body_to_global, RotZ(2.5), 1e-9));
}

TEST_F(RigidBodyTest, FreeTumblingKeepsAngularMomentumAndEnergy)
{
    state_ = AttitudeState{MatrixFromEulerAngles(Vec3{1.0, 0.2, -0.4}), Vec3{0.3, 0.05, -0.4}};
    const Vec3 l0 = AngularMomentum_global();
    const double e0 = KineticEnergy_j();
    Run(Vec3{}, 0.01, 20000);
    // The rates exchange between the axes (the motion is not a fixed spin)...
    EXPECT_GT(Norm(state_.angvel_body_rad_s - Vec3{0.3, 0.05, -0.4}), 0.05);
    // ...while the global angular momentum and the energy stay.
    EXPECT_TRUE(VecNear(AngularMomentum_global(), l0, 1e-6 * Norm(l0)));
    EXPECT_NEAR(KineticEnergy_j() / e0, 1.0, 1e-6);
    EXPECT_TRUE(IsRotation(state_.rot_body_to_global, 1e-12));
}

TEST_F(RigidBodyTest, AxesWithoutMomentsTakeNoAngularAcceleration)
{
    const struct {
        Vec3 pmi_m2;
        double mass_kg;
    } cases[] = {{{0, 0, 0}, 100}, {{3, 5, 2}, 0}};
    for (const auto& c : cases) {
        pmi_m2_ = c.pmi_m2;
        mass_kg_ = c.mass_kg;
        state_ = AttitudeState{Mat3::Identity(), Vec3{0, 0, 0.1}};
        Run(Vec3{5, 5, 5}, 0.1, 10);
        EXPECT_TRUE(VecNear(state_.angvel_body_rad_s, Vec3{0, 0, 0.1}, 0));
        EXPECT_TRUE(MatNear(state_.rot_body_to_global, RotZ(0.1), 1e-10));
    }
}

TEST_F(RigidBodyTest, ReorthonormaliseRepairsADriftedMatrix)
{
    const Mat3 exact = MatrixFromEulerAngles(Vec3{0.4, 0.9, -1.3});
    Mat3 drifted = exact;
    drifted.m[0][0] += 1e-6;
    drifted.m[1][2] -= 2e-6;
    drifted.m[2][1] += 1.5e-6;
    Reorthonormalise(drifted);
    EXPECT_TRUE(IsRotation(drifted, 1e-14));
    EXPECT_TRUE(MatNear(drifted, exact, 1e-5));
    EXPECT_TRUE(VecNear(drifted.Column(2), Unit(exact.Column(2) + Vec3{0, -2e-6, 0}), 1e-14));
}

TEST_F(RigidBodyTest, EulerAnglesTurnAboutXThenYThenZ)
{
    // Each angle alone is a positive turn about its own axis by the
    // component formulas (y toward z about x; in the host's left-handed
    // axes, clockwise seen from the axis's tip)...
    EXPECT_TRUE(
        VecNear(MatrixFromEulerAngles(Vec3{0.5, 0, 0}) * Vec3{0, 1, 0}, Vec3{0, std::cos(0.5), std::sin(0.5)}, 1e-15));
    EXPECT_TRUE(
        VecNear(MatrixFromEulerAngles(Vec3{0, 0.5, 0}) * Vec3{0, 0, 1}, Vec3{std::sin(0.5), 0, std::cos(0.5)}, 1e-15));
    EXPECT_TRUE(
        VecNear(MatrixFromEulerAngles(Vec3{0, 0, 0.5}) * Vec3{1, 0, 0}, Vec3{std::cos(0.5), std::sin(0.5), 0}, 1e-15));
    // ...and x acts first: y -> z by the x turn, then z -> x by the y turn.
    EXPECT_TRUE(VecNear(MatrixFromEulerAngles(Vec3{kPi / 2, kPi / 2, 0}) * Vec3{0, 1, 0}, Vec3{1, 0, 0}, 1e-15));
}

TEST_F(RigidBodyTest, EulerAnglesRoundTrip)
{
    const Vec3 regular[] = {{0, 0, 0},           {0.1, 0.2, 0.3},   {-3.0, 1.5, 3.1}, {kPi, 0.3, -2.0},
                            {2.0, -1.5707, 0.5}, {-0.5, -0.8, kPi}, {1e-9, 1.5707, 0}};
    for (const Vec3& a : regular) {
        const Vec3 back = EulerAnglesFromMatrix(MatrixFromEulerAngles(a));
        EXPECT_TRUE(VecNear(back, a, 1e-9)) << a.x << " " << a.y << " " << a.z;
    }
    // At b = +-pi/2 only the matrix comes back (a is set to 0).
    const Vec3 locked[] = {{0.7, kPi / 2, 0.2}, {-1.1, -kPi / 2, 2.5}};
    for (const Vec3& a : locked) {
        const Mat3 r = MatrixFromEulerAngles(a);
        const Vec3 back = EulerAnglesFromMatrix(r);
        EXPECT_EQ(back.x, 0.0);
        EXPECT_NEAR(std::fabs(back.y), kPi / 2, 1e-12);
        EXPECT_TRUE(MatNear(MatrixFromEulerAngles(back), r, 1e-12));
    }
}

TEST_F(RigidBodyTest, HostOrientationAnglesGiveTheElementaryRotationsAndRoundTrip)
{
    // A quarter turn about z takes x to y and y to -x.
    const Mat3 rz = MatrixFromEulerAngles(Vec3{0, 0, kPi / 2});
    EXPECT_TRUE(VecNear(rz.Column(0), Vec3{0, 1, 0}, 1e-9));
    EXPECT_TRUE(VecNear(rz.Column(1), Vec3{-1, 0, 0}, 1e-9));
    // About x: y to z; about y: z to x.
    EXPECT_TRUE(VecNear(MatrixFromEulerAngles(Vec3{kPi / 2, 0, 0}) * Vec3{0, 1, 0}, Vec3{0, 0, 1}, 1e-9));
    EXPECT_TRUE(VecNear(MatrixFromEulerAngles(Vec3{0, kPi / 2, 0}) * Vec3{0, 0, 1}, Vec3{1, 0, 0}, 1e-9));
    // x first, then y, then z: (pi/2, 0, pi/2) takes y to z (x turn) and z stays.
    EXPECT_TRUE(VecNear(MatrixFromEulerAngles(Vec3{kPi / 2, 0, kPi / 2}) * Vec3{0, 1, 0}, Vec3{0, 0, 1}, 1e-9));

    const Vec3 cases[] = {{0.1, 0.2, 0.3}, {-3, 1.2, 2.5}, {0, 0, 0}, {3.0, -1.5, -3.1}};
    for (const Vec3& a : cases) {
        const Vec3 back = EulerAnglesFromMatrix(MatrixFromEulerAngles(a));
        EXPECT_NEAR(back.x, a.x, 1e-12);
        EXPECT_NEAR(back.y, a.y, 1e-12);
        EXPECT_NEAR(back.z, a.z, 1e-12);
    }
    // At y = pi/2 only the difference of x and z is defined: x is taken as 0
    // and the matrix is the same.
    const Mat3 locked = MatrixFromEulerAngles(Vec3{0.4, kPi / 2, 0.9});
    const Vec3 a = EulerAnglesFromMatrix(locked);
    EXPECT_EQ(a.x, 0);
    EXPECT_TRUE(MatNear(MatrixFromEulerAngles(a), locked, 1e-12));
    // Within 1e-12 of the lock the angles are taken as locked; just outside,
    // y is asin(-R[2][0]) and x and z are kept apart.
    Mat3 nearLock = Mat3::Identity();
    nearLock.m[2][0] = -(1 - 1e-13);
    EXPECT_EQ(EulerAnglesFromMatrix(nearLock).y, kPi / 2);
    EXPECT_EQ(EulerAnglesFromMatrix(nearLock).x, 0.0);
    const Vec3 outside{0.4, std::asin(1 - 1e-10), 0.9};
    const Vec3 back = EulerAnglesFromMatrix(MatrixFromEulerAngles(outside));
    EXPECT_NEAR(back.y, outside.y, 1e-15);
    EXPECT_NEAR(back.x, outside.x, 1e-5);
    EXPECT_NEAR(back.z, outside.z, 1e-5);
}

}  // namespace
}  // namespace vhost::phys
