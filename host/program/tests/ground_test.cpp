// Ground contact both ways, and air that can only slow a vessel, through
// vessel-host: a landed vessel whose engine pushes it up harder than its
// weight lifts off (and one too heavy for it stays), the 1 kg telescope
// cover let go at rest 1 km above the equator comes down at every step
// length, and the bundled mission's spent stage touches down at about the
// same time at 0.1 s, 10 s and 60 s steps.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "telemetry_rows.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The lines of the saved vessel block named name (its "name:class" line on).
std::vector<std::string> Block(const std::string& saved, const std::string& name)
{
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& line : Lines(saved)) {
        if (line.rfind(name + ":", 0) == 0) in = true;
        if (!in) continue;
        block.push_back(line);
        if (line == "END") break;
    }
    return block;
}

// The value of a line of a saved block ("" when it has none).
std::string Value(const std::vector<std::string>& block, const std::string& key)
{
    for (const std::string& line : block) {
        const std::size_t at = line.find_first_not_of(' ');
        if (at != std::string::npos && line.compare(at, key.size() + 1, key + " ") == 0)
            return line.substr(at + key.size() + 1);
    }
    return "";
}

double Radius(const std::string& rpos)
{
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(std::sscanf(rpos.c_str(), "%lf %lf %lf", &x, &y, &z), 3) << rpos;
    return std::sqrt(x * x + y * y + z * z);
}

// The time of the summary line "... VESSEL: touched down on ..." (-1: none).
double TouchdownTime(const std::string& summary, const std::string& vessel)
{
    for (const std::string& line : Lines(summary)) {
        const std::size_t at = line.find(vessel + ": touched down on Earth at ");
        if (at == std::string::npos) continue;
        double t = -1;
        std::sscanf(line.c_str(), "%lf", &t);
        return t;
    }
    return -1;
}

constexpr double kEarthRadius_m = 6371010;

TEST_F(IntegrationTest, ALandedVesselWhoseThrustExceedsItsWeightLiftsOffAndAHeavierOneStays)
{
    // Two hoppers side by side in Florida, their 20 kN engines lit from the
    // first step: with a fifth of its propellant one weighs 12.7 kN and
    // rises at some 5.5 m/s^2 (300 m in 10 s); full, the other weighs 24.5 kN
    // and stays, burning propellant all the same.
    const fs::path scenario = Work() / "hop.scn";
    WriteText(scenario,
              "BEGIN_SHIPS\n"
              "Light:Hopper\n  STATUS Landed Earth\n  POS -80.604 28.608\n  HEADING 0\n  PRPLEVEL 0:0.2\nEND\n"
              "Heavy:Hopper\n  STATUS Landed Earth\n  POS -80.603 28.608\n  HEADING 0\n  PRPLEVEL 0:1\nEND\n"
              "END_SHIPS\n");
    const fs::path out = Work() / "out";
    std::string summary;
    ASSERT_EQ(RunProgram({scenario.string(), "--time", "10", "--dt", "0.1", "--out", out.string()}, nullptr, &summary),
              0);
    EXPECT_NE(summary.find("0.000 s  Light: lifted off from Earth"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Heavy: lifted off"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("touched down"), std::string::npos) << summary;
    const std::string saved = ReadText(out / "final.scn");
    const std::vector<std::string> light = Block(saved, "Light"), heavy = Block(saved, "Heavy");
    EXPECT_EQ(Value(light, "STATUS"), "Orbiting Earth");
    const double height_m = Radius(Value(light, "RPOS")) - kEarthRadius_m;
    EXPECT_GT(height_m, 200);
    EXPECT_LT(height_m, 400);
    EXPECT_EQ(Value(heavy, "STATUS"), "Landed Earth");
    // 10 s at 6.67 kg/s of its 1,500 kg: 4.4 % burnt.
    double level = 0;
    ASSERT_EQ(std::sscanf(Value(heavy, "PRPLEVEL").c_str(), "0:%lf", &level), 1) << Value(heavy, "PRPLEVEL");
    EXPECT_NEAR(level, 1 - 66.7 / 1500, 1e-3);
}

TEST_F(IntegrationTest, ACoverLetGoAtRestAboveTheEquatorComesDownAtEveryStepLength)
{
    // The 1 kg cover at rest 1 km above the equator at J2000 (the air turns
    // past it at 465 m/s; its drag time constant, a fraction of a second, is
    // shorter than every step): it comes down on Earth after four to five
    // minutes at 0.1 s, 1 s and 10 s steps alike, at about its terminal
    // speed (under 5 m/s), its speed over the turning ground never above the
    // 465 m/s it started at.
    double first_s = 0;
    const fs::path scenario = Work() / "cover.scn";
    WriteText(scenario,
              "BEGIN_SHIPS\nCover:Baylid\n  STATUS Orbiting Earth\n  RPOS 6372010 0 0\n  RVEL 0 0 0\nEND\n"
              "END_SHIPS\n");
    for (const char* dt : {"0.1", "1", "10"}) {
        SCOPED_TRACE(std::string("--dt ") + dt);
        const fs::path out = Work() / (std::string("out-") + dt);
        std::string summary;
        ASSERT_EQ(RunProgram({scenario.string(), "--time", "600", "--dt", dt, "--sample", dt, "--out", out.string()},
                             nullptr, &summary),
                  0);
        const double down_s = TouchdownTime(summary, "Cover");
        EXPECT_GT(down_s, 200) << summary;
        EXPECT_LT(down_s, 330) << summary;
        if (first_s == 0) first_s = down_s;
        EXPECT_NEAR(down_s, first_s, 0.01 * first_s);
        double speed = 0;
        const std::size_t at = summary.find("Cover: touched down on Earth at ");
        ASSERT_NE(at, std::string::npos);
        std::sscanf(summary.c_str() + at + 32, "%lf", &speed);
        EXPECT_LT(speed, 5) << summary;
        EXPECT_EQ(Value(Block(ReadText(out / "final.scn"), "Cover"), "STATUS"), "Landed Earth");
        // The telemetry's speed over the ground at every sample.
        // (Empty once it stands on the ground: it has no speed over it.)
        const std::vector<Row> rows = ReadTelemetry(out / "telemetry.csv");
        ASSERT_GT(rows.size(), 1u);
        ASSERT_TRUE(rows.front().count("ground_speed_m_s")) << "no ground_speed_m_s column";
        for (const Row& r : rows) {
            if (r.at("ground_speed_m_s").empty()) continue;
            EXPECT_LE(Num(r, "ground_speed_m_s"), 465.2) << r.at("time_s");
        }
    }
}

TEST_F(IntegrationTest, TheMissionsSpentStageComesDownAtTheSameTimeAtCoarseSteps)
{
    // Within 2 % of its touchdown at 0.1 s steps (in the standard air, from
    // its 145 km orbit, some 4,660 s in).
    double at_s[3] = {};
    const char* dts[3] = {"0.1", "10", "60"};
    for (int i = 0; i < 3; ++i) {
        std::string summary;
        ASSERT_EQ(
            RunProgram({"--time", "7200", "--dt", dts[i], "--out", (Work() / dts[i]).string()}, nullptr, &summary), 0);
        at_s[i] = TouchdownTime(summary, "Dropstage");
        ASSERT_GT(at_s[i], 0) << "--dt " << dts[i] << "\n" << summary;
    }
    EXPECT_GT(at_s[0], 4000);
    EXPECT_LT(at_s[0], 5500);
    EXPECT_NEAR(at_s[1], at_s[0], 0.02 * at_s[0]);
    EXPECT_NEAR(at_s[2], at_s[0], 0.02 * at_s[0]);
}

}  // namespace
}  // namespace integration
