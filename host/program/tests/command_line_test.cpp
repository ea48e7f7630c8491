// What the command line asks of a run, through the vessel-host program and
// the add-on's real modules: a scenario found by its name (or the places it
// was looked for), the summary's whole steps, a call log filtered by names,
// the --hud vessels checked before the flight, and what the run cannot do
// (a display it cannot draw, a key after its end) as warnings in the
// summary and on the report page, with every other output written.
#include <algorithm>
#include <string>
#include <vector>

#include "input/text.h"
#include "integration_fixture.h"
#include "output/hud_output.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The lines of a text that begin with the prefix.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(text))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST_F(IntegrationTest, AScenarioIsFoundByItsNameAndAMissingOneSaysWhereItWasLookedFor)
{
    const fs::path out = Work() / "out";
    std::string err;
    // The bundled mission by its name in ROOT/Scenarios, with and without .scn.
    for (const char* name : {"Mission", "Mission.scn"}) {
        EXPECT_EQ(RunProgram({name, "--steps", "0", "--out", out.string()}, &err), 0) << name << ": " << err;
        EXPECT_NE(ReadText(out / "final.scn").find("Stargazer:Stargazer"), std::string::npos) << name;
    }
    // Not there: the folder and the names looked for in it, whole however
    // long the root's path is (the folder is an excerpt).
    const std::string folder = vhost::Excerpt((Root() / "Scenarios").string());
    const struct {
        const char* name;
        std::string message;
    } missing[] = {
        {"Missionn", "Missionn: cannot read the scenario: No such file or directory; looked in " + folder +
                         " for Missionn and Missionn.scn too"},
        {"Missionn.scn", "Missionn.scn: cannot read the scenario: No such file or directory; looked in " + folder +
                             " for Missionn.scn too"},
    };
    for (const auto& m : missing) {
        EXPECT_EQ(RunProgram({m.name, "--out", out.string()}, &err), 1) << m.name;
        EXPECT_EQ(err, "vessel-host: " + m.message + "\n");
    }
    // A path given as such is the only place looked at.
    const std::string path = (Work() / "nowhere.scn").string();
    EXPECT_EQ(RunProgram({path, "--out", out.string()}, &err), 1);
    EXPECT_EQ(err, "vessel-host: " + path + ": cannot read the scenario: No such file or directory\n");
}

TEST_F(IntegrationTest, TheSummarySaysTheWholeStepsFlownAndWhenTheTimeWasRoundedUp)
{
    WriteText(Work() / "station.scn",
              "BEGIN_SHIPS\nOutpost:Outpost\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\nEND\nEND_SHIPS\n");
    const struct {
        std::vector<std::string> args;
        const char* summary;
    } cases[] = {
        {{"--time", "10", "--dt", "3"},
         "vessel-host: flew 12.000 s (4 steps of 3 s; --time 10 rounded up to whole steps); 0 events"},
        {{"--time", "1"}, "vessel-host: flew 1.000 s (10 steps of 0.1 s); 0 events"},
        {{"--time", "0.25", "--dt", "0.1"},
         "vessel-host: flew 0.300 s (3 steps of 0.1 s; --time 0.25 rounded up to whole steps); 0 events"},
        {{"--steps", "1", "--dt", "0.5"}, "vessel-host: flew 0.500 s (1 step of 0.5 s); 0 events"},
        {{"--steps", "0"}, "vessel-host: flew 0.000 s (0 steps of 0.1 s); 0 events"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {(Work() / "station.scn").string(), "--out", (Work() / "out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string err, out;
        ASSERT_EQ(RunProgram(args, &err, &out), 0) << err;
        EXPECT_EQ(out, std::string(c.summary) + "\n");
    }
}

TEST_F(IntegrationTest, ADisplayOfAVesselTheScenarioDoesNotHaveIsRefusedBeforeTheFlight)
{
    // Refused once the scenario is loaded (exit status 2, as a bad option):
    // nothing is flown or written, the output folder stays as it was.
    const fs::path out = Work() / "out";
    fs::create_directories(out);
    WriteText(out / "final.scn", "older\n");
    std::string err, printed;
    EXPECT_EQ(
        RunProgram({"--steps", "2", "--hud", "0.1@outpost", "--hud", "0.1@nobody", "--calls", "--out", out.string()},
                   &err, &printed),
        2);
    EXPECT_EQ(err,
              "vessel-host: --hud 0.1@nobody: the scenario has no vessel nobody (its vessels: Stargazer, Dropstage, "
              "ShroudA, ShroudB, Outpost, Moonbuggy, Landerbase)\n");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"final.scn"});
    EXPECT_EQ(ReadText(out / "final.scn"), "older\n");

    // A scenario's vessel is named without regard to case; the files take
    // the name as given.
    EXPECT_EQ(RunProgram({"--steps", "2", "--hud", "0.1@outpost", "--out", out.string()}, &err), 0) << err;
    EXPECT_EQ(ReadText(out / "hud-0.1@outpost.txt").find("WAITING FOR TELESCOPE CONNECTION"), 16u);
    EXPECT_NE(ReadText(out / "final.scn"), "older\n");
}

TEST_F(IntegrationTest, WhatTheRunCannotDrawOrPressIsAWarningAndEveryOtherOutputIsWritten)
{
    // Half a minute of the mission: a fairing half deleted at 20 s, the
    // rover (a vessel of the older interface, without a display), a
    // display after the end, and keys after the last frame (29.9 s).
    const fs::path keys = Work() / "late.keys";
    WriteText(keys, "1 SPACE\n29.95 SPACE\n45 SPACE\n");
    const fs::path out = Work() / "out";
    std::string err, printed;
    ASSERT_EQ(RunProgram({"--time", "30", "--keys", keys.string(), "--hud", "5", "--hud", "25@ShroudA", "--hud",
                          "10@Moonbuggy", "--hud", "99", "--hud", "30", "--report", "--out", out.string()},
                         &err, &printed),
              0)
        << err;
    const std::string k = vhost::Excerpt(keys.string());
    const std::vector<std::string> warnings = {
        "the display of Moonbuggy at 10 s was not drawn: Moonbuggy (class Moonbuggy) draws no display",
        "the display of ShroudA at 25 s was not drawn: there is no vessel ShroudA then (it was deleted at 20.100 s)",
        "the display at 99 s was not drawn: the run ended at 30.000 s",
        k + ":2: the keys at 29.95 s were not pressed: the run's last frame was at 29.900 s",
        k + ":3: the keys at 45 s were not pressed: the run's last frame was at 29.900 s",
    };
    std::vector<std::string> expected;
    for (const std::string& w : warnings) expected.push_back("vessel-host: warning: " + w);
    EXPECT_EQ(LinesStarting(printed, "vessel-host: warning: "), expected) << printed;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;  // they are the summary's
    // Every output but the displays that could not be drawn.
    std::vector<std::string> files = {".vessel-host-outputs", "debug.log",  "final.scn", "hud-30.txt", "hud-5.txt",
                                      "messages.log",         "report.html"};
    if (vhost::HudPicturesAvailable()) files.insert(files.end(), {"hud-30.png", "hud-5.png"});
    std::sort(files.begin(), files.end());
    EXPECT_EQ(FilesIn(out), files);
    const std::string page = ReadText(out / "report.html");
    ASSERT_NE(page.find("<section id=\"warnings\">"), std::string::npos);
    for (const std::string& w : warnings) EXPECT_NE(page.find("<li>" + w + "</li>"), std::string::npos) << w;

    // A scenario without vessels: no vessel has the focus to draw.  A run
    // without warnings has no warnings section.
    WriteText(Work() / "empty.scn", "");
    ASSERT_EQ(RunProgram({(Work() / "empty.scn").string(), "--steps", "1", "--hud", "0", "--report", "--out",
                          (Work() / "empty").string()},
                         &err, &printed),
              0)
        << err;
    EXPECT_EQ(
        LinesStarting(printed, "vessel-host: warning: "),
        std::vector<std::string>{"vessel-host: warning: the display at 0 s was not drawn: no vessel had the focus"});
    ASSERT_EQ(
        RunProgram({"--steps", "1", "--hud", "0", "--report", "--out", (Work() / "fine").string()}, &err, &printed), 0)
        << err;
    EXPECT_EQ(LinesStarting(printed, "vessel-host: warning: "), std::vector<std::string>{});
    EXPECT_EQ(ReadText(Work() / "fine" / "report.html").find("<section id=\"warnings\">"), std::string::npos);
}

// A call log line's vessel and call: "0.100 call Outpost SetAnimation(0, 1)".
void VesselAndCall(const std::string& line, std::string& vessel, std::string& call)
{
    const std::size_t kind = line.find(' ') + 1, name = line.find(' ', kind) + 1, what = line.find(' ', name) + 1;
    vessel = line.substr(name, what - 1 - name);
    call = line.substr(what, line.find('(', what) - what);
}

TEST_F(IntegrationTest, TheCallFilterKeepsTheCallsOfTheNamedVesselsAndOfTheNamedCallsOnly)
{
    // The same two steps with every call logged and with a filter: the
    // filtered log is the whole log's lines of the ground station and of
    // SetThrusterLevel (the fairing halves' pushes), names
    // compared without regard to case; a name that matched nothing is said.
    const fs::path all = Work() / "all", some = Work() / "some";
    std::string err;
    ASSERT_EQ(RunProgram({"--steps", "2", "--calls", "--out", all.string()}, &err), 0) << err;
    ASSERT_EQ(
        RunProgram({"--steps", "2", "--calls-filter", "outpost,SETTHRUSTERLEVEL,Nobody", "--out", some.string()}, &err),
        0)
        << err;
    EXPECT_EQ(err, "vessel-host: warning: --calls-filter: no call of or by Nobody was logged\n");
    std::vector<std::string> expected;
    std::size_t station = 0, thrust = 0;
    for (const std::string& line : Lines(ReadText(all / "calls.log"))) {
        if (line.empty() || line[0] == '#') continue;
        std::string vessel, call;
        VesselAndCall(line, vessel, call);
        const bool ofStation = vessel == "Outpost", ofThrust = call == "SetThrusterLevel";
        station += ofStation;
        thrust += ofThrust && !ofStation;
        if (ofStation || ofThrust) expected.push_back(line);
    }
    EXPECT_GT(station, 10u);
    EXPECT_EQ(thrust, 4u);  // two halves, two steps
    const std::vector<std::string> lines = Lines(ReadText(some / "calls.log"));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[2],
              "# --calls-filter: only the calls whose vessel or call is one of: outpost, SETTHRUSTERLEVEL, Nobody");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
}

}  // namespace
}  // namespace integration
