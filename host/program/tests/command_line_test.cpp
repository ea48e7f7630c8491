// What the command line asks of a run, through the vessel-host program and
// the add-on's real modules: a scenario found by its name (or the places it
// was looked for) and the summary's whole steps.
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

}  // namespace
}  // namespace integration
