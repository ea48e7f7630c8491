// The vessel-host program's run through the add-on's real module libraries:
// the bundled mission and its outputs, save -> load -> save, and scenario
// errors that are reported with file and line while nothing is written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "integration_fixture.h"
#include "output/hud_output.h"
#include "output/manifest.h"
#include "program/run.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The "name:class" lines of a saved scenario's ships block.
std::vector<std::string> VesselLines(const std::string& scenario)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    bool inShips = false;
    while (at < scenario.size()) {
        std::size_t end = scenario.find('\n', at);
        if (end == std::string::npos) end = scenario.size();
        const std::string line = scenario.substr(at, end - at);
        if (line == "BEGIN_SHIPS")
            inShips = true;
        else if (line == "END_SHIPS")
            inShips = false;
        else if (inShips && line.find(':') != std::string::npos && line[0] != ' ')
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

TEST_F(IntegrationTest, TheBundledMissionFliesWithItsKeysAndWritesEveryOutput)
{
    // The README's mission, as demo.sh flies it: two hours with the keys,
    // the displays at the moments that matter, telemetry, plots and page.
    const fs::path out = Work() / "mission";
    std::string err;
    ASSERT_EQ(RunProgram({"--time", "7200",         "--keys",   (Root() / "Scenarios" / "Mission.keys").string(),
                          "--hud",  "60",           "--hud",    "305",
                          "--hud",  "4600@Outpost", "--hud",    "5050",
                          "--hud",  "5050@Outpost", "--sample", "10",
                          "--plot", "--report",     "--out",    out.string()},
                         &err),
              0)
        << err;
    for (const char* file : {"final.scn", "debug.log", "messages.log", "sendreport.txt", "telemetry.csv", "report.html",
                             "hud-60.txt", "hud-305.txt", "hud-5050.txt", "hud-5050@Outpost.txt"})
        EXPECT_TRUE(fs::exists(out / file)) << file;
    const std::string saved = ReadText(out / "final.scn");
    // The fairing halves left their band and the cover was cleaned up; the
    // cover released, the panels out and tracking the Sun.
    const std::vector<std::string> expected = {"Stargazer:Stargazer", "Dropstage:Dropstage", "Outpost:Outpost",
                                               "Moonbuggy:Moonbuggy", "Landerbase:Landerbase"};
    EXPECT_EQ(VesselLines(saved), expected);
    for (const char* line : {"  SPAWNSTATUS 1\n", "  ANIM_1 2 1.0000\n", "  SUNTRACKING 1.000000\n", "Ship Stargazer",
                             "The telescope mission"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;

    // The displays: the countdown to the mission's start two minutes in;
    // the station waiting while the transfer is held below its horizon, then
    // both displays following it.
    EXPECT_EQ(Lines(ReadText(out / "hud-60.txt")).at(0), "25 200 0x00ff00 T- 000:01:00");
    EXPECT_EQ(ReadText(out / "hud-4600@Outpost.txt"), "25 200 0x00ff00 WAITING FOR TELESCOPE CONNECTION\n");
    const std::string station = ReadText(out / "hud-5050@Outpost.txt");
    EXPECT_EQ(station.rfind("25 200 0x00ff00 ACQUIRING DATA FROM TELESCOPE ", 0), 0u) << station;
    const std::string hud = ReadText(out / "hud-5050.txt");
    const std::size_t status = hud.find("25 360 0x00ff00 Transmitting status: ");
    ASSERT_NE(status, std::string::npos) << hud;
    const double sent = std::stod(hud.substr(status + 37));
    EXPECT_GT(sent, 10);
    EXPECT_LT(sent, 90);

    // Message 18: 0 from the second S at 4402 s while the station is out
    // of sight, rising once it is in view, 100 at the end of the transfer.
    const std::vector<std::pair<double, int>> progress = TransferProgress(out / "messages.log");
    ASSERT_GT(progress.size(), 1000u);
    EXPECT_NEAR(progress.front().first, 4402.1, 1e-6);
    EXPECT_EQ(progress.front().second, 0);
    EXPECT_EQ(progress[4000].second, 0) << "at " << progress[4000].first;  // 4802 s: still held
    EXPECT_EQ(progress.back().second, 100);
    EXPECT_GT(progress.back().first, 4950);
    const std::vector<std::string> report = Lines(ReadText(out / "sendreport.txt"));
    ASSERT_EQ(report.size(), 13u);
    EXPECT_EQ(report[5], "Result = successfull");

    // The summary's events, on the page: the halves' deletions in the first
    // minute, the cover's creation at 10 s and its deletion.
    const std::string page = ReadText(out / "report.html");
    for (const char* part : {"<td>20.1 s</td><td>ShroudA</td><td>deleted</td>",
                             "<td>10.0 s</td><td>baylid</td><td>created by Stargazer (class baylid)</td>",
                             "<section id=\"transmission\">", "Result = successfull"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    if (vhost::HudPicturesAvailable()) {
        EXPECT_TRUE(fs::exists(out / "plot-Stargazer.png"));
        // The progress bar at 5050 s, from (25, 383) to (409, 403), filled
        // with the progress brush up to the sent percentage.
        const vhost::HudPicture picture = ReadPicture(out / "hud-5050.png");
        ASSERT_EQ(picture.width, 1280);
        const std::uint32_t green = 0x00FF00, background = picture.At(1270, 790);
        EXPECT_EQ(picture.At(409, 393), green);  // the frame
        EXPECT_EQ(picture.At(30, 393), green);   // the filled part
        EXPECT_EQ(picture.At(static_cast<int>(25 + 384 * sent / 100) - 3, 393), green);
        EXPECT_EQ(picture.At(static_cast<int>(25 + 384 * sent / 100) + 3, 393), background);
    }
}

TEST_F(IntegrationTest, TheReadmesPicturesAreTheOnesTheDemosRunDraws)
{
    // demo.sh's run, exactly, and the pictures of docs/mission the README
    // shows, compared pixel by pixel (what the compressor makes of them may
    // differ between its versions).
    if (!vhost::HudPicturesAvailable()) GTEST_SKIP() << "this build draws no pictures";
    const fs::path out = Work() / "mission";
    const std::string scenarios = (Root() / "Scenarios").string();
    std::string err;
    // demo.sh's arguments (its --root is the test's).
    std::vector<std::string> args = {scenarios + "/Mission.scn", "--keys", scenarios + "/Mission.keys", "--out",
                                     out.string()};
    for (const char* word : {"--time", "7200", "--hud", "60", "--hud", "305", "--hud", "3600", "--hud", "4600@Outpost",
                             "--hud", "5050", "--hud", "5050@Outpost", "--sample", "10", "--plot", "--report"})
        args.push_back(word);
    ASSERT_EQ(RunProgram(args, &err), 0) << err;
    const fs::path docs = fs::path(VHOST_SOURCE_DIR) / "docs" / "mission";
    const struct {
        const char* doc;
        const char* drawn;
    } pictures[] = {{"hud-305.png", "hud-305.png"},
                    {"hud-5050.png", "hud-5050.png"},
                    {"hud-5050-Outpost.png", "hud-5050@Outpost.png"},
                    {"plot-Stargazer.png", "plot-Stargazer.png"},
                    {"plot-Outpost.png", "plot-Outpost.png"}};
    for (const auto& p : pictures) {
        const vhost::HudPicture doc = ReadPicture(docs / p.doc), drawn = ReadPicture(out / p.drawn);
        EXPECT_TRUE(doc.width == drawn.width && doc.height == drawn.height && doc.pixels == drawn.pixels)
            << "docs/mission/" << p.doc << " is not what the demo's run draws (" << p.drawn
            << "): tools/mission_pictures.sh draws them again";
    }
}

TEST_F(IntegrationTest, ARunThatCompletesNoTransferLeavesNoTransmissionReportInItsOutputs)
{
    // An output folder holding an earlier run's report (its manifest lists
    // it): a run of 25 s sends nothing, so the report is not among its
    // outputs.  A file of that name the user put there is the user's: it
    // stays.
    const fs::path out = Work() / "again";
    WriteText(out / "sendreport.txt", "Result = successfull\n");
    WriteText(out / vhost::kManifestName, vhost::ManifestText(out.string(), {"sendreport.txt"}));
    std::string err;
    ASSERT_EQ(RunProgram({"--time", "25", "--out", out.string()}, &err), 0) << err;
    EXPECT_TRUE(fs::exists(out / "final.scn"));
    EXPECT_FALSE(fs::exists(out / "sendreport.txt"));

    WriteText(out / "sendreport.txt", "the user's own\n");
    ASSERT_EQ(RunProgram({"--time", "25", "--out", out.string()}, &err), 0) << err;
    EXPECT_EQ(ReadText(out / "sendreport.txt"), "the user's own\n");
}

TEST_F(IntegrationTest, ASavedScenarioLoadsAndSavesToTheSameText)
{
    // Flown for a while (vessels moved, sequences running, a fairing half
    // tumbling), saved, then loaded and saved at once: the two saves agree.
    const fs::path first = Work() / "first", second = Work() / "second";
    std::string err;
    ASSERT_EQ(RunProgram(
                  {"--time", "25", "--keys", (Root() / "Scenarios" / "Mission.keys").string(), "--out", first.string()},
                  &err),
              0)
        << err;
    ASSERT_EQ(RunProgram({(first / "final.scn").string(), "--steps", "0", "--out", second.string()}, &err), 0) << err;
    const std::string a = ReadText(first / "final.scn"), b = ReadText(second / "final.scn");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(IntegrationTest, TheCallLogListsEveryCallWithItsTime)
{
    const fs::path out = Work() / "calls";
    std::string err;
    ASSERT_EQ(RunProgram({"--steps", "2", "--calls", "--out", out.string()}, &err), 0) << err;
    const std::string log = ReadText(out / "calls.log");
    // The class set-up at load, the module's own calls inside it, and the
    // steps at their times, in order.
    const std::vector<std::string> inOrder = {
        "0.000 callback Stargazer ovcInit(obj(\"Stargazer\"), 1)\n",
        "0.000 callback Stargazer clbkSetClassCaps(null)\n0.000 call Stargazer SetSize(2)\n",
        "0.000 callback Outpost clbkPostCreation()\n",
        "0.100 callback Stargazer clbkPreStep(0.1, 0.1, ",
        "0.100 callback Stargazer clbkPostStep(0.1, 0.1, ",
        "0.200 callback Landerbase clbkPostStep(0.2, 0.1, ",
        "callback Stargazer clbkSaveState(file)\n",
        // The end of the run: the vessels go, and that is logged too.
        "callback Stargazer ovcExit(",
    };
    std::size_t at = 0;
    for (const std::string& piece : inOrder) {
        const std::size_t found = log.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        at = found + piece.size();
    }
}

TEST_F(IntegrationTest, TheMissionFliesTheSameWithTheCallLogAsWithout)
{
    // The call log records every call through the recording and fault
    // wrappers; without it the runtime calls the host calls directly.  The
    // whole mission, the transfer included, must not tell the two apart.
    const std::string keys = (Root() / "Scenarios" / "Mission.keys").string();
    const fs::path plain = Work() / "plain", recorded = Work() / "recorded";
    std::string err;
    ASSERT_EQ(RunProgram({"--time", "7200", "--keys", keys, "--out", plain.string()}, &err), 0) << err;
    ASSERT_EQ(RunProgram({"--time", "7200", "--keys", keys, "--calls", "--out", recorded.string()}, &err), 0) << err;
    ASSERT_FALSE(fs::exists(plain / "calls.log"));
    ASSERT_GT(fs::file_size(recorded / "calls.log"), 1000000u);
    for (const char* file : {"final.scn", "debug.log", "messages.log", "sendreport.txt"}) {
        const std::string a = ReadText(plain / file), b = ReadText(recorded / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs: " << a.size() << " bytes without the call log, " << b.size()
                            << " with it";
    }
    // The transfer's messages were among what was compared.
    EXPECT_GT(Lines(ReadText(plain / "messages.log")).size(), 1000u);
}

TEST_F(IntegrationTest, TheFocusPassesToTheFirstVesselWhenItsVesselGoes)
{
    // The bundled mission with the focus on a fairing half, which deletes
    // itself when it leaves its band (at about 20 s): the frames' direct-key
    // callbacks go to it until then, to the first vessel from then on, and
    // that vessel is the saved focus.
    std::string mission = ReadText(Root() / "Scenarios" / "Mission.scn");
    const std::string focus = "  Ship Stargazer\n";
    ASSERT_NE(mission.find(focus), std::string::npos);
    mission.replace(mission.find(focus), focus.size(), "  Ship ShroudA\n");
    const fs::path scenario = Work() / "shroud.scn", out = Work() / "shroud";
    WriteText(scenario, mission);
    std::string err;
    ASSERT_EQ(RunProgram({scenario.string(), "--time", "30", "--calls", "--out", out.string()}, &err), 0) << err;
    std::vector<std::string> keyed;  // the vessels the direct keys went to, in turn
    for (const std::string& line : Lines(ReadText(out / "calls.log"))) {
        const std::size_t call = line.find(" clbkConsumeDirectKey()");
        if (call == std::string::npos) continue;
        const std::size_t name = line.find("callback ") + 9;
        const std::string vessel = line.substr(name, call - name);
        if (keyed.empty() || keyed.back() != vessel) keyed.push_back(vessel);
    }
    EXPECT_EQ(keyed, (std::vector<std::string>{"ShroudA", "Stargazer"}));
    EXPECT_NE(ReadText(out / "final.scn").find("BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n"), std::string::npos);
}

TEST_F(IntegrationTest, TheHostsOwnDisplayQueriesAreNotTheModulesCalls)
{
    // The ground station draws the host's standard display, then its line;
    // the altitude and speed of the host's display are the host's own
    // business, not calls of the module.
    const fs::path scenario = Work() / "station.scn";
    WriteText(scenario,
              "BEGIN_FOCUS\n  Ship Outpost\nEND_FOCUS\n"
              "BEGIN_SHIPS\nOutpost:Outpost\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\nEND\nEND_SHIPS\n");
    const fs::path out = Work() / "station";
    std::string err;
    ASSERT_EQ(RunProgram({scenario.string(), "--steps", "1", "--hud", "0", "--calls", "--out", out.string()}, &err), 0)
        << err;
    const std::string log = ReadText(out / "calls.log");
    const std::string drawn = "0.000 callback Outpost clbkDrawHUD(1)\n";
    const std::size_t at = log.find(drawn);
    ASSERT_NE(at, std::string::npos) << log;
    // Up to the next callback: the display's own calls only.
    const std::size_t next = log.find(" callback ", at + drawn.size());
    ASSERT_NE(next, std::string::npos);
    EXPECT_EQ(log.substr(at + drawn.size(), log.rfind('\n', next) + 1 - (at + drawn.size())),
              "0.000 call Outpost DefaultDrawHUD(1)\n0.000 call Outpost oapiGetViewportSize()\n");
}

TEST_F(IntegrationTest, MessagesOneVesselSendsAnotherDirectlyAreLoggedAndReachTheStation)
{
    // The messenger calls the ground station's message callback itself in
    // every step, as the spacecraft does during a transfer.
    WriteText(Work() / "meeting.scn",
              "BEGIN_FOCUS\n  Ship Outpost\nEND_FOCUS\n"
              "BEGIN_SHIPS\n"
              "Courier:Messenger\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.6\nEND\n"
              "Outpost:Outpost\n  STATUS Landed Earth\n  POS -80.604 28.608\n  HEADING 90\nEND\n"
              "END_SHIPS\n");
    const fs::path out = Work() / "out";
    std::string err;
    ASSERT_EQ(RunProgram({(Work() / "meeting.scn").string(), "--steps", "3", "--dt", "0.5", "--hud", "1.5", "--calls",
                          "--out", out.string()},
                         &err),
              0)
        << err;
    std::vector<std::string> messages;
    for (const std::string& line : Lines(ReadText(out / "messages.log")))
        if (!line.empty() && line[0] != '#') messages.push_back(line);
    EXPECT_EQ(messages, (std::vector<std::string>{"0.500 Courier Outpost 18 1", "1.000 Courier Outpost 18 2",
                                                  "1.500 Courier Outpost 18 3"}));
    EXPECT_NE(ReadText(out / "calls.log").find("1.500 call Outpost GenericReceived(18, 3, null)"), std::string::npos);
    EXPECT_NE(ReadText(out / "hud-1.5.txt").find("ACQUIRING DATA FROM TELESCOPE 4 %"), std::string::npos);
}

struct BadScenario {
    const char* what;
    const char* text;
    int line;
    const char* phrase;
};

const BadScenario kBadScenarios[] = {
    {"kept block without its end", "BEGIN_WEATHER\n  calm\n", 1, "BEGIN_WEATHER has no END_WEATHER"},
    {"kept block running into the ships",
     "BEGIN_CAMERA\n  TARGET Rover\nBEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\nEND\nEND_SHIPS\nEND_CAMERA\n",
     1, "BEGIN_CAMERA has no END_CAMERA before BEGIN_SHIPS on line 3"},
    {"bad date", "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD soon\nEND_ENVIRONMENT\n", 3, "bad number"},
    {"vessel line without a class", "BEGIN_SHIPS\nLonely\nEND\nEND_SHIPS\n", 2, ""},
    {"vessel block without END", "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\nEND_SHIPS\n", 4, "no END"},
    {"class without a module", "BEGIN_SHIPS\nX:NoSuchClass\nEND\nEND_SHIPS\n", 2, "NoSuchClass"},
    {"class name with a path", "BEGIN_SHIPS\nX:../Modules/Stargazer\nEND\nEND_SHIPS\n", 2, "not a plain name"},
    {"class name with a Windows path", "BEGIN_SHIPS\nX:..\\Stargazer\nEND\nEND_SHIPS\n", 2, "not a plain name"},
    {"host line with too few numbers",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 1 2\nEND\nEND_SHIPS\n", 4, "RPOS"},
    {"vessel block without END before the next vessel",
     "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\nBase:Landerbase\n  STATUS Landed Moon\nEND\nEND_SHIPS\n", 4,
     "vessel \"Rover\" has no END before the vessel line \"Base:Landerbase\""},
    {"bad fuel level",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 7e6 0 0\n  FUEL full\nEND\nEND_SHIPS\n", 5,
     "FUEL needs one number"},
    {"unknown body", "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Mars\nEND\nEND_SHIPS\n", 3, "Mars"},
    {"name given twice", "BEGIN_SHIPS\nA:Moonbuggy\n  STATUS Landed Moon\nEND\na:Landerbase\nEND\nEND_SHIPS\n", 5, ""},
    {"focus on no vessel",
     "BEGIN_FOCUS\n  Ship Nobody\nEND_FOCUS\nBEGIN_SHIPS\nA:Moonbuggy\n  STATUS Landed Moon\nEND\nEND_SHIPS\n", 2,
     "Nobody"},
    {"orbiting without a place",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RVEL 0 7700 0\nEND\nEND_SHIPS\n", 2,
     "is orbiting Earth but has no RPOS line"},
    {"a vessel without any state orbits nowhere", "BEGIN_SHIPS\nDrop:Dropstage\nEND\nEND_SHIPS\n", 2,
     "has no RPOS line"},
    {"orbiting below the body's surface",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 6000000 0 0\n  RVEL 0 7700 0\nEND\nEND_SHIPS\n", 4,
     "vessel \"Drop\" is 371 km below Earth's surface"},
    {"orbiting 30 m below the Moon's surface",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Moon\n  RPOS 0 1737370 0\nEND\nEND_SHIPS\n", 4,
     "vessel \"Drop\" is 30 m below Moon's surface"},
    {"unknown gravity", "BEGIN_ENVIRONMENT\n  System Sol\n  Gravity Lumpy\nEND_ENVIRONMENT\n", 3,
     "unknown gravity \"Lumpy\" (the host knows Oblate and PointMasses)"},
    {"orbiting at the body's centre",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  RVEL 0 7700 0\nEND\nEND_SHIPS\n", 4,
     "at the body's centre"},
    {"a date before the ephemerides", "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 15000\nEND_ENVIRONMENT\n", 3,
     "the date MJD 15000 is not one the host's ephemerides cover (MJD 15019.5 to 88069.5"},
    {"a date after them", "BEGIN_ENVIRONMENT\n  Date MJD 1e308\nEND_ENVIRONMENT\n", 2, "MJD 1e+308 is not one"},
    // A state beyond what the host can fly: refused at the line that gives
    // it (the last one of its key), not at the first step.
    {"a place too near the centre",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 1e-300 0 0\nEND\nEND_SHIPS\n", 4,
     "vessel \"Drop\" is 1e-300 m from Earth's centre: a free vessel must be at least 1 m from it"},
    {"a place too far",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 1 0 0\n  RPOS 0 -1e19 0\nEND\nEND_SHIPS\n", 5,
     "is 1e+19 m from Earth's centre: more than 1e+18 m"},
    {"a speed faster than light",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 1e308 1e308 0\nEND\n"
     "END_SHIPS\n",
     5, "moves at 1.41421e+308 m/s: faster than light (299792458 m/s)"},
    {"a spin beyond 10,000 turns a second",
     "BEGIN_SHIPS\nDrop:Dropstage\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  VROT 1e300 1e300 0\nEND\n"
     "END_SHIPS\n",
     5, "spins at 1.41421e+300 deg/s: more than 3.6e+06 deg/s"},
};

TEST_F(IntegrationTest, ScenarioErrorsNameFileAndLineAndWriteNothing)
{
    for (const BadScenario& bad : kBadScenarios) {
        SCOPED_TRACE(bad.what);
        const fs::path scenario = Work() / "bad.scn";
        const fs::path out = Work() / "out";
        fs::remove_all(out);
        WriteText(scenario, bad.text);
        WriteText(out / "final.scn", "the user's own file\n");

        std::string err;
        EXPECT_EQ(RunProgram({scenario.string(), "--time", "1", "--hud", "0", "--calls", "--out", out.string()}, &err),
                  1);
        const std::string where = scenario.string() + ":" + std::to_string(bad.line) + ":";
        EXPECT_NE(err.find(where), std::string::npos) << err;
        EXPECT_NE(err.find(bad.phrase), std::string::npos) << err;
        // Nothing written: the old file is intact and it is the only one.
        EXPECT_EQ(ReadText(out / "final.scn"), "the user's own file\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
}

TEST_F(IntegrationTest, ARunThatCannotGoOnSavesNothing)
{
    // A state that stops being a number during the run, and a run that
    // would fly past the dates the ephemerides cover: refused with what to
    // do, and the output folder stays as it was.
    const struct {
        const char* what;
        const char* scenario;
        std::vector<std::string> args;
        const char* phrase;
    } cases[] = {
        {"a spin no step can follow (an unbalanced body's, growing without bound)",
         "BEGIN_SHIPS\nTop:Outpost\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.6\n"
         "  VROT 2e6 1e6 2e6\nEND\nEND_SHIPS\n",
         {"--steps", "5", "--dt", "1"},
         "vessel-host: the state of vessel Top is no longer finite at 2.000 s (MJD 51544.500023): the step --dt 1 s "
         "may be too long for its motion; fly with a shorter step"},
        {"a run past 2100",
         "BEGIN_ENVIRONMENT\n  Date MJD 88069\nEND_ENVIRONMENT\n",
         {"--time", "86400"},
         "the run would end at MJD 88070, after the dates the host's ephemerides cover (MJD 15019.5 to 88069.5"},
        {"a step that makes the date infinite", "", {"--steps", "2", "--dt", "1e308"}, "the run would end at MJD inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path scenario = Work() / "run.scn";
        const fs::path out = Work() / "out";
        fs::remove_all(out);
        WriteText(scenario, c.scenario);
        WriteText(out / "final.scn", "the user's own file\n");
        std::vector<std::string> args = {scenario.string(), "--out", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string err;
        EXPECT_EQ(RunProgram(args, &err), 1);
        EXPECT_NE(err.find(c.phrase), std::string::npos) << err;
        EXPECT_EQ(ReadText(out / "final.scn"), "the user's own file\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
}

// A run flown frame by frame and left unfinished (as the benchmarks fly
// the mission) saves nothing: the output folder stays as it was.
TEST_F(IntegrationTest, ARunLeftUnfinishedLeavesTheOutputFolderAsItWas)
{
    const fs::path out = Work() / "out";
    WriteText(out / "final.scn", "the user's own file\n");
    vhost::HostOptions opt;
    opt.root = Root().string();
    opt.keys = (Root() / "Scenarios" / "Mission.keys").string();
    opt.timeGiven = true;
    opt.time_s = 60;
    opt.out = out.string();
    std::FILE* said = std::tmpfile();
    ASSERT_NE(said, nullptr);
    {
        vhost::HostRun run(opt, said, said);
        ASSERT_EQ(run.Start(), 0);
        for (int i = 0; i < 150; ++i) ASSERT_EQ(run.Frame(), 0);
        EXPECT_NEAR(run.SimTime(), 15, 1e-9);
    }
    std::fclose(said);
    EXPECT_EQ(ReadText(out / "final.scn"), "the user's own file\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(IntegrationTest, KeyScriptErrorsNameFileAndLineAndWriteNothing)
{
    const fs::path keys = Work() / "bad.keys";
    const fs::path out = Work() / "out";
    WriteText(keys, "# fine so far\n5 S\n7 NOSUCHKEY\n");
    std::string err;
    EXPECT_EQ(RunProgram({"--keys", keys.string(), "--out", out.string()}, &err), 1);
    EXPECT_NE(err.find(keys.string() + ":3:"), std::string::npos) << err;
    EXPECT_NE(err.find("NOSUCHKEY"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out / "final.scn"));
}

TEST_F(IntegrationTest, AModuleNameThatIsNotPlainIsRefused)
{
    // A class configuration file may name the module that serves the class,
    // but only by a plain name: never a path out of the Modules folder.
    WriteText(Root() / "Config" / "Vessels" / "Sneaky.cfg", "Module = ../Modules/Stargazer\n");
    WriteText(Work() / "sneaky.scn", "BEGIN_SHIPS\nS:Sneaky\n  STATUS Landed Moon\nEND\nEND_SHIPS\n");
    std::string err;
    EXPECT_EQ(RunProgram({(Work() / "sneaky.scn").string(), "--out", (Work() / "out").string()}, &err), 1);
    EXPECT_NE(err.find("sneaky.scn:2:"), std::string::npos) << err;
    EXPECT_NE(err.find("not a plain name"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Work() / "out" / "final.scn"));

    // The same file naming a plain module serves the class with it.
    WriteText(Root() / "Config" / "Vessels" / "Sneaky.cfg", "Module = Landerbase\n");
    EXPECT_EQ(RunProgram({(Work() / "sneaky.scn").string(), "--steps", "0", "--out", (Work() / "out").string()}, &err),
              0)
        << err;
    EXPECT_NE(ReadText(Work() / "out" / "final.scn").find("S:Sneaky"), std::string::npos);
}

}  // namespace
}  // namespace integration
