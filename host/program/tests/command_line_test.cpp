// What the command line asks of a run, through the vessel-host program and
// the add-on's real modules: a scenario found by its name (or the places it
// was looked for), the summary's whole steps and a call log filtered by
// names.
#include <string>
#include <vector>

#include "input/text.h"
#include "integration_fixture.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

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
