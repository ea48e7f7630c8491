// Attached children: the place taken by the points, following a moving and
// turning parent, and the push of a release.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/attachment.h"
#include "physics/constants.h"
#include "physics/rigid_body.h"
#include "physics_expect.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::MatNear;
using testing::VecNear;

// Rounding only: every expected value below is exact or a short sum.
constexpr double kTol = 1e-12;

TEST(AttachmentTest, TheChildStandsAtThePointsWithTheDirectionsFacingAndTheRotationsAligned)
{
    // Worked by hand.  Case "along x": the parent's point 1 m along its +x,
    // pointing +x, rotation +z; the child's point 2 m along its +y,
    // pointing +y, rotation +x.  The child's +y must face the parent's -x
    // and its +x the parent's +z, so its +z (= x cross y) is the parent's
    // (0, 0, 1) x (-1, 0, 0) = (0, -1, 0); its centre stands 2 m beyond the
    // point along the parent's +x: (3, 0, 0).  With the parent a quarter
    // turn about global z (x -> y, y -> -x) at (10, 20, 30), the child is at
    // (10, 23, 30) with its axes along global +z, -y, +x.
    const Mat3 alongX = Mat3::FromColumns({0, 0, 1}, {-1, 0, 0}, {0, -1, 0});
    const Mat3 alongXGlobal = Mat3::FromColumns({0, 0, 1}, {0, -1, 0}, {1, 0, 0});
    const Mat3 quarterZ = Mat3::FromColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    const struct {
        const char* name;
        AttachPointGeometry parentPoint, childPoint;
        Vec3 offset_parent_m;
        Mat3 childToParent;
        Vec3 childPos_m;  // with the parent turned and placed as above
        Mat3 childRot;
    } cases[] = {
        {"along x",
         {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {{0, 2, 0}, {0, 1, 0}, {1, 0, 0}},
         {3, 0, 0},
         alongX,
         {10, 23, 30},
         alongXGlobal},
        // Lengths do not count, nor a rotation vector's part along the
        // direction.
        {"unnormalised",
         {{1, 0, 0}, {5, 0, 0}, {3, 0, 2}},
         {{0, 2, 0}, {0, 0.5, 0}, {4, 4, 0}},
         {3, 0, 0},
         alongX,
         {10, 23, 30},
         alongXGlobal},
        // The spacecraft's capsule point (0, 0, 0.896) pointing +z with
        // rotation +y and a payload's point 0.5 m behind its centre pointing
        // -z with rotation +y: the payload keeps the parent's axes, its
        // centre 0.896 + 0.5 m ahead along the parent's z (global z).
        {"capsule",
         {{0, 0, 0.896}, {0, 0, 1}, {0, 1, 0}},
         {{0, 0, -0.5}, {0, 0, -1}, {0, 1, 0}},
         {0, 0, 1.396},
         Mat3::Identity(),
         {10, 20, 31.396},
         quarterZ},
        // Two points pointing the same way (+z): the child turns half round
        // about the rotation vector (+y), so that its +z points back at the
        // parent, and its centre stands 1 m beyond the point: x -> -x,
        // z -> -z, then turned with the parent.
        {"same way",
         {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
         {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
         {0, 0, 2},
         Mat3::FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}),
         {10, 20, 32},
         Mat3::FromColumns({0, -1, 0}, {-1, 0, 0}, {0, 0, -1})},
        // No direction (taken as +z) and a rotation vector along the
        // direction (taken as +y): joined as in the capsule case.
        {"degenerate",
         {{0, 0, 0.896}, {0, 0, 0}, {0, 0, 0}},
         {{0, 0, -0.5}, {0, 0, -1}, {0, 0, -3}},
         {0, 0, 1.396},
         Mat3::Identity(),
         {10, 20, 31.396},
         quarterZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildPlacement p = PlaceByPoints(c.parentPoint, c.childPoint);
        EXPECT_TRUE(VecNear(p.offset_parent_m, c.offset_parent_m, kTol));
        EXPECT_TRUE(MatNear(p.rot_child_to_parent, c.childToParent, kTol));
        const VesselMotion child = FollowParent(VesselMotion{Vec3{10, 20, 30}, Vec3{}, quarterZ, Vec3{}}, p);
        EXPECT_TRUE(VecNear(child.pos_rel_m, c.childPos_m, kTol));
        EXPECT_TRUE(MatNear(child.rot_vessel_to_global, c.childRot, kTol));
    }
}

TEST(AttachmentTest, ThePointsMeetForAnyOrientationsAndPoints)
{
    // The joint's three conditions, checked in global terms for turned
    // vessels and points in general directions.
    const struct {
        AttachPointGeometry parentPoint, childPoint;
        Vec3 parentAngles_rad;
    } cases[] = {
        {{{3.492, 0.641, 73.48}, {0, 1, 0}, {-1, 0, 0}},
         {{30.636, -0.109, 6.5996}, {0, 0, 1}, {-1, 0, 0}},
         {0.3, -0.2, 1.1}},
        {{{-1, 2, -3}, {1, 2, 3}, {-3, 0, 1}}, {{0.5, 0.5, 0.5}, {-2, 1, 0.5}, {1, 1, 1}}, {-1.0, 0.5, 2.9}},
        {{{0, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 7, 0}, {0, 0, 0}, {0, 1, 0}}, {2.0, -1.2, -0.4}},
    };
    for (const auto& c : cases) {
        const Mat3 rp = MatrixFromEulerAngles(c.parentAngles_rad);
        const Vec3 xp{-4e6, 5e6, 1e3};
        const VesselMotion child =
            FollowParent(VesselMotion{xp, Vec3{}, rp, Vec3{}}, PlaceByPoints(c.parentPoint, c.childPoint));
        const Mat3& rc = child.rot_vessel_to_global;
        EXPECT_TRUE(IsRotation(rc, kTol));
        // The points coincide (to the rounding of a position of 6e6 m).
        EXPECT_TRUE(
            VecNear(child.pos_rel_m + rc * c.childPoint.pos_local_m, xp + rp * c.parentPoint.pos_local_m, 1e-8));
        // The directions face each other.
        const Mat3 fp = AttachPointFrame(c.parentPoint.dir_local, c.parentPoint.rot_local);
        const Mat3 fc = AttachPointFrame(c.childPoint.dir_local, c.childPoint.rot_local);
        EXPECT_TRUE(VecNear(rc * fc.Column(0), -(rp * fp.Column(0)), kTol));
        // The rotation vectors are aligned.
        EXPECT_TRUE(VecNear(rc * fc.Column(1), rp * fp.Column(1), kTol));
    }
}

TEST(AttachmentTest, APointsFrameIsItsDirectionAndRotationVectorMadeOrthonormal)
{
    const struct {
        Vec3 dir, rot;
        Vec3 u, w;
    } cases[] = {
        {{0, 0, 2}, {0, 3, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 3, 0}, {-1, 1, 0}, {0, 1, 0}, {-1, 0, 0}},  // the rotation's part along y drops out
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},    // no direction: +z
        {{0, 1, 0}, {0, -2, 0}, {0, 1, 0}, {1, 0, 0}},   // rotation along y: +x
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},    // no rotation: +y
    };
    for (const auto& c : cases) {
        const Mat3 f = AttachPointFrame(c.dir, c.rot);
        EXPECT_TRUE(VecNear(f.Column(0), c.u, kTol));
        EXPECT_TRUE(VecNear(f.Column(1), c.w, kTol));
        EXPECT_TRUE(VecNear(f.Column(2), Cross(c.u, c.w), kTol));
    }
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
