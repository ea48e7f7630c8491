// A scenario in the full layout the simulator saves (full_layout.scn of the
// scenario tests: camera, display, panel and cockpit blocks, an add-on's
// block, environment items and vessel lines the host does not model, one
// vessel line no one knows) flown through vessel-host: what the host models
// takes effect, the rest comes back as it was and in its place, the unknown
// is warned about with file and line, and save -> load -> save gives the
// same file.
#include <algorithm>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "output/telemetry.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The text without its ships block (BEGIN_SHIPS to END_SHIPS).
std::string OutsideShips(const std::string& text)
{
    const std::size_t begin = text.find("BEGIN_SHIPS\n");
    const std::size_t end = text.find("END_SHIPS\n");
    if (begin == std::string::npos || end == std::string::npos) return text;
    return text.substr(0, begin) + text.substr(end + 10);
}

// The lines of a vessel's block in a saved scenario, after its
// "name:class" line and before its END.
std::vector<std::string> Block(const std::string& text, const std::string& header)
{
    std::vector<std::string> block;
    const std::vector<std::string> lines = Lines(text);
    bool in = false;
    for (const std::string& line : lines) {
        if (in && line == "END") break;
        if (in) block.push_back(line);
        if (line == header) in = true;
    }
    return block;
}

// The line of a text that starts with prefix, "" when none does.
std::string LineStarting(const std::string& text, const std::string& prefix)
{
    for (const std::string& line : Lines(text))
        if (line.rfind(prefix, 0) == 0) return line;
    return std::string();
}

class SimulatorScenarioTest : public IntegrationTest {
protected:
    void SetUp() override
    {
        IntegrationTest::SetUp();
        input_ = ReadText(FULL_LAYOUT_SCENARIO);
        ASSERT_FALSE(input_.empty());
        scenario_ = Work() / "scene.scn";
        WriteText(scenario_, input_);
    }

    // Flies a scenario with the arguments into OUT/name; the summary, and
    // the saved scenario in saved.
    std::string Fly(const fs::path& scenario, const std::string& name, std::vector<std::string> args,
                    std::string& saved)
    {
        args.insert(args.begin(), scenario.string());
        args.insert(args.end(), {"--out", (Work() / name).string()});
        std::string err, summary;
        EXPECT_EQ(RunProgram(args, &err, &summary), 0) << err;
        EXPECT_EQ(err, "");
        saved = ReadText(Work() / name / "final.scn");
        return summary;
    }

    std::string input_;
    fs::path scenario_;
};

TEST_F(SimulatorScenarioTest, LoadedAndSavedEverythingComesBackInItsPlace)
{
    std::string saved;
    const std::string summary = Fly(scenario_, "first", {"--steps", "0", "--report"}, saved);

    // Every block and environment item the host keeps is as it was, in its
    // place; so are the host's blocks outside the ships (the same
    // description, system, date and focus).
    EXPECT_EQ(OutsideShips(saved), OutsideShips(input_));

    // The vessels' kept lines follow the host's own lines, as written; FUEL
    // gave both of the tanker's tanks a quarter and the rover, without a
    // tank, nothing.
    const std::vector<std::string> craft = Block(saved, "Stargazer:Stargazer");
    ASSERT_GE(craft.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(craft.begin() + 5, craft.begin() + 9),
              (std::vector<std::string>{"  PRPLEVEL 0:1", "  AFCMODE 7", "  NAVFREQ 0 0", "  XPDR 0"}));
    EXPECT_EQ(craft.at(9), "  ANIM_0 -2 0.0000");  // then the module's own lines
    EXPECT_EQ(Block(saved, "Rover:Moonbuggy"),
              (std::vector<std::string>{"  STATUS Landed Moon", "  POS 23.4731 0.6741", "  HEADING 45", "  ALT 1.5",
                                        "  NAVMODE 1", "  WHEELS 6"}));
    EXPECT_EQ(Block(saved, "Tanker:Tanker"),
              (std::vector<std::string>{"  STATUS Orbiting Earth", "  RPOS 6771010 0 0", "  RVEL 0 0 7672.593",
                                        "  AROT 0 0 0", "  VROT 0 0 0", "  PRPLEVEL 0:0.25 1:0.25", "  RCSMODE 2",
                                        "  DOCKINFO 0:0,Stargazer", "  IDS 0:588 10", "  XPDR 466"}));

    // The unknown item, vessel line and block, each once with its line, in
    // the summary and on the report page.
    const std::string file = scenario_.string();
    const std::vector<std::string> warnings = {
        file + ":13: unknown environment item \"Weather calm\", kept as written",
        file + ":77: vessel \"Rover\" (class Moonbuggy): unknown line \"WHEELS 6\", kept as written",
        file + ":93: unknown block BEGIN_FlightLog, kept as written"};
    std::string listed = "vessel-host: 3 warnings\n";
    for (const std::string& w : warnings) listed += "  " + w + "\n";
    EXPECT_NE(summary.find(listed), std::string::npos) << summary;
    const std::string page = ReadText(Work() / "first" / "report.html");
    EXPECT_NE(page.find("<li>" + file +
                        ":77: vessel &quot;Rover&quot; (class Moonbuggy): unknown line &quot;WHEELS "
                        "6&quot;, kept as written</li>"),
              std::string::npos);

    // Loaded and saved again: the same file, the same warnings (of the
    // saved file's lines).
    std::string again;
    const std::string second = Fly(Work() / "first" / "final.scn", "second", {"--steps", "0"}, again);
    EXPECT_EQ(again, saved);
    EXPECT_NE(second.find("vessel-host: 3 warnings\n"), std::string::npos) << second;
}

TEST_F(SimulatorScenarioTest, AFlightKeepsTheBlocksAndLeavesKeptLinesOutOfTheTelemetry)
{
    std::string saved;
    Fly(scenario_, "flown", {"--time", "20", "--sample", "10"}, saved);
    // The date has moved on; everything else outside the ships is as loaded
    // (the camera still on the focus vessel, which is still there).
    const std::string date = LineStarting(saved, "  Date MJD ");
    EXPECT_NE(date, "  Date MJD 56300.52");
    std::string expected = OutsideShips(input_);
    expected.replace(expected.find("  Date MJD 56300.52\n"), 19, date);
    EXPECT_EQ(OutsideShips(saved), expected);

    // The telemetry has the tanker's quarter tanks (35 of 140 kg) and no
    // column of a kept line: they are the scenario's, not a module's values.
    const std::string telemetry = ReadText(Work() / "flown" / "telemetry.csv");
    const std::string header = Lines(telemetry).at(0);
    for (const char* key : {"AFCMODE", "NAVFREQ", "XPDR", "ALT", "NAVMODE", "WHEELS", "RCSMODE", "DOCKINFO", "IDS"})
        EXPECT_EQ(header.find(key), std::string::npos) << key << " in " << header;
    EXPECT_NE(header.find("LAUNCHTIME"), std::string::npos) << header;
    const std::vector<std::string> columns = vhost::CsvFields(header);
    const std::size_t propellant = std::find(columns.begin(), columns.end(), "propellant_kg") - columns.begin();
    ASSERT_LT(propellant, columns.size()) << header;
    EXPECT_EQ(vhost::CsvFields(LineStarting(telemetry, "0,Tanker,")).at(propellant), "35");
}

}  // namespace
}  // namespace integration
