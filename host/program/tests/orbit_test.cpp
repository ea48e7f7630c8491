// A circular low Earth orbit flown by the World for a day, with one of the
// add-on's real vessels (the rover, which has no thrusters).
//
// Truth: a circular orbit of radius r0 = R_earth + 400 km at speed
// sqrt(GM / r0), with GM = 3.986004418e14 m^3/s^2, the bodies as point masses
// (the scenario's Gravity PointMasses).  The rover has no drag coefficients,
// so the air takes nothing from it, and the Moon's and the Sun's pulls on the
// pair Earth + vessel differ by parts in 10^7 over the orbit, so the radius
// must stay within 0.1 % of r0 for the whole day.
#include <algorithm>
#include <cmath>
#include <string>

#include "integration_fixture.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace integration {
namespace {

TEST_F(IntegrationTest, ACircularLowOrbitKeepsItsRadiusForADay)
{
    const double r0_m = 6371010.0 + 400000.0;
    const double v0_m_s = std::sqrt(3.986004418e14 / r0_m);
    char text[512];
    std::snprintf(text, sizeof text,
                  "BEGIN_ENVIRONMENT\n  Date MJD 56300.5\n  Gravity PointMasses\nEND_ENVIRONMENT\n"
                  "BEGIN_SHIPS\nSat:Moonbuggy\n  STATUS Orbiting Earth\n"
                  "  RPOS %.6f 0 0\n  RVEL 0 0 %.6f\nEND\nEND_SHIPS\n",
                  r0_m, v0_m_s);
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ParseScenario(text, "orbit.scn"));
    const OBJHANDLE sat = world.Calls().oapiGetVesselByName("Sat");
    ASSERT_NE(sat, nullptr);

    double worst = 0;
    double travelled_rad = 0;
    VECTOR3 previous = vhost::ToVECTOR3(world.Record(sat).RelPos());
    for (int i = 0; i < 86400; ++i) {
        world.Step(1.0);
        const VECTOR3 r = vhost::ToVECTOR3(world.Record(sat).RelPos());
        worst = std::max(worst, std::fabs(length(r) - r0_m) / r0_m);
        travelled_rad += std::acos(std::min(1.0, dotp(unit(r), unit(previous))));
        previous = r;
    }
    EXPECT_LT(worst, 1e-3);
    // And it went round: a day is 15.6 orbits of 5554 s.
    const double period_s = 2 * 3.14159265358979323846 * r0_m / v0_m_s;
    EXPECT_NEAR(travelled_rad / (2 * 3.14159265358979323846), 86400 / period_s, 0.01);
    EXPECT_EQ(world.Record(sat).SurfaceRef(), world.Calls().oapiGetGbodyByName("Earth"));
}

// The README's two example orbits, as written there: 400 km up at J2000.0,
// one in the ecliptic plane (global y = 0, +y being the ecliptic pole), one
// in Earth's equator (eastward at the equinox: (0, -sin e, cos e) times the
// circular speed, e = 23.4393 deg); flown with point masses and with Earth's
// oblateness (the default).
TEST_F(IntegrationTest, TheReadmesEclipticAndEquatorialOrbitsFlyAsDescribed)
{
    const std::string ships =
        "BEGIN_SHIPS\n"
        "Ecliptic:Moonbuggy\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.593\nEND\n"
        "Equator:Moonbuggy\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 -3051.981 7039.467\nEND\n"
        "END_SHIPS\n";
    for (const bool oblate : {false, true}) {
        SCOPED_TRACE(oblate ? "Gravity Oblate" : "Gravity PointMasses");
        const std::string text = std::string("BEGIN_ENVIRONMENT\n  Date MJD 51544.5\n  Gravity ") +
                                 (oblate ? "Oblate" : "PointMasses") + "\nEND_ENVIRONMENT\n" + ships;
        vhost::World world(Root().string());
        world.Log().SetRecording(false);
        world.EnableSolarSystem();
        vhost::LoadScenario(world, vhost::ParseScenario(text, "examples.scn"));
        ASSERT_EQ(world.Oblateness(), oblate);
        const OBJHANDLE ecliptic = world.Calls().oapiGetVesselByName("Ecliptic");
        const OBJHANDLE equator = world.Calls().oapiGetVesselByName("Equator");
        const OBJHANDLE earth = world.Calls().oapiGetGbodyByName("Earth");
        ASSERT_NE(ecliptic, nullptr);
        ASSERT_NE(equator, nullptr);
        const double r0_m = 6771010.0;
        double worstRadius = 0, worstY_m = 0, worstLat_rad = 0;
        for (int i = 0; i < 8640; ++i) {
            world.Step(10.0);
            for (OBJHANDLE v : {ecliptic, equator})
                worstRadius =
                    std::max(worstRadius, std::fabs(length(vhost::ToVECTOR3(world.Record(v).RelPos())) - r0_m) / r0_m);
            worstY_m = std::max(worstY_m, std::fabs(world.Record(ecliptic).RelPos().y));
            VECTOR3 pos;
            world.Calls().oapiGetGlobalPos(equator, &pos);
            double lng, lat, rad;
            world.Calls().oapiGlobalToEqu(earth, pos, &lng, &lat, &rad);
            worstLat_rad = std::max(worstLat_rad, std::fabs(lat));
        }
        // The equatorial orbit stays over the equator to the nutation of the
        // pole and the tides, 1e-4 rad (0.006 deg), oblate or not.
        EXPECT_LT(worstLat_rad, 1e-4);
        if (!oblate) {
            // The Moon's and the Sun's pull move the ecliptic orbit out of
            // its plane by tens of metres in a day.
            EXPECT_LT(worstRadius, 1e-3);
            EXPECT_LT(worstY_m, 100.0);
            continue;
        }
        // Oblate: Earth's bulge pulls harder than its mass at the equator
        // (the radius swings by 0.3 %), and the ecliptic orbit's plane, 23.4
        // deg to the equator, turns about Earth's axis: its normal, the
        // ecliptic pole at the start, by -(3/2) n J2 (R / r)^2 cos 23.4 deg
        // = 7.42 deg in the day, which takes it some 350 km out of the
        // ecliptic by the day's end.
        EXPECT_LT(worstRadius, 5e-3);
        EXPECT_GT(worstY_m, 200e3);
        const VECTOR3 p = vhost::ToVECTOR3(world.Record(ecliptic).RelPos());
        const VECTOR3 v = vhost::ToVECTOR3(world.Record(ecliptic).RelVel());
        const VECTOR3 normal = unit(crossp(p, v));
        const VECTOR3 pole = vhost::ToVECTOR3(world.BodyRecord(earth).rot.Column(1));
        // Both normals make the obliquity's angle with the pole; the angle
        // between their parts across the pole is the turn.
        const VECTOR3 start = unit(_V(0, 1, 0) - pole * dotp(_V(0, 1, 0), pole));
        const VECTOR3 end = unit(normal - pole * dotp(normal, pole));
        const double turned_deg = std::acos(std::min(1.0, std::fabs(dotp(start, end)))) * 180 / 3.14159265358979323846;
        EXPECT_NEAR(turned_deg, 7.42, 0.1);
    }
}

// The bundled mission flown for a day: every vessel stays physical (above
// the ground, slower than the escape speed where it is), and the spent
// stage, whose engine runs until its kilogram of propellant is gone and
// which the air brings down, touches down instead of falling through Earth.
TEST_F(IntegrationTest, TheBundledMissionFliesADayAndItsSpentStageTouchesDown)
{
    vhost::World world(Root().string());
    world.Log().SetRecording(false);
    world.EnableSolarSystem();
    vhost::LoadScenario(world, vhost::ReadScenarioFile((Root() / "Scenarios" / "Mission.scn").string()));
    const double gm[] = {1.32712440018e20, 3.986004418e14, 4.9028000661e12};
    for (int i = 0; i < 86400; ++i) {
        world.Step(1.0);
        if (i % 60 != 0) continue;
        for (OBJHANDLE v : world.Vessels()) {
            const vhost::VesselRecord& rec = world.Record(v);
            const vhost::phys::VesselMotion m = world.Motion(v);
            const OBJHANDLE ref = world.Calls().GetSurfaceRef(v);
            ASSERT_NE(ref, nullptr) << rec.name;
            const std::string body = world.BodyRecord(ref).name;
            const double g = body == "Sun" ? gm[0] : body == "Earth" ? gm[1] : gm[2];
            const double r = length(vhost::ToVECTOR3(m.pos_rel_m));
            ASSERT_GE(world.Altitude(v), -1e-6) << rec.name << " at " << world.SimTime();
            ASSERT_LT(length(vhost::ToVECTOR3(m.vel_rel_m_s)), std::sqrt(2 * g / r))
                << rec.name << " at " << world.SimTime();
        }
    }
    bool touchedDown = false;
    for (const vhost::RunEvent& e : world.Events())
        if (e.vessel == "Dropstage" && e.what.rfind("touched down on Earth at ", 0) == 0) touchedDown = true;
    EXPECT_TRUE(touchedDown);
    const OBJHANDLE stage = world.Calls().oapiGetVesselByName("Dropstage");
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(world.Record(stage).Landed());
}

}  // namespace
}  // namespace integration
