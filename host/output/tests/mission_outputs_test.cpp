// mission_outputs_test.cpp - the pieces of the run's telemetry, plots and
// report page that need no module: CSV fields, the shadow test, the plots
// drawn from a hand-made telemetry file, and the page's text and pictures.
// (The whole chain through the real modules: host/program/tests.)
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/hud_output.h"
#include "output/plots.h"
#include "output/report_page.h"
#include "output/telemetry.h"
#include "world/object_table.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

TEST(MissionOutputs, CsvFieldsAreQuotedOnlyWhenNeededAndReadBack)
{
    struct Case {
        std::string text, field;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
    };
    std::string line;
    for (const Case& c : cases) {
        EXPECT_EQ(vhost::CsvField(c.text), c.field) << c.text;
        line += (line.empty() ? "" : ",") + vhost::CsvField(c.text);
    }
    const std::vector<std::string> back = vhost::CsvFields(line);
    ASSERT_EQ(back.size(), std::size(cases));
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], cases[i].text) << i;
}

// Distinct vessels get distinct, short, safe plot files, the same ones in
// every run; names that are safe and short keep their plain file name.
TEST(MissionOutputs, EveryVesselGetsAPlotFileOfItsOwnShortAndSafe)
{
    using vhost::PlotFileName;
    EXPECT_EQ(PlotFileName("Stargazer", {}), "plot-Stargazer.png");
    EXPECT_EQ(PlotFileName("a_b", {}), "plot-a_b.png");
    const std::string spaced = PlotFileName("a b", {});
    EXPECT_NE(spaced, PlotFileName("a_b", {}));
    EXPECT_EQ(spaced.compare(0, 9, "plot-a_b-"), 0) << spaced;
    EXPECT_EQ(spaced, PlotFileName("a b", {}));  // the same in every run
    EXPECT_NE(PlotFileName("a\x1b", {}), PlotFileName("a\x1c", {}));

    const std::string longName(300, 'x'), otherLong = std::string(299, 'x') + "y";
    const std::string a = PlotFileName(longName, {}), b = PlotFileName(otherLong, {});
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 5 + vhost::kMaxPlotNamePart + 9 + 4) << a;
    for (const std::string& name : {spaced, a, PlotFileName("\x1b[2J/../\xc3\xa9", {})}) {
        for (char c : name.substr(0, name.size() - 4))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << name;
    }
    // Taken already (a file system that ignores case sees one name): a
    // suffix.
    EXPECT_EQ(PlotFileName("Rover", {"plot-rover.png"}), "plot-Rover-2.png");
    EXPECT_EQ(PlotFileName("Rover", {"plot-Rover.png", "plot-Rover-2.png"}), "plot-Rover-3.png");
}

TEST(MissionOutputs, APointIsInShadowInsideTheCylinderBehindEarthOrTheMoon)
{
    // The Sun on -x far away; Earth (radius 6371 km) at the origin; the
    // Moon (1737 km) 384000 km along +y.
    vhost::ObjectTable objects;
    objects.AddBody("Sun", 6.96e8, 2e30, {-1.5e11, 0, 0}, vhost::Mat3::Identity());
    objects.AddBody("Earth", 6.371e6, 6e24, {0, 0, 0}, vhost::Mat3::Identity());
    objects.AddBody("Moon", 1.737e6, 7.3e22, {0, 3.84e8, 0}, vhost::Mat3::Identity());
    struct Case {
        vhost::Vec3 pos_m;
        bool sunlit;
    };
    const Case cases[] = {
        {{-6.8e6, 0, 0}, true},         // between Earth and the Sun
        {{6.8e6, 0, 0}, false},         // right behind Earth
        {{6.8e6, 6.36e6, 0}, false},    // behind, just inside the radius
        {{6.8e6, 0, 6.38e6}, true},     // behind, just outside
        {{0, 6.8e6, 0}, true},          // beside Earth
        {{2e6, 3.84e8, 1.0e6}, false},  // behind the Moon
        {{2e6, 3.84e8, 1.8e6}, true},   // beside it
        {{-2e6, 3.84e8, 0}, true},      // before it
    };
    for (const Case& c : cases)
        EXPECT_EQ(vhost::Sunlit(objects, c.pos_m), c.sunlit) << c.pos_m.x << " " << c.pos_m.y << " " << c.pos_m.z;
}

class MissionOutputsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("vhost-mission-outputs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(MissionOutputsFiles, PlotsDrawTheColumnsThatChangeWithTheShadowShaded)
{
    // Sat's altitude and battery change, its speed does not; Still changes
    // nothing and gets no plot.  Sat is in shadow from 4 s to 6 s.
    std::string csv = "time_s,vessel,class,sunlit,altitude_m,speed_m_s,BATTERY\n";
    for (int t = 0; t <= 10; ++t) {
        const bool shadow = t >= 4 && t <= 6;
        csv += std::to_string(t) + ",Sat,Sat," + (shadow ? "0" : "1") + "," + std::to_string(400000 + 10 * t) +
               ",7600," + std::to_string(shadow ? 90 - t : 80 + t) + "\n";
        csv += std::to_string(t) + ",Still,Still,1,0,0,\n";
    }
    Write("telemetry.csv", csv);
    std::vector<vhost::PlotFile> plots;
    std::string error;
    ASSERT_TRUE(vhost::DrawPlots(
        Path("telemetry.csv"), [this](const std::string& n) { return Path(n); }, plots, error))
        << error;
    if (!vhost::PlotsAvailable()) {
        EXPECT_TRUE(plots.empty());
        return;
    }
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].vessel, "Sat");
    EXPECT_EQ(plots[0].name, "plot-Sat.png");
    EXPECT_EQ(plots[0].columns, (std::vector<std::string>{"altitude_m", "BATTERY"}));
    vhost::HudPicture picture;
    ASSERT_TRUE(vhost::ReadHudPicture(Path("plot-Sat.png"), picture, error)) << error;
    // The plot area runs from x = 90 to 940 over 0 ... 10 s: 5 s (in shadow)
    // is at 515, 2 s (sunlit) at 260; the first panel spans y 40 ... 240.
    const std::uint32_t grey = 0xD9D9D9, white = 0xFFFFFF;
    EXPECT_EQ(picture.At(515, 60) & 0xFFFFFF, grey);
    EXPECT_EQ(picture.At(260, 60) & 0xFFFFFF, white);
    EXPECT_FALSE(fs::exists(Path("plot-Still.png")));
}

TEST_F(MissionOutputsFiles, TheReportPageHasItsSectionsTheEventsAndThePicturesEmbedded)
{
    EXPECT_EQ(vhost::Base64(""), "");
    EXPECT_EQ(vhost::Base64("f"), "Zg==");
    EXPECT_EQ(vhost::Base64("fo"), "Zm8=");
    EXPECT_EQ(vhost::Base64("foo"), "Zm9v");
    EXPECT_EQ(vhost::Base64(std::string("\xff\x00\x10", 3)), "/wAQ");
    EXPECT_EQ(vhost::HtmlEscaped("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");

    Write("a.png", "PNGBYTES");
    vhost::ReportInputs in;
    in.scenario = "Mission.scn";
    in.end_s = 100;
    in.vessels = {"Stargazer (Stargazer)"};
    in.events = {{10, "baylid", "created by Stargazer (class baylid)"}, {60, "baylid", "deleted <far>"}};
    in.displays = {{30, "Stargazer's display at 30 s", Path("a.png")}};
    in.transmissionReport = "Result = successfull\n";
    in.finalScenario = "BEGIN_SHIPS\nEND_SHIPS\n";
    std::string page, error;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    for (const char* part : {"<section id=\"summary\">", "<section id=\"timeline\">", "<section id=\"displays\">",
                             "<section id=\"plots\">", "<section id=\"transmission\">", "<section id=\"scenario\">",
                             "<svg", "deleted &lt;far&gt;", "src=\"data:image/png;base64,UE5HQllURVM=\"",
                             "Result = successfull", "BEGIN_SHIPS", "No plots were drawn"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("http://", page.find("</svg>")), std::string::npos);  // nothing from the network

    in.displays[0].path = Path("missing.png");
    EXPECT_FALSE(vhost::ReportPage(in, page, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace host_tests
