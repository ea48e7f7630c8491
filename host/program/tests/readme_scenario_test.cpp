// The README's "Your own scenario" as a user follows it: the section's
// example scenario, taken from README.md as it stands, saved as first.scn
// and flown with the command the section gives, and what the section says of
// the launch-time file; what the section says is checked on the runs'
// outputs (and found in the section, so that a change of either is a change
// of both).
#include <sstream>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "telemetry_rows.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The text of the README's section under a "## " heading, up to the next one.
std::string Section(const std::string& readme, const std::string& heading)
{
    const std::size_t begin = readme.find("\n## " + heading + "\n");
    if (begin == std::string::npos) return std::string();
    const std::size_t end = readme.find("\n## ", begin + 1);
    return readme.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The first code block (lines indented by four blanks, with the blank lines
// between them) whose first line begins with start, without its indent.
std::string CodeBlock(const std::string& text, const std::string& start)
{
    const std::vector<std::string> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("    " + start, 0) != 0 || (i > 0 && !lines[i - 1].empty())) continue;
        std::string block;
        std::size_t blanks = 0;
        for (std::size_t j = i; j < lines.size(); ++j) {
            if (lines[j].empty()) {
                ++blanks;
                continue;
            }
            if (lines[j].rfind("    ", 0) != 0) break;
            block += std::string(blanks, '\n') + lines[j].substr(4) + '\n';
            blanks = 0;
        }
        return block;
    }
    return std::string();
}

// The first inline code span of the text that begins with start.
std::string InlineCode(const std::string& text, const std::string& start)
{
    const std::size_t begin = text.find("`" + start);
    if (begin == std::string::npos) return std::string();
    const std::size_t end = text.find('`', begin + 1);
    return end == std::string::npos ? std::string() : text.substr(begin + 1, end - begin - 1);
}

TEST_F(IntegrationTest, TheReadmesExampleScenarioFliesAsTheReadmeSays)
{
    const std::string section = Section(ReadText(VHOST_README), "Your own scenario");
    ASSERT_FALSE(section.empty()) << VHOST_README << " has no section \"Your own scenario\"";
    const std::string scenario = CodeBlock(section, "BEGIN_DESC");
    ASSERT_FALSE(scenario.empty()) << "the section has no example scenario";
    const std::string command = InlineCode(section, "vessel-host first.scn ");
    ASSERT_FALSE(command.empty()) << "the section says not how to fly first.scn";
    WriteText(Work() / "first.scn", scenario);
    std::vector<std::string> args;
    std::istringstream words(command.substr(command.find(' ') + 1));
    for (std::string w; words >> w;) args.push_back(w == "first.scn" ? (Work() / "first.scn").string() : w);
    const fs::path out = Work() / "out";
    args.insert(args.end(), {"--out", out.string()});
    std::string err;
    ASSERT_EQ(RunProgram(args, &err), 0) << err;

    auto told = [&section](const std::string& what) {
        EXPECT_NE(Flat(section).find(Flat(what)), std::string::npos) << "the README does not say " << what;
    };
    // The display at 30 s: the clock from the block's LAUNCHTIME, the
    // battery charged twice in sunlight and shown in yellow, tracking on,
    // no jettison hint at stage 1.
    told("`hud-30.txt`) reads `MET 000:10:30`");
    told("`BATTERY 62.10 %` in yellow (`0x00ffff`");
    told("`SUNTRACKING ACTIVE` and no `[B] Jettison Scope Cover`");
    const std::vector<std::string> hud = Lines(ReadText(out / "hud-30.txt"));
    ASSERT_GE(hud.size(), 8u);
    EXPECT_EQ(hud[0], "25 200 0x00ff00 MET 000:10:30");
    EXPECT_EQ(hud[1], "25 220 0x00ffff BATTERY 62.10 %");
    const std::string text = ReadText(out / "hud-30.txt");
    EXPECT_NE(text.find(" SUNTRACKING ACTIVE\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Jettison"), std::string::npos) << text;

    // The telemetry: an equatorial orbit; the rover landed on the turning
    // Moon.
    told("the spacecraft's `lat_deg` and `inc_deg` stay within 0.01 of 0");
    told("`landed` 1, `ground_speed_m_s` 0 and `speed_m_s` 4.6");
    const std::vector<Row> rows = ReadTelemetry(out / "telemetry.csv");
    const std::vector<Row> craft = RowsOf(rows, "Stargazer"), rover = RowsOf(rows, "Rover");
    ASSERT_EQ(craft.size(), 13u);
    ASSERT_EQ(rover.size(), 13u);
    for (const Row& r : craft) {
        EXPECT_NEAR(Num(r, "lat_deg"), 0, 0.01) << r.at("time_s");
        EXPECT_LT(Num(r, "inc_deg"), 0.01) << r.at("time_s");
    }
    for (const Row& r : rover) {
        EXPECT_EQ(r.at("landed"), "1");
        EXPECT_NEAR(Num(r, "ground_speed_m_s"), 0, 1e-6);
        EXPECT_NEAR(Num(r, "speed_m_s"), 4.6, 0.05);
    }

    // The saved scenario: the lines given and those left out.
    told("`final.scn` has every line of both vessels, those left out here too (`ANIM_0` ... `ANIM_4`, `CAM`");
    const std::string saved = ReadText(out / "final.scn");
    for (const char* line :
         {"  LAUNCHTIME 51544.493056\n", "  ANIM_0 -2 0.0000\n", "  ANIM_1 2 1.0000\n", "  ANIM_4 -2 0.0000\n",
          "  SPAWNSTATUS 1\n", "  CAM 0.000000\n", "Rover:Moonbuggy\n", "  POS 23.4731 0.6741\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

// The README's launch-time file: a spacecraft dated J2000 without a
// LAUNCHTIME line counts down to the file's date; the line, or the file's
// item changed, sets the date.
TEST_F(IntegrationTest, TheLaunchDateIsTheLaunchTimeFilesUnlessTheBlockGivesOne)
{
    const std::string section = Section(ReadText(VHOST_README), "Your own scenario");
    for (const char* told : {"`Launch MJD = 56300.5`", "without the line shows `T- 114143:58:20` at 100 s",
                             "(`LAUNCHTIME 51544.5` starts the clock with the scenario)"})
        EXPECT_NE(Flat(section).find(Flat(told)), std::string::npos) << "the README does not say " << told;
    struct Case {
        const char* what;
        const char* line;  // of the spacecraft's block
        const char* item;  // the launch-time file's, when changed
        const char* clock;
    };
    const Case cases[] = {
        {"the file's date", "", nullptr, "T- 114143:58:20"},
        {"the block's line", "  LAUNCHTIME 51544.5\n", nullptr, "MET 000:01:41"},
        {"the file's item changed", "", "Launch MJD = 51544.5\n", "MET 000:01:41"},
    };
    const fs::path file = Root() / "Config" / "Quarn" / "launchtime.ini";
    const std::string shipped = ReadText(file);
    ASSERT_EQ(shipped, "Launch MJD = 56300.5\n");
    for (const Case& c : cases) {
        WriteText(file, c.item ? c.item : shipped);
        WriteText(Work() / "j2000.scn", std::string("BEGIN_ENVIRONMENT\n  Date MJD 51544.5\nEND_ENVIRONMENT\n"
                                                    "BEGIN_SHIPS\nStargazer:Stargazer\n  STATUS Orbiting Earth\n"
                                                    "  RPOS 6771010 0 0\n  RVEL 0 -3051.981 7039.467\n") +
                                            c.line + "END\nEND_SHIPS\n");
        const fs::path out = Work() / "j2000";
        std::string err;
        ASSERT_EQ(
            RunProgram({(Work() / "j2000.scn").string(), "--time", "100", "--hud", "100", "--out", out.string()}, &err),
            0)
            << c.what << ": " << err;
        const std::vector<std::string> hud = Lines(ReadText(out / "hud-100.txt"));
        ASSERT_FALSE(hud.empty()) << c.what;
        EXPECT_EQ(hud[0], std::string("25 200 0x00ff00 ") + c.clock) << c.what;
    }
}

}  // namespace
}  // namespace integration
