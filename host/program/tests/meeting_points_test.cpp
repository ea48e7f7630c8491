// The meeting points of the add-on's vessels, seen through the run's
// telemetry (--sample) as the real module libraries fly them: the cover the
// spacecraft releases flies on as a vessel of its own and is deleted beyond
// 3000 m; the fairing halves delete themselves once they leave their
// altitude band; the spent stage burns its kilogram in three seconds; the
// battery drains in Earth's shadow and charges in sunlight.  (Message 18
// reaching the station and its display: pilot_test.cpp.)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "physics/constants.h"
#include "physics/solar_system.h"
#include "telemetry_rows.h"
#include "world/world.h"

namespace integration {
namespace {

class MeetingPointsTest : public IntegrationTest {
protected:
    // Flies the scenario text (and key script, when given) with --sample
    // and reads back the telemetry.
    void Fly(const std::string& scenario, const std::string& keys, std::vector<std::string> args)
    {
        WriteText(Work() / "flight.scn", scenario);
        args.insert(args.begin(), (Work() / "flight.scn").string());
        if (!keys.empty()) {
            WriteText(Work() / "flight.keys", keys);
            args.insert(args.end(), {"--keys", (Work() / "flight.keys").string()});
        }
        args.insert(args.end(), {"--out", (Work() / "out").string()});
        std::string err;
        ASSERT_EQ(RunProgram(args, &err), 0) << err;
        rows_ = ReadTelemetry(Work() / "out" / "telemetry.csv");
    }

    // The rows of one vessel, in time order.
    std::vector<Row> Of(const std::string& vessel) const { return RowsOf(rows_, vessel); }

    std::vector<Row> rows_;
};

const char* const kHead =
    "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.52\nEND_ENVIRONMENT\n"
    "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\nBEGIN_SHIPS\n";

TEST_F(MeetingPointsTest, TheCoverFliesOnAsItsOwnVesselUntilItIsFartherThan3000m)
{
    // The spacecraft in a 400 km orbit releases its cover at 1 s; the cover
    // drifts off at 1.3 m/s along the spacecraft's +z (the velocity) and
    // its orbit carries it away.  It is deleted in the first step in which
    // it is farther than 3000 m.
    Fly(std::string(kHead) +
            "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.5\n"
            "  AROT 0 0 0\nEND\nEND_SHIPS\n",
        "1 B\n", {"--time", "2400", "--dt", "0.5", "--sample", "0.5"});
    const std::vector<Row> craft = Of("Stargazer"), cover = Of("baylid");
    ASSERT_GT(cover.size(), 10u);
    EXPECT_EQ(cover.front().at("class"), "baylid");  // served by its own module
    EXPECT_NEAR(Num(cover.front(), "time_s"), 1.0, 0.5 + 1e-9);
    // Row i of the cover and the spacecraft's row at the same time.
    auto craftAt = [&craft](const Row& r) {
        return *std::find_if(craft.begin(), craft.end(),
                             [&r](const Row& c) { return c.at("time_s") == r.at("time_s"); });
    };
    EXPECT_LT(Distance(cover.front(), craftAt(cover.front())), 10);
    const Row& last = cover.back();
    EXPECT_LE(Distance(last, craftAt(last)), 3000);
    // The sample after the cover's last: the spacecraft is still there, the
    // cover no longer.
    const double lastCover_s = Num(last, "time_s");
    ASSERT_GT(Num(craft.back(), "time_s"), lastCover_s) << "the cover was never deleted";
    EXPECT_GT(Distance(last, craftAt(last)), 2900);
    EXPECT_NE(ReadText(Work() / "out" / "final.scn").find("  SPAWNSTATUS 1\n"), std::string::npos);
}

TEST_F(MeetingPointsTest, TheFairingHalvesPushApartAndDeleteThemselvesAboveTheirBand)
{
    // Both halves at one place just below the band's top (150000 m),
    // pushing apart along their y axes (global y for ShroudA, -y for
    // ShroudB) from a radial climb of 20 m/s: they leave the band upwards
    // within seconds.
    Fly(std::string(kHead) +
            "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.5\n  AROT 0 0 0\nEND\n"
            "ShroudA:ShroudA\n  STATUS Orbiting Earth\n  RPOS 6520910 0 0\n  RVEL 20 0 7818\n  AROT 0 0 0\nEND\n"
            "ShroudB:ShroudB\n  STATUS Orbiting Earth\n  RPOS 6520910 0 0\n  RVEL 20 0 7818\n  AROT 0 0 0\nEND\n"
            "END_SHIPS\n",
        "", {"--time", "60", "--sample", "0.1"});
    for (const char* half : {"ShroudA", "ShroudB"}) {
        const std::vector<Row> rows = Of(half);
        ASSERT_GT(rows.size(), 2u) << half;
        for (const Row& r : rows) EXPECT_LE(Num(r, "altitude_m"), 150000 + 3) << half << " at " << r.at("time_s");
        EXPECT_GT(Num(rows.back(), "altitude_m"), 149990) << half;
        EXPECT_LT(Num(rows.back(), "time_s"), 59) << half << " stayed";
    }
    // They pushed apart, ShroudA toward +y, ShroudB toward -y.
    const std::vector<Row> a = Of("ShroudA"), b = Of("ShroudB");
    const std::size_t n = std::min(a.size(), b.size()) - 1;
    EXPECT_GT(Distance(a[n], b[n]), 0.5);
    EXPECT_GT(Num(a[n], "y_m") - Num(b[n], "y_m"), 0.5);
}

TEST_F(MeetingPointsTest, TheSpentStageBurnsItsKilogramInThreeSeconds)
{
    Fly(std::string(kHead) +
            "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.5\n  AROT 0 0 0\nEND\n"
            "Dropstage:Dropstage\n  STATUS Orbiting Earth\n  RPOS 6771010 0 -40\n  RVEL 0 0 7672.5\n  AROT 0 0 0\nEND\n"
            "END_SHIPS\n",
        "", {"--time", "5", "--sample", "0.5"});
    const std::vector<Row> stage = Of("Dropstage");
    ASSERT_EQ(stage.size(), 11u);
    // Full at the start; the level the stage sets in its first step burns
    // from the next one (0.1 s) on: linear to empty three seconds later,
    // empty after.
    for (const Row& r : stage) {
        const double t_s = Num(r, "time_s");
        EXPECT_NEAR(Num(r, "propellant_kg"), std::clamp(1 - (t_s - 0.1) / 3, 0.0, 1.0), 1e-6) << t_s;
        EXPECT_NEAR(Num(r, "mass_kg") - Num(r, "empty_mass_kg"), Num(r, "propellant_kg"), 1e-7) << t_s;
    }
}

TEST_F(MeetingPointsTest, TheBatteryDrainsInShadowAndChargesInSunlight)
{
    // A 400 km orbit through the point under the Sun (found from the host's
    // own solar system at the scenario's date, whatever its axes), flown for
    // a little more than one revolution (5550 s), so that it passes through
    // Earth's shadow; the panels out (G at 1 s) and tracking the Sun from
    // 40 s, the battery half full.  Each update (every 18 s) moves it by
    // 0.1 in sunlight and -0.1 in shadow.
    vhost::Vec3 sun;
    {
        vhost::World world(Root().string());
        world.EnableSolarSystem();
        world.SetMJD(56300.52);
        sun = vhost::phys::Unit(world.Objects().BodyNamed("Sun")->pos_global_m -
                                world.Objects().BodyNamed("Earth")->pos_global_m);
    }
    // Along the orbit: perpendicular to the Sun's direction.
    const vhost::Vec3 along = vhost::phys::Unit(
        vhost::phys::Cross(sun, std::fabs(sun.y) < 0.9 ? vhost::Vec3{0, 1, 0} : vhost::Vec3{1, 0, 0}));
    const vhost::Vec3 r = sun * 6771010.0, v = along * 7672.5;
    char ship[512];
    std::snprintf(ship, sizeof ship,
                  "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS %.3f %.3f %.3f\n  RVEL %.6f %.6f %.6f\n"
                  "  AROT 0 0 0\n  BATTERY 50\nEND\nEND_SHIPS\n",
                  r.x, r.y, r.z, v.x, v.y, v.z);
    Fly(std::string(kHead) + ship, "1 G\n40 LSHIFT+C\n", {"--time", "6000", "--dt", "1", "--sample", "60"});
    const std::vector<Row> rows = Of("Stargazer");
    ASSERT_GT(rows.size(), 90u);
    int falling = 0, rising = 0;
    for (std::size_t i = 2; i + 1 < rows.size(); ++i) {
        // Samples a minute apart, both in the same light (the shadow's edge
        // by the host's cylinder and by the spacecraft's cone may differ by
        // a few seconds, so a minute at each edge is left out).
        const std::string light = rows[i].at("sunlit");
        if (rows[i - 1].at("sunlit") != light || rows[i + 1].at("sunlit") != light) continue;
        const double change = Num(rows[i + 1], "BATTERY") - Num(rows[i], "BATTERY");
        if (light == "0") {
            EXPECT_LT(change, 0) << "in shadow at " << rows[i].at("time_s");
            ++falling;
        } else if (Num(rows[i], "time_s") > 120) {  // once tracking is on
            EXPECT_GT(change, 0) << "in sunlight at " << rows[i].at("time_s");
            ++rising;
        }
    }
    EXPECT_GT(falling, 20);  // over half an hour of shadow
    EXPECT_GT(rising, 20);
}

TEST_F(MeetingPointsTest, TheTelemetrySaysWhereOverTheBodyAndWhichOrbit)
{
    // Covers at the scenario's date in orbits set up in Earth's own axes
    // (found from the host's solar system): each at 400 km over latitude 30
    // deg and longitude -100 deg, moving east, west, north or slowly east
    // (at its apoapsis); the station landed in Florida.  One sample at 0 s.
    vhost::Mat3 rot;
    vhost::Vec3 spin;
    {
        vhost::World world(Root().string());
        world.EnableSolarSystem();
        world.SetMJD(56300.52);
        vhost::Body& earth = world.BodyRecord(vhost::World::HandleOf(*world.Objects().BodyNamed("Earth")));
        rot = earth.rot;
        spin = earth.angvel_global_rad_s;
    }
    const double lat = 30 * vhost::phys::kRadPerDeg, lon = -100 * vhost::phys::kRadPerDeg, r_m = 6771010;
    const double gm = vhost::phys::GetBodyConstants(vhost::phys::kEarth).gm_m3_s2;
    // Unit vectors in Earth's axes: up, east and north at the point.
    const vhost::Vec3 up{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    const vhost::Vec3 east{-std::sin(lon), 0, std::cos(lon)};
    const vhost::Vec3 north = vhost::phys::Cross(east, up) * -1.0;  // left-handed axes
    const double circular = std::sqrt(gm / r_m), slow = 7000;
    const double surface = vhost::phys::Norm(spin) * r_m * std::cos(lat);  // the ground's speed there
    struct Case {
        const char* name;
        vhost::Vec3 vel_local;
        double inc_deg, groundSpeed_m_s, sma_m, ecc;
    };
    const double slowSma = 1 / (2 / r_m - slow * slow / gm);
    const Case cases[] = {
        {"East", east * circular, 30, circular - surface, r_m, 0},
        {"West", east * -circular, 150, circular + surface, r_m, 0},
        {"North", north * circular, 90, std::hypot(circular, surface), r_m, 0},
        {"Slow", east * slow, 30, slow - surface, slowSma, r_m / slowSma - 1},
    };
    std::string ships;
    const vhost::Vec3 pos = rot * (up * r_m);
    for (const Case& c : cases) {
        const vhost::Vec3 vel = rot * c.vel_local;
        char ship[320];
        std::snprintf(ship, sizeof ship,
                      "%s:baylid\n  STATUS Orbiting Earth\n  RPOS %.4f %.4f %.4f\n  RVEL %.6f %.6f %.6f\n"
                      "  AROT 0 0 0\nEND\n",
                      c.name, pos.x, pos.y, pos.z, vel.x, vel.y, vel.z);
        ships += ship;
    }
    std::string head = kHead;
    head.replace(head.find("Ship Stargazer"), 14, "Ship East");
    Fly(head + ships + "Outpost:Outpost\n  STATUS Landed Earth\n  POS -80.604 28.608\nEND\nEND_SHIPS\n", "",
        {"--steps", "0", "--sample", "1"});
    for (const Case& c : cases) {
        const std::vector<Row> rows = Of(c.name);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        const Row& row = rows[0];
        EXPECT_NEAR(Num(row, "lat_deg"), 30, 1e-6) << c.name;
        EXPECT_NEAR(Num(row, "lon_deg"), -100, 1e-6) << c.name;
        EXPECT_NEAR(Num(row, "inc_deg"), c.inc_deg, 1e-6) << c.name;
        EXPECT_NEAR(Num(row, "ground_speed_m_s"), c.groundSpeed_m_s, 1e-3) << c.name;
        EXPECT_NEAR(Num(row, "sma_m"), c.sma_m, 1) << c.name;
        EXPECT_NEAR(Num(row, "ecc"), c.ecc, 1e-6) << c.name;
    }
    // The station turns with Earth: a ground speed of nothing, the whole
    // surface speed relative to Earth's centre, and no orbit.
    const std::vector<Row> station = Of("Outpost");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_NEAR(Num(station[0], "lat_deg"), 28.608, 1e-6);
    EXPECT_NEAR(Num(station[0], "lon_deg"), -80.604, 1e-6);
    EXPECT_NEAR(Num(station[0], "ground_speed_m_s"), 0, 1e-3);
    EXPECT_GT(Num(station[0], "speed_m_s"), 400);
    for (const char* column : {"sma_m", "ecc", "inc_deg"}) EXPECT_EQ(station[0].at(column), "") << column;
}

}  // namespace
}  // namespace integration
