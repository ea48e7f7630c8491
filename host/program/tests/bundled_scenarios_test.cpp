// The scenarios bundled beside the mission (ROOT/Scenarios), each flown as
// its description block says (its "vessel-host NAME ..." line, which the
// README's table of the bundled scenarios gives too) and checked against what
// the description tells.  The checks take windows rather than exact seconds
// where the flight model decides: an event happens within a span of time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "integration_fixture.h"
#include "telemetry_rows.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// The text between a scenario's BEGIN_DESC and END_DESC lines.
std::string Description(const std::string& scenario)
{
    const std::size_t begin = scenario.find("BEGIN_DESC\n");
    const std::size_t end = scenario.find("\nEND_DESC");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return std::string();
    return scenario.substr(begin + 11, end - begin - 11);
}

// The times at which the vessel went into the shadow and came out of it
// again (a sample apart at most); a shadow the run ends in has no end.
std::vector<std::pair<double, double>> Shadows(const std::vector<Row>& rows)
{
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string before = rows[i - 1].at("sunlit"), now = rows[i].at("sunlit");
        if (before == "1" && now == "0") out.emplace_back(Num(rows[i], "time_s"), std::nan(""));
        if (before == "0" && now == "1" && !out.empty()) out.back().second = Num(rows[i], "time_s");
    }
    return out;
}

// The battery's value when a row was taken.
double Battery(const Row& row) { return Num(row, "BATTERY"); }

// In the shadow the battery never rises, in sunlight it never falls
// (comparing each sample with the next one in the same light).
void ExpectBatteryFollowsTheLight(const std::vector<Row>& rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string light = rows[i].at("sunlit");
        if (rows[i - 1].at("sunlit") != light) continue;
        if (light == "0")
            EXPECT_LE(Battery(rows[i]), Battery(rows[i - 1])) << "in shadow at " << rows[i].at("time_s");
        else
            EXPECT_GE(Battery(rows[i]), Battery(rows[i - 1])) << "in sunlight at " << rows[i].at("time_s");
    }
}

// The row at (the first sample at or after) a time.
const Row& At(const std::vector<Row>& rows, double t_s)
{
    for (const Row& r : rows)
        if (Num(r, "time_s") >= t_s - 1e-6) return r;
    return rows.back();
}

// The lines of one vessel's block in a saved scenario, without their indent.
std::vector<std::string> Block(const std::string& scenario, const std::string& header)
{
    std::vector<std::string> lines;
    std::istringstream in(scenario);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == header)
            inside = true;
        else if (inside && line == "END")
            break;
        else if (inside)
            lines.push_back(line.substr(line.find_first_not_of(' ')));
    }
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class BundledScenarioTest : public IntegrationTest {
protected:
    // Flies ROOT/Scenarios/NAME.scn with the options of its description's
    // "vessel-host NAME ..." line (ROOT standing for the test's root) into
    // Out(), and reads back the telemetry when there is one.
    void FlyAsDescribed(const std::string& name)
    {
        description_ = Description(ReadText(Root() / "Scenarios" / (name + ".scn")));
        ASSERT_FALSE(description_.empty()) << name << ".scn has no description";
        std::string command;
        for (const std::string& line : Lines(description_))
            if (line.rfind("vessel-host " + name + " ", 0) == 0) command = line;
        ASSERT_FALSE(command.empty()) << name << ".scn's description says no \"vessel-host " << name << " ...\"";
        // The README's table of the bundled scenarios gives the same command.
        EXPECT_NE(ReadText(VHOST_README).find("`" + command + "`"), std::string::npos) << command;
        std::istringstream words(command);
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            if (w.rfind("ROOT/", 0) == 0) w = (Root() / w.substr(5)).string();
            args.push_back(w);
        }
        args.erase(args.begin());  // vessel-host
        args.insert(args.end(), {"--out", Out().string()});
        std::string err;
        ASSERT_EQ(RunProgram(args, &err), 0) << err;
        if (fs::exists(Out() / "telemetry.csv")) rows_ = ReadTelemetry(Out() / "telemetry.csv");
    }

    fs::path Out() const { return Work() / "out"; }
    std::vector<Row> Of(const std::string& vessel) const { return RowsOf(rows_, vessel); }
    // The description tells this (so that a change of what it tells is a
    // change of the test too).
    void ExpectTold(const std::string& what) const
    {
        EXPECT_NE(Flat(description_).find(Flat(what)), std::string::npos) << "the description does not say " << what;
    }

    std::string description_;
    std::vector<Row> rows_;
};

TEST_F(BundledScenarioTest, EquatorialKeepsLatitudeZeroAndItsBatteryFollowsTwoEclipses)
{
    ASSERT_NO_FATAL_FAILURE(FlyAsDescribed("Equatorial"));
    const std::vector<Row> craft = Of("Stargazer");
    ASSERT_GT(craft.size(), 300u);
    for (const Row& r : craft) {
        ASSERT_EQ(r.at("ref"), "Earth");
        EXPECT_NEAR(Num(r, "lat_deg"), 0, 0.01) << r.at("time_s");
        EXPECT_LT(Num(r, "inc_deg"), 0.01) << r.at("time_s");
        EXPECT_NEAR(Num(r, "altitude_m"), 400000, 5000) << r.at("time_s");
    }
    // Two revolutions of 92 minutes, each through Earth's shadow for about
    // 35 minutes.
    ExpectTold("92-minute revolution");
    ExpectTold("about 35 minutes");
    const std::vector<std::pair<double, double>> shadows = Shadows(craft);
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_NEAR(shadows[1].first - shadows[0].first, 92 * 60, 120);
    for (const auto& [enter_s, leave_s] : shadows) {
        EXPECT_NEAR(leave_s - enter_s, 35 * 60, 5 * 60) << "the shadow from " << enter_s;
        // 0.1 % every 18 s in the shadow (the samples 30 s apart, the
        // updates 18 s apart: a few updates either way).
        const double lost = Battery(At(craft, enter_s)) - Battery(At(craft, leave_s));
        EXPECT_NEAR(lost, 0.1 * (leave_s - enter_s) / 18, 0.5) << "the shadow from " << enter_s;
    }
    ExpectTold("battery loses 0.1 % every 18 s, in sunlight it gains 0.05 % every 18 s");
    ExpectBatteryFollowsTheLight(craft);
    // Sunlit from the start to the first shadow, charging.
    const double sunlit_s = shadows[0].first - 30;
    EXPECT_NEAR(Battery(At(craft, sunlit_s)) - Battery(craft.front()), 0.05 * sunlit_s / 18, 0.3);
    ExpectTold("about 2 % lost a revolution");
    const double revolutions = Num(craft.back(), "time_s") / (92 * 60);
    EXPECT_NEAR((Battery(craft.front()) - Battery(craft.back())) / revolutions, 2, 1);

    // The clock from the launch-time file (the block gives no LAUNCHTIME),
    // the cover released, the panels out and tracking.
    for (const std::string& line : Block(ReadText(Root() / "Scenarios" / "Equatorial.scn"), "Stargazer:Stargazer"))
        EXPECT_NE(line.rfind("LAUNCHTIME", 0), 0u) << line;
    ExpectTold("MET 000:10:01 at 600 s");
    const std::vector<std::string> hud = Lines(ReadText(Out() / "hud-600.txt"));
    ASSERT_FALSE(hud.empty());
    EXPECT_EQ(hud[0], "25 200 0x00ff00 MET 000:10:01");
    EXPECT_TRUE(Has(hud, "25 260 0x00ff00 SUNTRACKING ACTIVE"));
    const std::vector<std::string> saved = Block(ReadText(Out() / "final.scn"), "Stargazer:Stargazer");
    for (const char* line : {"LAUNCHTIME 56300.500000", "ANIM_1 2 1.0000", "SUNTRACKING 1.000000", "SPAWNSTATUS 1"})
        EXPECT_TRUE(Has(saved, line)) << line;
    EXPECT_TRUE(fs::exists(Out() / "report.html"));
}

TEST_F(BundledScenarioTest, PassHoldsTheTransferUntilTheStationRisesThenCompletesIt)
{
    ASSERT_NO_FATAL_FAILURE(FlyAsDescribed("Pass"));
    // Message 18 to the station in every step of the transfer: 0 from the
    // second S at 2 s while the station is below the horizon, rising once it
    // is in view, 100 in the last.
    const std::vector<std::pair<double, int>> progress = TransferProgress(Out() / "messages.log");
    ASSERT_GT(progress.size(), 100u);
    EXPECT_NEAR(progress.front().first, 2, 0.15);
    const auto rises = std::find_if(progress.begin(), progress.end(), [](const auto& p) { return p.second > 0; });
    ASSERT_NE(rises, progress.end());
    ExpectTold("in view at about 60 s");
    EXPECT_GT(rises->first, 30);
    EXPECT_LT(rises->first, 120);
    ExpectTold("to 100 % at about 240 s");
    EXPECT_GE(progress.back().second, 100);
    EXPECT_GT(progress.back().first, 180);
    EXPECT_LT(progress.back().first, 330);
    for (auto p = rises; p != progress.end() && p + 1 != progress.end(); ++p)
        EXPECT_LT(p->second, 100) << "at " << p->first << ": the transfer completes with its last message";

    ExpectTold("the transmission report is written");
    const std::vector<std::string> report = Lines(ReadText(Out() / "sendreport.txt"));
    ASSERT_EQ(report.size(), 13u);
    EXPECT_EQ(report[5], "Result = successfull");

    // At 200 s both displays follow it.
    ExpectTold("At 200 s both displays follow it");
    const std::string hud = ReadText(Out() / "hud-200.txt");
    const std::size_t status = hud.find("25 360 0x00ff00 Transmitting status: ");
    ASSERT_NE(status, std::string::npos) << hud;
    const double sent = std::stod(hud.substr(status + 37));
    EXPECT_GT(sent, 5);
    EXPECT_LT(sent, 100);
    EXPECT_EQ(ReadText(Out() / "hud-200@Outpost.txt").rfind("25 200 0x00ff00 ACQUIRING DATA FROM TELESCOPE ", 0), 0u);
}

TEST_F(BundledScenarioTest, MoonPassesOverTheRoverAndTheLanderBaseThenBehindTheMoon)
{
    ASSERT_NO_FATAL_FAILURE(FlyAsDescribed("Moon"));
    const std::vector<Row> craft = Of("Stargazer"), rover = Of("Moonbuggy"), base = Of("Landerbase");
    ASSERT_GT(craft.size(), 600u);
    ExpectTold("100 km orbit over the Moon's equator");
    for (const Row& r : craft) {
        ASSERT_EQ(r.at("ref"), "Moon") << r.at("time_s");
        EXPECT_NEAR(Num(r, "altitude_m"), 100000, 5000) << r.at("time_s");
        EXPECT_LT(Num(r, "inc_deg"), 1) << r.at("time_s");
    }
    // Over the rover (at its latitude and longitude, within 0.1 degrees,
    // 3 km of the Moon's surface) at about 600 s.
    ExpectTold("passing over the rover and the lander base at about 600 s");
    const double lat0 = Num(rover.front(), "lat_deg") * kPi / 180, lon0 = Num(rover.front(), "lon_deg") * kPi / 180;
    double closest_deg = 180, closest_s = 0;
    for (const Row& r : craft) {
        const double lat = Num(r, "lat_deg") * kPi / 180, lon = Num(r, "lon_deg") * kPi / 180;
        const double c = std::sin(lat) * std::sin(lat0) + std::cos(lat) * std::cos(lat0) * std::cos(lon - lon0);
        const double apart_deg = std::acos(std::min(1.0, c)) * 180 / kPi;
        if (apart_deg < closest_deg) {
            closest_deg = apart_deg;
            closest_s = Num(r, "time_s");
        }
    }
    EXPECT_LT(closest_deg, 0.1);
    EXPECT_GT(closest_s, 540);
    EXPECT_LT(closest_s, 660);
    // One revolution of 118 minutes, behind the Moon for about 46 of them,
    // the battery (full, tracking off) losing 0.1 % every 18 s there.
    ExpectTold("118-minute revolution");
    ExpectTold("for about 46 minutes, the battery losing 0.1 % every 18 s");
    const std::vector<std::pair<double, double>> shadows = Shadows(craft);
    ASSERT_EQ(shadows.size(), 1u);
    const auto [enter_s, leave_s] = shadows[0];
    EXPECT_NEAR(leave_s - enter_s, 46 * 60, 5 * 60);
    EXPECT_EQ(Battery(At(craft, enter_s - 10)), 100);
    EXPECT_NEAR(100 - Battery(At(craft, leave_s)), 0.1 * (leave_s - enter_s) / 18, 0.5);
    ExpectBatteryFollowsTheLight(craft);
    ExpectTold("MET 000:10:01 at 600 s");
    const std::vector<std::string> hud = Lines(ReadText(Out() / "hud-600.txt"));
    ASSERT_FALSE(hud.empty());
    EXPECT_EQ(hud[0], "25 200 0x00ff00 MET 000:10:01");

    // The rover and the lander base stand a few metres apart on the turning
    // Moon, in daylight.
    ExpectTold("landed 1, ground speed 0 and a speed of 4.6 m/s");
    ASSERT_EQ(rover.size(), craft.size());
    ASSERT_EQ(base.size(), craft.size());
    for (const std::vector<Row>* prop : {&rover, &base}) {
        for (const Row& r : *prop) {
            EXPECT_EQ(r.at("landed"), "1") << r.at("vessel");
            EXPECT_NEAR(Num(r, "ground_speed_m_s"), 0, 1e-6) << r.at("vessel");
            EXPECT_NEAR(Num(r, "speed_m_s"), 4.6, 0.05) << r.at("vessel");
            EXPECT_EQ(r.at("sunlit"), "1") << r.at("vessel") << " at " << r.at("time_s");
        }
    }
    ExpectTold("a few metres apart");
    EXPECT_LT(Distance(rover.back(), base.back()), 10);
}

}  // namespace
}  // namespace integration
