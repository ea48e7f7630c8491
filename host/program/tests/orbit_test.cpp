// A circular low Earth orbit flown by the World for a day, with one of the
// add-on's real vessels (the rover, which has no thrusters).
//
// Truth: a circular orbit of radius r0 = R_earth + 400 km at speed
// sqrt(GM / r0), with GM = 3.986004418e14 m^3/s^2.  Above 200 km there is no
// air in the host's model, and the Moon's and the Sun's pulls on the pair
// Earth + vessel differ by parts in 10^7 over the orbit, so the radius must
// stay within 0.1 % of r0 for the whole day.
#include <cmath>

#include "integration_fixture.h"
#include "scenario_file.h"
#include "world.h"

namespace integration {
namespace {

TEST_F(IntegrationTest, ACircularLowOrbitKeepsItsRadiusForADay)
{
    const double r0_m = 6371010.0 + 400000.0;
    const double v0_m_s = std::sqrt(3.986004418e14 / r0_m);
    char text[512];
    std::snprintf(text, sizeof text,
                  "BEGIN_ENVIRONMENT\n  Date MJD 56300.5\nEND_ENVIRONMENT\n"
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
    VECTOR3 previous = vhost::ToVECTOR3(world.Record(sat).rpos_m);
    for (int i = 0; i < 86400; ++i) {
        world.Step(1.0);
        const VECTOR3 r = vhost::ToVECTOR3(world.Record(sat).rpos_m);
        worst = std::max(worst, std::fabs(length(r) - r0_m) / r0_m);
        travelled_rad += std::acos(std::min(1.0, dotp(unit(r), unit(previous))));
        previous = r;
    }
    EXPECT_LT(worst, 1e-3);
    // And it went round: a day is 15.6 orbits of 5554 s.
    const double period_s = 2 * 3.14159265358979323846 * r0_m / v0_m_s;
    EXPECT_NEAR(travelled_rad / (2 * 3.14159265358979323846), 86400 / period_s, 0.01);
    EXPECT_EQ(world.Record(sat).surfaceRef, world.Calls().oapiGetGbodyByName("Earth"));
}

}  // namespace
}  // namespace integration
