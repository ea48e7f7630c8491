// The equations of a free vessel's motion: J2's pull at the equator and the
// pole, and the same motion in space whichever body a point is taken about.
#include <cmath>

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/gravity_field.h"
#include "physics/solar_system.h"
#include "physics_expect.h"
#include "sky_at.h"

namespace vhost::phys {
namespace {

using testing::VecNear;

constexpr double kStartMjd = 55197.25;

TEST(GravityFieldTest, OblatenessPullsHarderAtTheEquatorAndLessAtThePole)
{
    // At distance r: -(3/2) J2 GM R^2 / r^4 along the radius in the
    // equator (toward the centre), +3 J2 GM R^2 / r^4 along the pole over
    // the pole (away from it); a tenth of a per cent of the central pull in
    // low orbit.
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const ReferenceFigure earth = FigureOf(GravityModel{}, kEarth, sky[kEarth].angvel_global_rad_s);
    const Vec3 pole = earth.pole;
    const Vec3 inEquator = Unit(Cross(pole, Vec3{1, 0, 0.3}));
    const double r = 6.771e6;
    const double scale = kEarthJ2 * kEarthGM_m3_s2 * kEarthJ2Radius_m * kEarthJ2Radius_m / std::pow(r, 4);
    EXPECT_TRUE(VecNear(OblatenessAcceleration_m_s2(earth, inEquator * r), inEquator * (-1.5 * scale), 1e-12 * scale));
    EXPECT_TRUE(VecNear(OblatenessAcceleration_m_s2(earth, pole * r), pole * (3 * scale), 1e-12 * scale));
    EXPECT_NEAR(1.5 * scale / (kEarthGM_m3_s2 / (r * r)), 1.45e-3, 0.01e-3);
    // Earth's pole is the one the ephemerides give its rotation.
    EphemerisMotion m;
    Ephemeris eph;
    ASSERT_TRUE(eph.MotionAt(kStartMjd, m));
    EXPECT_TRUE(VecNear(pole, m.earth.pole, 1e-15));
    // Off, and for the Sun: no oblateness in the equations.
    GravityModel off;
    off.oblateness = false;
    EXPECT_EQ(FigureOf(off, kEarth, sky[kEarth].angvel_global_rad_s).j2GmR2_m5_s2, 0);
    EXPECT_EQ(FigureOf(GravityModel{}, kSun, sky[kSun].angvel_global_rad_s).j2GmR2_m5_s2, 0);
    EXPECT_GT(FigureOf(GravityModel{}, kMoon, sky[kMoon].angvel_global_rad_s).j2GmR2_m5_s2, 0);
}

// The acceleration of body c's centre relative to body ref's by the point
// masses, written out: the pulls of the others on c less their pulls on ref.
Vec3 CentreAcceleration(const BodyStates& sky, std::size_t c, std::size_t ref)
{
    const auto pull = [&](std::size_t k, const Vec3& at) {
        const Vec3 d = sky[k].pos_global_m - at;
        return d * (GetBodyConstants(k).gm_m3_s2 / std::pow(Norm(d), 3));
    };
    Vec3 a;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k != c) a += pull(k, sky[c].pos_global_m);
        if (k != ref) a -= pull(k, sky[ref].pos_global_m);
    }
    return a;
}

TEST(GravityFieldTest, APointMovesAlikeWhicheverBodyItIsTakenAbout)
{
    // Point masses: the acceleration about Earth (or the Moon) plus that
    // body's own acceleration about the Sun (or Earth) is the acceleration
    // about the Sun (or Earth), at points either side of a sphere's edge.
    // Leaving out the Sun's own acceleration (a heliocentric frame taken as
    // inertial) makes them differ by 1.8e-8 m/s^2 at Earth's sphere.
    const BodyStates sky = testing::StatesAt(kStartMjd);
    const BodyPositions pos = PositionsOf(sky);
    GravityModel pointMasses;
    pointMasses.oblateness = false;
    const auto about = [&](std::size_t ref, const Vec3& p) {
        const ReferenceFigure fig = FigureOf(pointMasses, ref, sky[ref].angvel_global_rad_s);
        return RelativeGravity_m_s2(fig, ViewFrom(ref, pos), p - pos[ref]);
    };
    const Vec3 side = Unit(Cross(pos[kMoon] - pos[kEarth], Vec3{0, 1, 0}));
    const struct {
        std::size_t inner, outer;
        Vec3 point;
        double tol_m_s2;
    } cases[] = {
        {kEarth, kSun, pos[kEarth] + side * (kEarthSoiRadius_m - 10), 1e-15},
        {kEarth, kSun, pos[kEarth] + side * (kEarthSoiRadius_m + 10), 1e-15},
        {kMoon, kEarth, pos[kMoon] + side * (kMoonSoiRadius_m - 10), 1e-15},
        {kMoon, kEarth, pos[kMoon] - side * (kMoonSoiRadius_m + 10), 1e-15},
    };
    for (const auto& c : cases) {
        const Vec3 viaInner = about(c.inner, c.point) + CentreAcceleration(sky, c.inner, c.outer);
        EXPECT_TRUE(VecNear(viaInner, about(c.outer, c.point), c.tol_m_s2)) << c.inner << " in " << c.outer;
    }
    // The Sun's own acceleration by Earth and the Moon, a_c about the Sun.
    const ReferenceView fromSun = ViewFrom(kSun, pos);
    EXPECT_NEAR(Norm(fromSun.others[0].pullOnRef_m_s2 + fromSun.others[1].pullOnRef_m_s2), 1.8e-8, 0.1e-8);
}

}  // namespace
}  // namespace vhost::phys
