// Places on bodies: equatorial coordinates in the host's convention, landed
// vessels on the turning Earth, and altitude.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/solar_system.h"
#include "physics/surface.h"
#include "physics_expect.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::IsRotation;
using testing::VecNear;

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { earth_ = testing::BodyAt(kEarth, 55197.3); }

    LandedState Land(double lng_rad, double lat_rad, double heading_rad, double height_m) const
    {
        return GetLandedState(earth_, 6371010.0, lng_rad, lat_rad, heading_rad, height_m);
    }
    Vec3 Pole() const { return earth_.rot_body_to_global.Column(1); }

    BodyState earth_;
};

TEST_F(SurfaceTest, PointAtLongitudeAndLatitudeZeroIsOnTheEquator)
{
    const LandedState s = Land(0, 0, 0, 0);
    const Vec3 r = s.pos_global_m - earth_.pos_global_m;
    EXPECT_NEAR(Norm(r), 6371010.0, 1e-4);
    EXPECT_NEAR(Dot(Unit(r), Pole()), 0, 1e-12);
    // On the prime meridian: along the body's +x axis.
    EXPECT_TRUE(VecNear(Unit(r), earth_.rot_body_to_global.Column(0), 1e-10));
    // Carried round at omega x r: 2 pi R / sidereal day = 464.58 m/s.
    const Vec3 v = s.vel_global_m_s - earth_.vel_global_m_s;
    EXPECT_TRUE(VecNear(v, Cross(earth_.angvel_global_rad_s, r), 1e-6));
    EXPECT_NEAR(Norm(v), 464.58, 0.01);
}

TEST_F(SurfaceTest, LandedPlacesRoundTripThroughEquatorialCoordinates)
{
    const struct {
        double lng_rad, lat_rad, height_m;
    } cases[] = {{0, 0, 0}, {1.0, 0.5, 10}, {-2.5, -1.2, 3}, {3.1, 1.5, 0}, {-3.1, -0.3, 100}, {kPi / 2, 0, 2.5}};
    for (const auto& c : cases) {
        const LandedState s = Land(c.lng_rad, c.lat_rad, 0.3, c.height_m);
        const EquatorialCoords e = EquatorialFromGlobal(earth_.rot_body_to_global, earth_.pos_global_m, s.pos_global_m);
        EXPECT_NEAR(e.lng_rad, c.lng_rad, 1e-9) << c.lng_rad << " " << c.lat_rad;
        EXPECT_NEAR(e.lat_rad, c.lat_rad, 1e-9) << c.lng_rad << " " << c.lat_rad;
        EXPECT_NEAR(e.rad_m, 6371010.0 + c.height_m, 1e-4) << c.lng_rad << " " << c.lat_rad;
        EXPECT_NEAR(AltitudeAboveMeanRadius_m(s.pos_global_m, earth_, 6371010.0), c.height_m, 1e-4);
        // Positive latitudes lie toward the north pole.
        EXPECT_NEAR(Dot(Unit(s.pos_global_m - earth_.pos_global_m), Pole()), std::sin(c.lat_rad), 1e-12);
    }
}

TEST_F(SurfaceTest, LandedVesselStandsUpAlongItsHeading)
{
    const double lat = 0.6;
    const struct {
        const char* what;
        double heading_rad;
        double northward, eastward;  // components of the vessel's +z axis
    } cases[] = {
        {"north", 0, 1, 0}, {"east", kPi / 2, 0, 1}, {"south-west", -3 * kPi / 4, -std::sqrt(0.5), -std::sqrt(0.5)}};
    for (const auto& c : cases) {
        const LandedState s = Land(-1.2, lat, c.heading_rad, 2);
        const Mat3& r = s.rot_vessel_to_global;
        EXPECT_TRUE(IsRotation(r, 1e-12)) << c.what;
        const Vec3 up = Unit(s.pos_global_m - earth_.pos_global_m);
        // (Directions from global positions near 1 au carry 5e-12 of rounding.)
        EXPECT_TRUE(VecNear(r.Column(1), up, 1e-10)) << c.what;
        // East is the way the ground moves; north is toward the pole along
        // the ground.
        const Vec3 east = Unit(s.vel_global_m_s - earth_.vel_global_m_s);
        const Vec3 north = Unit(Pole() - up * Dot(Pole(), up));
        EXPECT_NEAR(Dot(r.Column(2), north), c.northward, 1e-10) << c.what;
        EXPECT_NEAR(Dot(r.Column(2), east), c.eastward, 1e-10) << c.what;
    }
}

TEST_F(SurfaceTest, EquatorialCoordinatesInAVesselsFrame)
{
    // A vessel frame turned and placed anywhere: directions along its own
    // axes have the host's longitude atan2(z, x) and latitude asin(y / r).
    const Mat3 rot = RotZ(0.4) * RotY(-1.1) * RotX(2.0);
    const Vec3 origin{7e6, -3e6, 2e6};
    const struct {
        Vec3 dir_local;
        double lng_rad, lat_rad;
    } cases[] = {{{0, 0, 1}, kPi / 2, 0},       {{1, 0, 0}, 0, 0},
                 {{0, 1, 1}, kPi / 2, kPi / 4}, {{0, 0, -1}, -kPi / 2, 0},
                 {{-1, 0, 0}, kPi, 0},          {{1, -1, 1}, kPi / 4, -std::asin(1 / std::sqrt(3.0))}};
    for (const auto& c : cases) {
        const Vec3 point = origin + rot * (Unit(c.dir_local) * 5000.0);
        const EquatorialCoords e = EquatorialFromGlobal(rot, origin, point);
        // Longitudes compared round the circle (pi and -pi are one place).
        const double dlng = std::remainder(e.lng_rad - c.lng_rad, 2 * kPi);
        EXPECT_NEAR(dlng, 0, 1e-9) << c.dir_local.x << " " << c.dir_local.y << " " << c.dir_local.z;
        EXPECT_NEAR(e.lat_rad, c.lat_rad, 1e-9) << c.dir_local.x << " " << c.dir_local.y << " " << c.dir_local.z;
        EXPECT_NEAR(e.rad_m, 5000.0, 1e-4);
        EXPECT_TRUE(VecNear(LocalFromEquatorial(e), Unit(c.dir_local) * 5000.0, 1e-4));
    }
    // The frame's own origin has no direction: all zero, not undefined.
    const EquatorialCoords at_origin = EquatorialFromGlobal(rot, origin, origin);
    EXPECT_EQ(at_origin.lng_rad, 0.0);
    EXPECT_EQ(at_origin.lat_rad, 0.0);
    EXPECT_EQ(at_origin.rad_m, 0.0);
}

TEST(EquatorialCoordinatesTest, LatitudeKeepsItsDigitsNearThePoles)
{
    // A point delta from either pole (in the frame's own axes, made from
    // delta itself so that it carries no rounding of pi/2 - delta): its
    // latitude is pi/2 - delta to about an ulp of pi/2, where asin(y / r)
    // would lose digits as 1 / delta (1e-10 rad at delta = 1e-6).
    for (double delta : {1e-3, 1e-6, 1e-9, 1e-12}) {
        for (double lng : {0.3, -2.9}) {
            for (double pole : {1.0, -1.0}) {
                const Vec3 d{std::sin(delta) * std::cos(lng), pole * std::cos(delta), std::sin(delta) * std::sin(lng)};
                const EquatorialCoords e = EquatorialFromGlobal(Mat3::Identity(), Vec3{}, d * 6.4e6);
                EXPECT_NEAR(e.lat_rad, pole * (kPi / 2 - delta), 5e-16) << delta << " " << lng << " " << pole;
                EXPECT_NEAR(e.lng_rad, lng, 5e-16) << delta << " " << lng << " " << pole;
            }
        }
    }
}

TEST(EquatorialCoordinatesTest, KeepToTheLibrarysAnglesAwayFromThePoles)
{
    // Points of every direction within 70 degrees of the equator, at
    // distances from 1e-12 to 1e12: the longitude within ArcTan2's 2 ulp of
    // the library's atan2(z, x), the latitude within a few ulp of asin(y / r)
    // (whose own rounding of y / r counts too), the radius |d| to the bit.
    auto ulps = [](double a, double b) {  // how many doubles lie from one to the other
        auto ordered = [](double v) {
            std::int64_t i;
            std::memcpy(&i, &v, sizeof i);
            return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
        };
        return std::abs(ordered(a) - ordered(b));
    };
    std::int64_t worstLat = 0;
    for (int i = 0; i < 200000; ++i) {
        const double lng = -kPi + (i + 0.5) * (2 * kPi / 200000);
        const double lat = (70 * kRadPerDeg) * std::sin(i * 0.618034);
        const double r = std::pow(10.0, -12 + (i % 25));
        const Vec3 d = Vec3{std::cos(lat) * std::cos(lng), std::sin(lat), std::cos(lat) * std::sin(lng)} * r;
        const EquatorialCoords e = EquatorialFromLocal(d);
        ASSERT_EQ(e.rad_m, Norm(d));
        ASSERT_LE(ulps(e.lng_rad, std::atan2(d.z, d.x)), 2) << i;
        const double libraryLat = std::asin(d.y / Norm(d));
        ASSERT_LE(ulps(e.lat_rad, libraryLat), 6) << i;
        worstLat = std::max(worstLat, ulps(e.lat_rad, libraryLat));
    }
    EXPECT_GE(worstLat, 1);  // the two formulas do round apart

    // The axes and the special places, to the bit: the poles, the origin
    // (all 0), a point too near the origin for its squares (all 0 too), one
    // too far for them (the library's atan2 of an infinite radius), and a
    // point that is not a number.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Vec3 d;
        double lng, lat, rad;
    } special[] = {
        {{0, 5, 0}, 0, kPi / 2, 5},
        {{0, -5, 0}, 0, -kPi / 2, 5},
        {{5, 0, 0}, 0, 0, 5},
        {{-5, 0, 0}, kPi, 0, 5},
        {{0, 0, 5}, kPi / 2, 0, 5},
        {{0, 0, -5}, -kPi / 2, 0, 5},
        {{0, 0, 0}, 0, 0, 0},
        {{1e-300, 1e-300, 1e-300}, 0, 0, 0},
        {{1e300, 0, 1e300}, kPi / 4, 0, std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : special) {
        const EquatorialCoords e = EquatorialFromLocal(c.d);
        EXPECT_EQ(e.lng_rad, c.lng) << c.d.x << " " << c.d.y << " " << c.d.z;
        EXPECT_EQ(e.lat_rad, c.lat) << c.d.x << " " << c.d.y << " " << c.d.z;
        EXPECT_EQ(e.rad_m, c.rad) << c.d.x << " " << c.d.y << " " << c.d.z;
    }
    const EquatorialCoords e = EquatorialFromLocal(Vec3{1, nan, 1});
    EXPECT_TRUE(std::isnan(e.lat_rad) && std::isnan(e.rad_m));
}

TEST_F(SurfaceTest, LandedStateRelativeToTheBodyAndTheBodysSpinInTheVesselsAxes)
{
    const LandedState s = Land(0.7, -0.4, 1.1, 3);
    // The relative values are the global ones less the body's, computed
    // without the body's distance from the origin.
    EXPECT_TRUE(VecNear(s.pos_global_m, earth_.pos_global_m + s.pos_rel_m, 0));
    EXPECT_TRUE(VecNear(s.vel_global_m_s, earth_.vel_global_m_s + s.vel_rel_m_s, 0));
    EXPECT_NEAR(Norm(s.pos_rel_m), 6371010.0 + 3, 1e-6);
    EXPECT_TRUE(VecNear(s.vel_rel_m_s, Cross(earth_.angvel_global_rad_s, s.pos_rel_m), 1e-9));
    // Standing still on the ground, the vessel turns with the body.
    EXPECT_TRUE(VecNear(s.rot_vessel_to_global * s.angvel_vessel_rad_s, earth_.angvel_global_rad_s, 1e-18));
}

TEST_F(SurfaceTest, SurfaceAxesAndTheCompassHeadingOfADirection)
{
    const struct {
        double lng_rad, lat_rad;
    } places[] = {{0, 0}, {1.0, 0.5}, {-2.5, -1.2}, {3.1, 1.5}};
    for (const auto& p : places) {
        const SurfaceAxes a = SurfaceAxesAt(p.lng_rad, p.lat_rad);
        // Up points at the place; north toward the +y pole along the
        // ground; east, toward growing longitude, completes the left-handed
        // frame (up x north by the component formula).
        EXPECT_TRUE(VecNear(a.up, LocalFromEquatorial({p.lng_rad, p.lat_rad, 1}), 1e-15));
        EXPECT_NEAR(Dot(a.north, a.up), 0, 1e-15);
        EXPECT_GT(a.north.y, 0);
        EXPECT_TRUE(VecNear(a.east, Cross(a.up, a.north), 1e-15));
        const Vec3 further = LocalFromEquatorial({p.lng_rad + 1e-6, p.lat_rad, 1}) - a.up;
        EXPECT_GT(Dot(further, a.east), 0.99e-6 * std::cos(p.lat_rad));
        EXPECT_NEAR(Norm(a.east), 1, 1e-15);
        // A direction at a compass heading gives that heading back.
        for (double heading : {0.0, 0.3, kPi / 2, -2.0, 3.0}) {
            const Vec3 dir = a.north * std::cos(heading) + a.east * std::sin(heading) + a.up * 0.25;
            EXPECT_NEAR(HeadingAt(dir, p.lng_rad, p.lat_rad), heading, 1e-12) << heading;
        }
    }
    // East is the way a body turning eastward carries its surface: its
    // left-hand-rule angular velocity points along -y.
    const SurfaceAxes equator = SurfaceAxesAt(0.4, 0);
    EXPECT_TRUE(VecNear(equator.east, Unit(Cross(Vec3{0, -1, 0}, equator.up)), 1e-15));
}

TEST_F(SurfaceTest, StandHeightAndAltitudeRelativeToTheBody)
{
    const Vec3 points[] = {{0, -2, 1}, {-1, -2.5, -1}, {1, -1.5, -1}};
    EXPECT_NEAR(StandHeight_m(points, 3), 2.0, 1e-15);
    EXPECT_EQ(StandHeight_m(points, 0), 0.0);
    const Vec3 rel{3e6, 4e6, 12e6};  // 13000 km from the centre
    EXPECT_NEAR(AltitudeAboveMeanRadius_m(rel, 6371010.0), 13e6 - 6371010.0, 1e-6);
    EXPECT_EQ(AltitudeAboveMeanRadius_m(earth_.pos_global_m + rel, earth_, 6371010.0),
              AltitudeAboveMeanRadius_m((earth_.pos_global_m + rel) - earth_.pos_global_m, 6371010.0));
}

}  // namespace
}  // namespace vhost::phys
