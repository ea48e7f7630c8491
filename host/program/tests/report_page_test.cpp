// report_page_test.cpp - the report page of runs of vessel-host through the
// add-on's real modules: the mission's events of every kind in time order
// (keys, shadow, the station's view, the transfer and its report, the
// vessels'), how it was run, the vessels without a plot (on the page and in
// the summary), and a short run's sections saying why they are empty.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "output/report_page.h"
#include "program/cli.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

struct Row {
    std::string kind;
    double t_s;
    std::string vessel, what;
};

// The rows of the page's events table: <tr class="k-KIND"><td>T s</td>
// <td>VESSEL</td><td>WHAT</td></tr>.
std::vector<Row> EventRows(const std::string& page)
{
    std::vector<Row> out;
    const std::string open = "<tr class=\"k-";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const std::size_t end = page.find("</tr>", at);
        if (end == std::string::npos) break;
        const std::string row = page.substr(at + open.size(), end - at - open.size());
        // KIND"><td>T s</td><td>VESSEL</td><td>WHAT</td>
        std::vector<std::string> cells;
        for (std::size_t c = row.find("<td>"); c != std::string::npos; c = row.find("<td>", c + 1))
            cells.push_back(row.substr(c + 4, row.find("</td>", c) - c - 4));
        if (cells.size() != 3) continue;
        out.push_back(Row{row.substr(0, row.find('"')), std::stod(cells[0]), cells[1], cells[2]});
    }
    return out;
}

// The first row of a kind and vessel whose text begins with what.
const Row* Find(const std::vector<Row>& rows, const std::string& kind, const std::string& vessel,
                const std::string& what)
{
    for (const Row& r : rows)
        if (r.kind == kind && r.vessel == vessel && r.what.rfind(what, 0) == 0) return &r;
    return nullptr;
}

TEST_F(IntegrationTest, TheMissionsPageTellsItsEventsOfEveryKindAndHowItWasRun)
{
    // Two hours of the mission with its keys, as demo.sh flies it.
    const fs::path out = Work() / "mission";
    const std::string keys = (Root() / "Scenarios" / "Mission.keys").string();
    std::string err, printed;
    ASSERT_EQ(RunProgram({"--time", "7200", "--keys", keys, "--hud", "5050", "--sample", "10", "--plot", "--report",
                          "--out", out.string()},
                         &err, &printed),
              0)
        << err;
    const std::string page = ReadText(out / "report.html");
    const std::vector<Row> rows = EventRows(page);
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].t_s, rows[i].t_s) << rows[i].what;

    // Every press of the key script, with its note, at its time.
    std::size_t presses = 0;
    for (const Row& r : rows) presses += r.kind == "key" ? 1 : 0;
    EXPECT_EQ(presses, 7u);
    struct Expected {
        const char* kind;
        const char* vessel;
        const char* what;
        double from_s, to_s;  // the time it is noted at
    };
    const Expected expected[] = {
        {"key", "Stargazer", "key G pressed (Mission.keys line 9: deploy the solar panels", 2, 2},
        {"key", "Stargazer",
         "key B pressed (Mission.keys line 10: jettison the telescope cover: it flies on as the "
         "vessel &quot;baylid&quot; and is deleted once it is 3000 m away",
         10, 10},
        {"vessel", "baylid", "created by Stargazer (class baylid)", 10, 10},
        {"key", "Stargazer", "keys LSHIFT+C pressed", 40, 40},
        {"vessel", "ShroudA", "deleted", 19.9, 20.5},
        // The eclipse of the key script's notes, about 2540 s to 4700 s.
        {"light", "Stargazer", "entered the shadow of Earth", 2500, 2600},
        {"light", "Stargazer", "left the shadow of Earth: in sunlight", 4650, 4750},
        {"key", "Stargazer", "key S pressed (Mission.keys line 16: start sending", 4402, 4402},
        {"transfer", "Stargazer", "began its transfer to Outpost (0 %)", 4402.1, 4402.1},
        // The station in view at about 4900 s, the transfer complete at
        // about 5095 s.
        {"link", "Stargazer", "Outpost came into view (rose above the horizon)", 4800, 5000},
        {"transfer", "Stargazer", "transfer to Outpost under way: the data reach the station", 4800, 5050},
        {"transfer", "Stargazer", "completed its transfer to Outpost (100 %)", 5000, 5200},
        {"transfer", "Stargazer", "wrote a transmission report: at MJD ", 5000, 5200},
        {"link", "Stargazer", "Outpost went out of view (set below the horizon)", 5200, 7200},
    };
    for (const Expected& e : expected) {
        const Row* r = Find(rows, e.kind, e.vessel, e.what);
        ASSERT_NE(r, nullptr) << e.kind << " " << e.vessel << ": " << e.what;
        EXPECT_GE(r->t_s, e.from_s - 1e-9) << e.what;
        EXPECT_LE(r->t_s, e.to_s + 1e-9) << e.what;
    }
    // The station rises before the data flow; the report is written at the
    // completion, with its distance.
    EXPECT_LE(Find(rows, "link", "Stargazer", "Outpost came into view")->t_s,
              Find(rows, "transfer", "Stargazer", "transfer to Outpost under way")->t_s);
    const Row* done = Find(rows, "transfer", "Stargazer", "completed");
    const Row* report = Find(rows, "transfer", "Stargazer", "wrote a transmission report");
    EXPECT_EQ(report->t_s, done->t_s);
    const std::string sent = ReadText(out / "sendreport.txt");
    std::string km =
        sent.substr(sent.find("[km] = ") + 7, sent.find('\n', sent.find("[km] = ")) - sent.find("[km] = ") - 7);
    if (!km.empty() && km.back() == '\r') km.pop_back();  // the report's line ends on Windows
    EXPECT_NE(report->what.find(", " + km + " km from the station"), std::string::npos) << report->what << " " << km;

    // How it was run: the command line as given, the dates the run spans.
    const std::string saved = ReadText(out / "final.scn");
    const double endMjd = std::stod(saved.substr(saved.find("Date MJD ") + 9));
    char end[64];
    std::snprintf(end, sizeof end, "<tr><th>end</th><td>MJD %.6f (", endMjd);
    // (The command line as the page quotes it: a path with a character a
    // shell would take apart, a Windows one's backslashes, in quotes.)
    const std::string outPath = out.string();
    const char* const args[] = {"vessel-host", "--time", "7200",   "--keys",   keys.c_str(), "--hud",        "5050",
                                "--sample",    "10",     "--plot", "--report", "--out",      outPath.c_str()};
    for (const std::string& part :
         {"<tr><th>command line</th><td><code>" +
              vhost::HtmlEscaped(vhost::CommandLineText(static_cast<int>(std::size(args)), args)) + "</code></td></tr>",
          std::string("<tr><th>version</th><td>vessel-host 1.0</td></tr>"),
          std::string("<tr><th>step</th><td>0.1 s, 72000 steps: 7200.000 s of simulated time; time acceleration 1"),
          "<tr><th>key script</th><td><code>" + keys + "</code>, 7 presses</td></tr>", std::string(end)})
        EXPECT_NE(page.find(part), std::string::npos) << part;

    // The rover and its base stand still on the Moon: no plot, and a word
    // of it on the page and in the summary.
    EXPECT_NE(page.find("<p id=\"still-vessels\">No plot for Moonbuggy and Landerbase: none of their plotted values"),
              std::string::npos);
    if (vhost::HudPicturesAvailable()) {
        EXPECT_NE(printed.find("\nvessel-host: no plot for Moonbuggy and Landerbase: their plotted values never "
                               "changed\n"),
                  std::string::npos)
            << printed;
        // The pictures' captions in words, where the page shows them.
        if (page.find("id=\"interactive-plots\"") == std::string::npos) {
            EXPECT_NE(page.find("<figcaption>Stargazer: altitude (km), speed (km/s), battery (%) and sun tracking (1 "
                                "= on) against time (s); grey: in shadow</figcaption>"),
                      std::string::npos);
        }
    }
}

TEST_F(IntegrationTest, AShortRunsPageSaysWhyItsSectionsAreEmpty)
{
    // One step of the mission: no key, no display, no telemetry; nothing
    // happens in it (sunlit, the station out of view).
    const fs::path out = Work() / "short";
    std::string err, printed;
    ASSERT_EQ(RunProgram({"--steps", "1", "--report", "--out", out.string()}, &err, &printed), 0) << err;
    const std::string page = ReadText(out / "report.html");
    for (const char* part :
         {"<p id=\"no-events\">Nothing happened that the run notes: no key was pressed",
          "<tr><th>key script</th><td>none (see --keys)</td></tr>",
          "<tr><th>telemetry</th><td>none (see --sample)</td></tr>", "<p>No display was drawn (see --hud).</p>",
          "<p id=\"no-plots\">No plots were drawn: the run took no telemetry (see --sample).</p>",
          "<p>No transfer was completed in this run.</p>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(printed.find("no plot for"), std::string::npos) << printed;
}

}  // namespace
}  // namespace integration
