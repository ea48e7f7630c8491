// scenario_lines_test.cpp - the host's own scenario lines as free functions
// over an object table and a flight model, without a World: what they
// write, that writing what was read gives the same lines, and the reasons
// for refusing a line.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/text.h"
#include "world/flight_model.h"
#include "world/object_table.h"
#include "world/scenario_lines.h"

namespace host_tests {
namespace {

using Lines = std::vector<std::string>;

class ScenarioLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Far from the origin, as a planet is: positions relative to it must
        // still round-trip to the last digit.
        objects_.AddBody("Earth", 6371010, 5.97e24, {1.496e11, -2.5e9, 1e3}, vhost::Mat3::Identity());
        objects_.AddBody("Moon", 1737400, 7.35e22, {1.4996e11, 0, 0}, vhost::Mat3::Identity());
    }

    // A live vessel with one tank (100 kg), two thrusters and, as every
    // vessel of the test, one child point and one to-parent point.
    vhost::VesselRecord& NewVessel(const std::string& name)
    {
        vhost::VesselRecord& v = objects_.NewVessel(name, "Test", 1);
        vhost::PropellantRecord tank;
        tank.maxMass_kg = tank.mass_kg = 100;
        const PROPELLANT_HANDLE h = objects_.AddPropellant(v, tank);
        vhost::ThrusterRecord t;
        t.prop = h;
        objects_.AddThruster(v, t);
        objects_.AddThruster(v, t);
        vhost::AttachmentRecord child, parent;
        parent.toparent = true;
        objects_.AddAttachment(v, child);
        objects_.AddAttachment(v, parent);
        objects_.MakeLive(v);
        return v;
    }

    // Applies every line; the reasons of the refused ones, in order.
    std::vector<std::string> Apply(vhost::VesselRecord& v, const Lines& lines)
    {
        std::vector<std::string> refused;
        for (const std::string& line : lines) {
            const std::string why = vhost::ApplyHostScenarioLine(v, line, objects_, flight_);
            if (!why.empty()) refused.push_back(why);
        }
        return refused;
    }

    vhost::ObjectTable objects_;
    vhost::FlightModel flight_{objects_};
};

TEST_F(ScenarioLinesTest, WrittenLinesReadBackToTheSameLines)
{
    const struct {
        const char* what;
        Lines read;
        Lines written;
    } cases[] = {
        {"free flight, any case and order",
         {"rvel 1.5 7700.25 -3", "STATUS Orbiting earth", "RPOS 6671000.123456 -12.5 1e-06", "AROT 10 -20 30",
          "VROT 0.5 0 -1", "PRPLEVEL 0:0.5", "THLEVEL 1:0.25"},
         {"STATUS Orbiting Earth", "RPOS 6671000.123456 -12.5 1e-06", "RVEL 1.5 7700.25 -3", "AROT 10 -20 30",
          "VROT 0.5 0 -1", "PRPLEVEL 0:0.5", "THLEVEL 1:0.25"}},
        {"landed, by its place",
         {"STATUS Landed Moon", "POS -12.5 45.25", "HEADING 270"},
         {"STATUS Landed Moon", "POS -12.5 45.25", "HEADING 270", "PRPLEVEL 0:1"}},
        {"no body and nothing set",
         {},
         {"STATUS Orbiting", "RPOS 0 0 0", "RVEL 0 0 0", "AROT 0 0 0", "VROT 0 0 0", "PRPLEVEL 0:1"}},
        {"a negative zero is written without its sign",
         {"RPOS -0 0 -0", "RVEL -0.0 0 0"},
         {"STATUS Orbiting", "RPOS 0 0 0", "RVEL 0 0 0", "AROT 0 0 0", "VROT 0 0 0", "PRPLEVEL 0:1"}},
        {"every number is written so that it reads back as the same double",
         {"RPOS 6513075.862609863 -0.18829345703125 1e-07", "RVEL 7000000 0.1 1e+300", "AROT 10 -20 30.000000000000004",
          "VROT 0.30000000000000004 0 -1"},
         {"STATUS Orbiting", "RPOS 6513075.862609863 -0.18829345703125 1e-07", "RVEL 7000000 0.1 1e+300",
          "AROT 10 -20 30.000000000000004", "VROT 0.30000000000000004 0 -1", "PRPLEVEL 0:1"}},
        {"levels are limited to 0 ... 1",
         {"PRPLEVEL 0:1.5", "THLEVEL 0:-1 1:2"},
         {"STATUS Orbiting", "RPOS 0 0 0", "RVEL 0 0 0", "AROT 0 0 0", "VROT 0 0 0", "PRPLEVEL 0:1", "THLEVEL 1:1"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vhost::VesselRecord& first = NewVessel("A" + std::to_string(n));
        EXPECT_EQ(Apply(first, c.read), Lines{});
        const Lines written = vhost::HostScenarioLines(first, objects_);
        EXPECT_EQ(written, c.written);
        vhost::VesselRecord& again = NewVessel("B" + std::to_string(n++));
        EXPECT_EQ(Apply(again, written), Lines{});
        EXPECT_EQ(vhost::HostScenarioLines(again, objects_), written);
    }
}

// Numbers are read in every form strtod reads (blanks, a sign, hexadecimal,
// an exponent, a result too small for a double), each to the same double.
TEST_F(ScenarioLinesTest, NumbersAreReadInEveryFormStrtodReads)
{
    vhost::VesselRecord& v = NewVessel("Forms");
    EXPECT_EQ(Apply(v, {"RPOS +1e3 \t0x10 1e300", "RVEL .5 -2.5e-1 1e-400", "VROT 0.1 7821.283295 -6516010.000001"}),
              Lines{});
    EXPECT_EQ(v.RelPos().x, 1000.0);
    EXPECT_EQ(v.RelPos().y, 16.0);
    EXPECT_EQ(v.RelPos().z, 1e300);
    EXPECT_EQ(v.RelVel().x, 0.5);
    EXPECT_EQ(v.RelVel().y, -0.25);
    EXPECT_EQ(v.RelVel().z, std::strtod("1e-400", nullptr));
    const double perDegree = 57.295779513082320877;
    EXPECT_EQ(v.AngVel().x, std::strtod("0.1", nullptr) / perDegree);
    EXPECT_EQ(v.AngVel().y, std::strtod("7821.283295", nullptr) / perDegree);
    EXPECT_EQ(v.AngVel().z, std::strtod("-6516010.000001", nullptr) / perDegree);
}

// Decimal numbers of every length, scale and sign, and the texts next to
// the short form the host reads directly (a point without digits after it,
// 15 and 16 digits, 22 and 23 after the point, an exponent), are read to
// exactly the double strtod reads, the sign of a zero included.
TEST_F(ScenarioLinesTest, DecimalNumbersAreReadToTheDoubleStrtodReads)
{
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.000000",
                                      "-0.000000",
                                      "123.",
                                      "-7.",
                                      "999999999999999",
                                      "9999999999999999",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "123456789012345e-3",
                                      "1.5E2",
                                      "6516010.000000",
                                      "-4900014.290"};
    std::mt19937_64 random(16);
    for (int i = 0; i < 30000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        const int point = static_cast<int>(random() % (digits + 1));  // digits before the point
        std::string t = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point && point > 0) t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(t);
    }
    vhost::VesselRecord& v = NewVessel("Digits");
    for (const std::string& t : texts) {
        ASSERT_EQ(Apply(v, {"RPOS " + t + " 0 0"}), Lines{}) << t;
        const double expected = std::strtod(t.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&v.RelPos().x, &expected, sizeof expected), 0)
            << t << ": " << vhost::FormatNumber(v.RelPos().x) << " read, strtod reads "
            << vhost::FormatNumber(expected);
    }
}

TEST_F(ScenarioLinesTest, AChildWritesItsParentAndThePoints)
{
    NewVessel("Mother");
    vhost::VesselRecord& kid = NewVessel("Kid");
    EXPECT_EQ(Apply(kid, {"ATTACHED 0:0,mother"}), Lines{});
    EXPECT_EQ(vhost::HostScenarioLines(kid, objects_).back(), "ATTACHED 0:0,Mother");
    // A second parent is refused and the first stays.
    NewVessel("Other");
    EXPECT_EQ(Apply(kid, {"ATTACHED 0:0,Other"}),
              Lines{"the attachment point is taken or the vessel has a parent already"});
    EXPECT_EQ(vhost::HostScenarioLines(kid, objects_).back(), "ATTACHED 0:0,Mother");
}

TEST_F(ScenarioLinesTest, RefusedLinesGiveTheirReasonAndChangeNothing)
{
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"RPOS 1 2", "RPOS needs three numbers"},
        {"STATUS Orbiting Mars", "unknown body \"Mars\""},
        {"ATTACHED 1:0,Mother", "no such attachment point"},
        {"ATTACHED 0:0,", "no vessel \"\" to attach to (a parent comes before its children)"},
        {"HEADING north", "HEADING needs one number, degrees"},
        {"FUEL", "FUEL needs one number, the level of every tank"},
        {"FUEL 0.5 1", "FUEL needs one number, the level of every tank"},
        {"FOO 1\r2", "a control character (\\r) in a line the host would keep as written"},
        {"FOO \x1b[2J", "a control character (\\x1b) in a line the host would keep as written"},
        {"FOO \x7f", "a control character (\\x7f) in a line the host would keep as written"},
    };
    NewVessel("Mother");
    int n = 0;
    for (const auto& c : cases) {
        vhost::VesselRecord& v = NewVessel("V" + std::to_string(n++));
        const Lines before = vhost::HostScenarioLines(v, objects_);
        EXPECT_EQ(Apply(v, {c.line}), Lines{c.why}) << c.line;
        EXPECT_EQ(vhost::HostScenarioLines(v, objects_), before) << c.line;
        EXPECT_TRUE(v.keptLines.empty()) << c.line;
    }
}

// FUEL sets every tank to one level (limited to 0 ... 1), saved as PRPLEVEL;
// PRPLEVEL after it sets its own tanks.
TEST_F(ScenarioLinesTest, FuelSetsEveryTankToOneLevel)
{
    const struct {
        Lines read;
        const char* written;
    } cases[] = {
        {{"FUEL 0.25"}, "PRPLEVEL 0:0.25 1:0.25"},
        {{"fuel 1.5"}, "PRPLEVEL 0:1 1:1"},
        {{"FUEL -1"}, "PRPLEVEL 0:0 1:0"},
        {{"FUEL 0.25", "PRPLEVEL 1:0.5"}, "PRPLEVEL 0:0.25 1:0.5"},
        {{"PRPLEVEL 1:0.5", "FUEL 0.75"}, "PRPLEVEL 0:0.75 1:0.75"},
    };
    int n = 0;
    for (const auto& c : cases) {
        vhost::VesselRecord& v = NewVessel("F" + std::to_string(n++));
        vhost::PropellantRecord small;
        small.maxMass_kg = small.mass_kg = 40;
        objects_.AddPropellant(v, small);
        EXPECT_EQ(Apply(v, c.read), Lines{}) << c.read[0];
        EXPECT_EQ(vhost::HostScenarioLines(v, objects_).back(), c.written) << c.read[0];
        EXPECT_TRUE(v.keptLines.empty());
    }
    vhost::VesselRecord& single = NewVessel("Single");
    EXPECT_EQ(Apply(single, {"FUEL 0.25"}), Lines{});
    EXPECT_DOUBLE_EQ(single.propellants[0].mass_kg, 25);
}

// A line that is not one of the host's is kept as read (trimmed), in order,
// and written after the host's own lines; the simulator's own lines are
// known, any other is marked unknown.  Read again, the written lines keep
// the same lines.
TEST_F(ScenarioLinesTest, OtherLinesAreKeptAndWrittenAfterTheHostsOwn)
{
    vhost::VesselRecord& v = NewVessel("Keeper");
    EXPECT_EQ(
        Apply(v, {"  NAVFREQ 402 94 ", "STATUS Orbiting", "WHEELS 6", "xpdr 466", "DOCKINFO 0:0,Mother", "IDS 0:588 10",
                  "AFCMODE 7", "NAVMODE 1 4", "RCSMODE 2", "ALT 1.5", "ALTITUDE 3", "SKIN\tgold  leaf", "RPOSX 1 2 3"}),
        Lines{});
    const Lines kept = {"NAVFREQ 402 94", "WHEELS 6",   "xpdr 466",         "DOCKINFO 0:0,Mother",
                        "IDS 0:588 10",   "AFCMODE 7",  "NAVMODE 1 4",      "RCSMODE 2",
                        "ALT 1.5",        "ALTITUDE 3", "SKIN\tgold  leaf", "RPOSX 1 2 3"};
    const std::vector<bool> unknown = {false, true, false, false, false, false, false, false, false, true, true, true};
    ASSERT_EQ(v.keptLines.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(v.keptLines[i].text, kept[i]) << i;
        EXPECT_EQ(v.keptLines[i].unknown, unknown[i]) << kept[i];
    }
    Lines written = {"STATUS Orbiting", "RPOS 0 0 0", "RVEL 0 0 0", "AROT 0 0 0", "VROT 0 0 0", "PRPLEVEL 0:1"};
    written.insert(written.end(), kept.begin(), kept.end());
    EXPECT_EQ(vhost::HostScenarioLines(v, objects_), written);

    vhost::VesselRecord& again = NewVessel("Again");
    EXPECT_EQ(Apply(again, written), Lines{});
    EXPECT_EQ(vhost::HostScenarioLines(again, objects_), written);
}

// Numbers are written in the fewest digits that read back as the same
// double, in plain decimals where a scenario's numbers usually are.
TEST(FormatNumberTest, FewestDigitsThatReadBackAsTheSameDouble)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {7000000, "7000000"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "0"},
        {6513075.862609863, "6513075.862609863"},
        {1e-4, "0.0001"},
        {-0.00012345678901234567, "-0.00012345678901234567"},
        {1e-5, "1e-05"},
        {9999999999999998.0, "9999999999999998"},
        {1e16, "1e+16"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = vhost::FormatNumber(c.x);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.x);
    }
    EXPECT_EQ(vhost::FormatNumber(std::nan("")), "nan");
    EXPECT_EQ(vhost::FormatNumber(-INFINITY), "-inf");
}

}  // namespace
}  // namespace host_tests
