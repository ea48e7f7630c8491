// mission_outputs_test.cpp - the pieces of the run's telemetry, plots and
// report page that need no module: CSV fields, the plots drawn from a
// hand-made telemetry file, and the page's text and pictures.
// (The whole chain through the real modules: host/program/tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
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

// Whether a picture has any pixel that is not white in the box.
bool Inked(const vhost::HudPicture& p, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((p.At(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// The rows of the series' blue in a column of a picture, within a panel.
std::vector<int> BlueRows(const vhost::HudPicture& p, int x, int y0, int y1)
{
    std::vector<int> rows;
    for (int y = y0; y <= y1; ++y) {
        const std::uint32_t c = p.At(x, y) & 0xFFFFFF;
        if ((c & 0xFF) > 0x80 && ((c >> 16) & 0xFF) < 0x80) rows.push_back(y);
    }
    return rows;
}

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
    EXPECT_TRUE(plots[0].shaded);
    EXPECT_EQ(vhost::PlotCaption(plots[0]), "Sat: altitude (km) and battery (%) against time (s); grey: in shadow");
    vhost::HudPicture picture;
    ASSERT_TRUE(vhost::ReadHudPicture(Path("plot-Sat.png"), picture, error)) << error;
    // The plot area runs from x = 90 to 940 over 0 ... 10 s: 5 s (in shadow)
    // is at 515, 2 s (sunlit) at 260; the first panel spans y 40 ... 240.
    const std::uint32_t grey = 0xD9D9D9, white = 0xFFFFFF;
    EXPECT_EQ(picture.At(515, 60) & 0xFFFFFF, grey);
    EXPECT_EQ(picture.At(260, 60) & 0xFFFFFF, white);
    EXPECT_FALSE(fs::exists(Path("plot-Still.png")));
    // The title says what the grey is (its text reaches past x = 150).
    EXPECT_TRUE(Inked(picture, 150, 260, 6, 30));
}

TEST_F(MissionOutputsFiles, PlotsKeepSmallChangesSmallAndMarkTheSamplesOfShortSeries)
{
    // Flat goes 1 m up and down on 400 km for 60 samples; Short has three
    // samples, the highest in the middle; Peak has 60, rising 100 m a
    // sample to its highest at 30 s and falling again.  None is in shadow.
    std::string csv = "time_s,vessel,class,sunlit,altitude_m\n";
    for (int t = 0; t < 60; ++t) {
        const std::string at = std::to_string(t);
        csv += at + ",Flat,F,1," + std::to_string(400000 + t % 2) + "\n";
        csv += at + ",Peak,P,1," + std::to_string(400000 + 100 * (30 - std::abs(t - 30))) + "\n";
        if (t < 3) csv += at + ",Short,S,1," + std::to_string(t == 1 ? 403000 : 400000 + 1000 * t) + "\n";
    }
    Write("telemetry.csv", csv);
    std::vector<vhost::PlotFile> plots;
    std::string error;
    ASSERT_TRUE(vhost::DrawPlots(
        Path("telemetry.csv"), [this](const std::string& n) { return Path(n); }, plots, error))
        << error;
    if (!vhost::PlotsAvailable()) GTEST_SKIP() << "this build draws no plots";
    ASSERT_EQ(plots.size(), 3u);
    for (const vhost::PlotFile& p : plots) {
        EXPECT_FALSE(p.shaded) << p.vessel;
        EXPECT_EQ(vhost::PlotCaption(p), p.vessel + ": altitude (km) against time (s)");
    }
    vhost::HudPicture flat, peak, shortOne;
    ASSERT_TRUE(vhost::ReadHudPicture(Path("plot-Flat.png"), flat, error)) << error;
    ASSERT_TRUE(vhost::ReadHudPicture(Path("plot-Peak.png"), peak, error)) << error;
    ASSERT_TRUE(vhost::ReadHudPicture(Path("plot-Short.png"), shortOne, error)) << error;
    // Flat's line lies across the middle of the panel (y 40 ... 240), in
    // the same rows all along: its axis spans a kilometre at least.
    std::vector<int> first;
    for (int x : {120, 300, 515, 700, 900}) {
        const std::vector<int> rows = BlueRows(flat, x, 41, 239);
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_NEAR(rows.front(), 140, 3) << x;
        EXPECT_NEAR(rows.back(), 140, 3) << x;
        if (first.empty()) first = rows;
        EXPECT_NEAR(rows.front(), first.front(), 1) << x;
    }
    // No word of a shadow in the title: only the name, up to x = 150.
    EXPECT_TRUE(Inked(flat, 90, 150, 6, 30));
    EXPECT_FALSE(Inked(flat, 150, 260, 6, 30));
    // Both peaks reach 403 km on an axis of 399.85 ... 403.15 km: y 49.1 in
    // the panel.  Just above the vertex (rows 46 and 47) a marker of Short's
    // (at 1 s of 0 ... 2: x 515), no line of Peak's (at 30 s of 0 ... 59:
    // x 522).
    const double vertexY = 240 - (403 - 399.85) / 3.3 * 200;
    ASSERT_NEAR(vertexY, 49.1, 0.05);
    EXPECT_EQ(BlueRows(shortOne, 515, 46, 47), (std::vector<int>{46, 47}));
    EXPECT_TRUE(BlueRows(peak, 522, 46, 47).empty());
    EXPECT_FALSE(BlueRows(peak, 522, 48, 52).empty());  // the line itself
}

TEST(MissionOutputs, AnAxisSpansAtLeastItsColumnsLeastSpanWithinItsBounds)
{
    auto column = [](const char* name) {
        for (const vhost::PlottedColumn& c : vhost::PlottedColumns())
            if (std::string(name) == c.column) return c;
        ADD_FAILURE() << name;
        return vhost::PlottedColumns().front();
    };
    struct Case {
        const char* column;
        double lo, hi;          // the series, in the column's unit
        double axisLo, axisHi;  // the axis before its 5 % either side, in the label's
    };
    const Case cases[] = {
        {"altitude_m", 400000, 400002, 400.001 - 0.5, 400.001 + 0.5},  // a flat line
        {"altitude_m", 0, 145000, 0, 145},                             // as it is
        {"altitude_m", -20, -20, -0.52, 0.48},                         // below the mean radius
        {"speed_m_s", 7672, 7672.004, 7.672002 - 0.005, 7.672002 + 0.005},
        {"speed_m_s", 0, 0.002, 0, 0.01},  // not below 0
        {"BATTERY", 99.5, 100, 90, 100},   // not above 100
        {"BATTERY", 40, 45, 37.5, 47.5},
        {"propellant_kg", 0, 0.5, 0, 1},
        {"message_prm", 0, 0, 0, 10},
        {"SUNTRACKING", 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        const vhost::AxisSpan axis = vhost::PlotAxis(column(c.column), c.lo, c.hi);
        const double pad = (c.axisHi - c.axisLo) * 0.05;
        EXPECT_NEAR(axis.lo, c.axisLo - pad, 1e-9) << c.column << " " << c.lo << " " << c.hi;
        EXPECT_NEAR(axis.hi, c.axisHi + pad, 1e-9) << c.column << " " << c.lo << " " << c.hi;
    }
}

TEST(MissionOutputs, TickStepsAreRoundAndGiveEnoughTicks)
{
    struct Case {
        double lo, hi;
        int minTicks;
        double step;
    };
    const Case cases[] = {
        {0, 7200, 6, 1000},    {0, 7200, 8, 1000},       {0, 86400, 8, 10000}, {399.45, 400.55, 4, 0.2}, {0, 10, 4, 2},
        {-0.05, 1.05, 4, 0.2}, {7.667, 7.678, 4, 0.002}, {0, 2.2, 4, 0.5},     {-145, 5, 4, 20},
    };
    for (const Case& c : cases) {
        const double step = vhost::AxisTickStep(c.lo, c.hi, c.minTicks);
        EXPECT_NEAR(step, c.step, c.step * 1e-9) << c.lo << " " << c.hi;
        EXPECT_GE(std::floor(c.hi / step + 1e-9) - std::ceil(c.lo / step - 1e-9) + 1, c.minTicks) << c.lo;
    }
    EXPECT_EQ(vhost::AxisTickStep(5, 5, 4), 1);  // no range
}

TEST_F(MissionOutputsFiles, TheVesselsWithoutAPlotAreTheStillAndTheOnceSampled)
{
    // Moves changes its altitude; Still changes nothing in its plotted
    // columns (only its mass); Once is sampled once; Late has a battery that
    // changes only after its first sample.
    std::string csv = "time_s,vessel,class,altitude_m,mass_kg,BATTERY\n";
    for (int t = 0; t <= 3; ++t) {
        const std::string at = std::to_string(t);
        csv += at + ",Moves,M," + std::to_string(1000 + t) + ",5,\n";
        csv += at + ",Still,S,1000," + std::to_string(5 + t) + ",80\n";
        if (t == 1) csv += at + ",Once,O,1000,5,80\n";
        if (t >= 2) csv += at + ",Late,L,1000,5," + std::to_string(80 + t) + "\n";
    }
    Write("telemetry.csv", csv);
    std::vector<std::string> still, once;
    std::string error;
    ASSERT_TRUE(vhost::UnplottedVessels(Path("telemetry.csv"), still, once, error)) << error;
    EXPECT_EQ(still, std::vector<std::string>{"Still"});
    EXPECT_EQ(once, std::vector<std::string>{"Once"});
    EXPECT_FALSE(vhost::UnplottedVessels(Path("missing.csv"), still, once, error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos);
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
    in.events =
        vhost::VesselEvents({{10, "baylid", "created by Stargazer (class baylid)"}, {60, "baylid", "deleted <far>"}});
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

// How often a text holds a part.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(MissionOutputsFiles, TheReportPageSaysHowItWasRunAndTellsEachKindOfEvent)
{
    vhost::ReportInputs in;
    in.scenario = "Mission.scn";
    in.end_s = 40;
    in.vessels = {"Stargazer (Stargazer)"};
    in.run.commandLine = "vessel-host --time 40 --out 'a <b>'";
    in.run.version = "vessel-host 1.0";
    in.run.root = "/sim";
    in.run.dt_s = 0.1;
    in.run.steps = 400;
    in.run.keys = "/sim/Scenarios/Mission.keys";
    in.run.presses = 7;
    in.run.sample_s = 10;
    in.run.startMjd = 51544.5;
    in.run.endMjd = 51544.5 + 40 / 86400.0;
    using vhost::EventKind;
    in.events = {{2, EventKind::Key, "Stargazer", "key G pressed"},
                 {10, EventKind::Vessel, "baylid", "created by Stargazer (class baylid)"},
                 {25, EventKind::Light, "Stargazer", "entered the shadow of Earth"},
                 {30, EventKind::Link, "Stargazer", "Outpost came into view (rose above the horizon)"},
                 {35, EventKind::Transfer, "Stargazer", "completed its transfer to Outpost (100 %)"}};
    std::string page, error;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    const std::size_t how = page.find("<section id=\"how\"><h2>How this was run</h2>");
    ASSERT_NE(how, std::string::npos);
    EXPECT_LT(page.find("<section id=\"summary\">"), how);
    EXPECT_LT(how, page.find("<section id=\"timeline\">"));
    for (const char* part :
         {"<tr><th>command line</th><td><code>vessel-host --time 40 --out 'a &lt;b&gt;'</code></td></tr>",
          "<tr><th>version</th><td>vessel-host 1.0</td></tr>",
          "<tr><th>simulator root</th><td><code>/sim</code></td></tr>",
          "<tr><th>step</th><td>0.1 s, 400 steps: 40.000 s of simulated time; time acceleration 1</td></tr>",
          "<tr><th>key script</th><td><code>/sim/Scenarios/Mission.keys</code>, 7 presses</td></tr>",
          "<tr><th>telemetry</th><td>every 10 s (telemetry.csv)</td></tr>",
          "<tr><th>start</th><td>MJD 51544.500000 (2000-01-01 12:00:00)</td></tr>",
          "<tr><th>end</th><td>MJD 51544.500463 (2000-01-01 12:00:40)</td></tr>",
          // Each kind in the table with its class, on the axis in its colour.
          "<tr class=\"k-key\"><td>2.0 s</td><td>Stargazer</td><td>key G pressed</td></tr>",
          "<tr class=\"k-vessel\"><td>10.0 s</td><td>baylid</td>",
          "<tr class=\"k-light\"><td>25.0 s</td><td>Stargazer</td><td>entered the shadow of Earth</td></tr>",
          "<tr class=\"k-link\"><td>30.0 s</td><td>Stargazer</td><td>Outpost came into view",
          "<tr class=\"k-transfer\"><td>35.0 s</td><td>Stargazer</td><td>completed its transfer", "fill=\"#7a3db8\"/>",
          "fill=\"#b03030\"/>", "fill=\"#707070\"/>", "fill=\"#208040\"/>", "fill=\"#c05800\"/>",
          "<span class=\"k-link\">&#9679;</span> the station in and out of view",
          // Round times on the axis.
          ">0 s</text>", ">5 s</text>", ">40 s</text>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("No event"), std::string::npos);

    // A long text is cut on the time axis, whole in the table.
    const std::string longWhat = "key B pressed (keys.txt line 3: " + std::string(150, 'x') + ")";
    in.events.push_back({38, EventKind::Key, "Stargazer", longWhat});
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    const std::string label = "38.0 s  Stargazer: " + longWhat;
    EXPECT_NE(page.find(">" + label.substr(0, 92) + " ...</text>"), std::string::npos);
    EXPECT_NE(page.find("<td>" + longWhat + "</td>"), std::string::npos);

    // Past kMaxMarks events the axis draws the first of them; the table all.
    in.events.assign(vhost::kMaxMarks + 10, vhost::ReportEvent{20, EventKind::Key, "Stargazer", "key K pressed"});
    in.eventsLeftOut = 3;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    EXPECT_EQ(Count(page, "<circle"), vhost::kMaxMarks);
    EXPECT_EQ(Count(page, "<tr class=\"k-key\">"), vhost::kMaxMarks + 10);
    EXPECT_NE(page.find("The time axis shows the first 120 of 130; the table has every event."), std::string::npos);
    EXPECT_NE(page.find("3 more events were not noted"), std::string::npos);
}

TEST(MissionOutputs, CalendarDatesOfMjds)
{
    struct Case {
        double mjd;
        const char* date;
    };
    const Case cases[] = {{51544.5, "2000-01-01 12:00:00"},
                          {0, "1858-11-17 00:00:00"},
                          {56300.498611, "2013-01-08 11:58:00"},
                          {56300.99998, "2013-01-08 23:59:58"},
                          {56300.999999, "2013-01-09 00:00:00"}};  // to the nearest second
    for (const Case& c : cases) EXPECT_EQ(vhost::CalendarDate(c.mjd), c.date) << c.mjd;
}

TEST_F(MissionOutputsFiles, EmptySectionsSayWhyTheyAreEmpty)
{
    vhost::ReportInputs in;
    in.scenario = "Empty.scn";
    in.noPlotsWhy = "the run took no telemetry (see --sample)";
    std::string page, error;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    for (const char* part :
         {"<p>No vessel is left at the end of the run.</p>",
          "<p id=\"no-events\">Nothing happened that the run notes: no key was pressed (see --keys), no vessel was "
          "created, deleted or attached, none touched down, entered or left a shadow, the station neither came into "
          "nor went out of view, and no transfer ran; no display was drawn (see --hud).</p>",
          "<tr><th>key script</th><td>none (see --keys)</td></tr>",
          "<tr><th>telemetry</th><td>none (see --sample)</td></tr>", "<p>No display was drawn (see --hud).</p>",
          "<p id=\"no-plots\">No plots were drawn: the run took no telemetry (see --sample).</p>",
          "<p>No transfer was completed in this run.</p>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<table id=\"events\""), std::string::npos);

    // Displays but no event; vessels without plots, and why.
    Write("a.png", "PNGBYTES");
    in.displays = {{30, "Stargazer's display at 30 s", Path("a.png")}};
    in.noPlotsWhy = "no vessel's plotted values changed in more than one sample";
    in.stillVessels = {"Moonbuggy", "Landerbase"};
    in.onceSampled = {"baylid"};
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    for (const char* part :
         {"<svg", "<p id=\"no-events\">No event besides the displays: no key was pressed (see --keys)",
          "<p id=\"no-plots\">No plots were drawn: no vessel's plotted values changed in more than one sample.</p>",
          "<p id=\"still-vessels\">No plot for Moonbuggy and Landerbase: none of their plotted values (altitude, "
          "speed, battery, propellant, transfer received, sun tracking) changed during the run.</p>",
          "<p id=\"once-sampled\">No plot for baylid: sampled once.</p>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(MissionOutputsFiles, ADisplayOpensAtItsFullSizeOnAClickWithoutAScript)
{
    // A PNG's signature and header: 1280 x 800.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x05\x00\0\0\x03\x20\x08\x02\0\0\0", 29);
    Write("hud.png", png);
    Write("plot.png", png);
    vhost::ReportInputs in;
    in.displays = {{30, "Stargazer's display at 30 s", Path("hud.png")}};
    in.plots = {{100, "Stargazer: altitude (km) against time (s)", Path("plot.png")}};
    std::string page, error;
    ASSERT_TRUE(vhost::ReportPage(in, page, error)) << error;
    const std::size_t displays = page.find("<section id=\"displays\">"), plots = page.find("<section id=\"plots\">");
    // The display in a label whose checkbox, when checked, lays the picture
    // over the page at its own size (the style's rules); the plot as it is.
    const std::string zoom =
        "<figure><label class=\"zoom\" title=\"click to enlarge, click again to close\">"
        "<input type=\"checkbox\"><span class=\"frame\"><img alt=\"Stargazer's display at 30 s\" "
        "width=\"1280\" height=\"800\" src=\"data:image/png;base64,";
    EXPECT_NE(page.find(zoom, displays), std::string::npos);
    EXPECT_NE(page.find("<figcaption>Stargazer's display at 30 s (click for its full size, 1280 &times; 800)"
                        "</figcaption>",
                        displays),
              std::string::npos);
    EXPECT_EQ(page.find("class=\"zoom\"", plots), std::string::npos);
    EXPECT_NE(page.find("<figure><img alt=\"Stargazer: altitude (km) against time (s)\" width=\"1280\"", plots),
              std::string::npos);
    for (const char* rule : {".zoom input:checked+.frame{position:fixed;",
                             "#displays .zoom input:checked+.frame img{width:auto;max-width:none}"})
        EXPECT_NE(page.find(rule), std::string::npos) << rule;
    EXPECT_EQ(page.find("<script"), std::string::npos);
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
