// Attached children: the place taken when attaching, following a moving and
// turning parent, and the push of a release.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/attachment.h"
#include "physics/constants.h"
#include "physics/rigid_body.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::MatNear;
using testing::VecNear;

TEST(AttachmentTest, AttachingKeepsTheChildWhereItIs)
{
    const Mat3 parentRot = MatrixFromEulerAngles(Vec3{0.3, -0.2, 1.1});
    const Mat3 childRot = MatrixFromEulerAngles(Vec3{-1.0, 0.5, 0.2});
    const Vec3 fromParent{3, -4, 12};
    const ChildPlacement p = PlaceInParentFrame(parentRot, fromParent, childRot);
    // Put back into the parent's frame, the offset and axes are the child's.
    EXPECT_TRUE(VecNear(parentRot * p.offset_parent_m, fromParent, 1e-14));
    EXPECT_TRUE(MatNear(parentRot * p.rot_child_to_parent, childRot, 1e-15));

    // A parent at rest gives the child its own motion back.
    const VesselMotion parent{Vec3{7e6, 1e3, -2e3}, Vec3{0, 7500, 10}, parentRot, Vec3{}};
    const VesselMotion child = FollowParent(parent, p);
    EXPECT_TRUE(VecNear(child.pos_rel_m, parent.pos_rel_m + fromParent, 1e-8));
    EXPECT_TRUE(VecNear(child.vel_rel_m_s, parent.vel_rel_m_s, 0));
    EXPECT_TRUE(MatNear(child.rot_vessel_to_global, childRot, 1e-15));
    EXPECT_TRUE(VecNear(child.angvel_vessel_rad_s, Vec3{}, 0));
}

TEST(AttachmentTest, AChildMovesRigidlyWithATurningParent)
{
    // The parent turned a quarter turn about global z, spinning at 0.1 rad/s
    // about its own x axis (global y); the child 2 m along the parent's x and
    // 5 m along its z, turned a quarter turn about the parent's z.
    const Mat3 parentRot = RotZ(kPi / 2);
    const ChildPlacement p{Vec3{2, 0, 5}, RotZ(kPi / 2)};
    const VesselMotion parent{Vec3{100, 200, 300}, Vec3{1, 2, 3}, parentRot, Vec3{0.1, 0, 0}};
    const VesselMotion child = FollowParent(parent, p);
    // Offset (2, 0, 5) in the parent's axes is (0, 2, 5) globally.
    EXPECT_TRUE(VecNear(child.pos_rel_m, Vec3{100, 202, 305}, 1e-13));
    // omega = 0.1 along global y: omega x (0, 2, 5) = (0.5, 0, 0).
    EXPECT_TRUE(VecNear(child.vel_rel_m_s, Vec3{1.5, 2, 3}, 1e-15));
    // A half turn about z in all; the spin seen in the child's axes: global
    // y is the child's -y.
    EXPECT_TRUE(MatNear(child.rot_vessel_to_global, RotZ(kPi), 1e-15));
    EXPECT_TRUE(VecNear(child.angvel_vessel_rad_s, Vec3{0, -0.1, 0}, 1e-16));
}

TEST(AttachmentTest, ReleasePushesAlongThePointsDirection)
{
    const Mat3 parentRot = RotX(kPi / 2);  // the parent's z axis is global -y
    const struct {
        Vec3 dir_parent;
        double speed_m_s;
        Vec3 expected;
    } cases[] = {
        {{0, 0, 1}, 2.0, {10, 18, 30}},    // along the parent's +z at 2 m/s
        {{0, 0, 4}, 2.0, {10, 18, 30}},    // the direction's length does not count
        {{0, 0, 1}, 0.0, {10, 20, 30}},    // no speed: no push
        {{0, 0, 0}, 2.0, {10, 20, 30}},    // no direction: no push
        {{1, 0, 0}, -0.5, {9.5, 20, 30}},  // backwards along the parent's x
    };
    for (const auto& c : cases) {
        Vec3 vel{10, 20, 30};
        AddSeparationVelocity(parentRot, c.dir_parent, c.speed_m_s, vel);
        EXPECT_TRUE(VecNear(vel, c.expected, 1e-14)) << c.dir_parent.x << " " << c.dir_parent.z << " " << c.speed_m_s;
    }
}

}  // namespace
}  // namespace vhost::phys
