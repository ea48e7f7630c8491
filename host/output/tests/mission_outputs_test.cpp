// mission_outputs_test.cpp - the pieces of the run's telemetry, plots and
// report page that need no module: CSV fields, the plots drawn from a
// hand-made telemetry file, and the page's text and pictures.
// (The whole chain through the real modules: host/program/tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/hud_output.h"
#include "output/plots.h"
#include "output/report_page.h"
#include "output/report_views.h"
#include "output/telemetry.h"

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

    // A picture past the bound is named, not read (a sparse file: no disk
    // space, and no 64 MiB read).
    std::ofstream(Path("huge.png"), std::ios::binary) << "PNG";
    fs::resize_file(Path("huge.png"), vhost::kMaxPicture + 1);
    in.displays = {{30, "huge at 30 s", Path("huge.png")}, {40, "small at 40 s", Path("a.png")}};
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    EXPECT_NE(page.find("<figure><p>huge.png is 67108865 bytes, more than the page embeds (67108864)"),
              std::string::npos);
    EXPECT_NE(page.find("<figcaption>huge at 30 s</figcaption>"), std::string::npos);
    EXPECT_EQ(page.find("data:image/png;base64,UE5H\""), std::string::npos);  // "PNG" not embedded
    EXPECT_NE(page.find("src=\"data:image/png;base64,UE5HQllURVM=\""), std::string::npos);
}

TEST_F(MissionOutputsFiles, AFileIsReadFromItsOffsetUpToTheBound)
{
    Write("ten", "0123456789");
    struct Case {
        std::uintmax_t offset;
        std::size_t maxBytes;
        const char* read;
    };
    const Case cases[] = {
        {0, 100, "0123456789"},
        {0, 10, "0123456789"},
        {3, 4, "3456"},
        {7, 100, "789"},
        {10, 5, ""},
        {20, 5, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string read = vhost::ReadFileFrom(Path("ten"), c.offset, c.maxBytes);
        EXPECT_EQ(read, c.read) << c.offset << " " << c.maxBytes;
        // Its own size: no string of the bound's size cut down.
        EXPECT_LE(read.capacity(), std::max<std::size_t>(read.size(), 15)) << c.offset << " " << c.maxBytes;
    }
    EXPECT_EQ(vhost::ReadFileFrom(Path("missing"), 0, 100), "");
}

TEST_F(MissionOutputsFiles, TheFlightViewsTakeTheirPlacesAndThePlotsOfThePictures)
{
    // The flight section after the timeline, the interactive plots in place
    // of the plot pictures (the displays stay pictures), the scripts last.
    Write("a.png", "PNGBYTES");
    Write("plot.png", "PLOTBYTES");
    vhost::ReportInputs in;
    in.displays = {{30, "Stargazer's display at 30 s", Path("a.png")}};
    in.plots = {{100, "Stargazer", Path("plot.png")}};
    in.flight = "<section id=\"flight\">FLIGHT</section>";
    in.interactivePlots = "<div id=\"interactive-plots\"></div>";
    in.scripts = "<script>SCRIPTS</script>";
    std::string page, error;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    const std::size_t timeline = page.find("<section id=\"timeline\">"), flight = page.find("FLIGHT"),
                      displays = page.find("<section id=\"displays\">"), plots = page.find("<section id=\"plots\">"),
                      charts = page.find("<div id=\"interactive-plots\">"), scripts = page.find("SCRIPTS");
    EXPECT_LT(timeline, flight);
    EXPECT_LT(flight, displays);
    EXPECT_LT(plots, charts);
    EXPECT_LT(charts, scripts);
    EXPECT_EQ(page.compare(scripts - 8, 40, "<script>SCRIPTS</script></body></html>\n"), 0);
    EXPECT_NE(page.find(vhost::Base64("PNGBYTES")), std::string::npos);
    EXPECT_EQ(page.find(vhost::Base64("PLOTBYTES")), std::string::npos);
    EXPECT_EQ(page.find("No plots were drawn"), std::string::npos);
}

TEST(MissionOutputs, TheViewsDataAndScriptsCannotEndTheirElements)
{
    struct Case {
        std::string text, json;
    };
    const Case json[] = {
        {"Stargazer", "\"Stargazer\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"</script>", "\"\\u003c/script\\u003e\""},
        {"a\nb\t&", "\"a\\u000ab\\u0009\\u0026\""},
    };
    for (const Case& c : json) EXPECT_EQ(vhost::JsonString(c.text), c.json) << c.text;
    struct Script {
        const char* text;
        const char* safe;
    };
    const Script scripts[] = {
        {"a</script>b", "a<\\/script>b"}, {"x=\"</SCRIPT \"", "x=\"<\\/SCRIPT \""}, {"</style>", "<\\/style>"},
        {"a</div><b", "a</div><b"},       {"ends with </", "ends with </"},
    };
    for (const Script& s : scripts) EXPECT_EQ(vhost::ScriptSafe(s.text), s.safe) << s.text;
}

}  // namespace
}  // namespace host_tests
