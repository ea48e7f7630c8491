// The bundled mission's first 12 s (the panels deployed, the scope cover
// released as a vessel of its own at 10 s) with one host call failing: the
// n-th mesh load, file open or vessel creation, n = 1, 2, ... until the
// run makes fewer such calls than n.  Every run must complete and save what
// a run without the fault saves, but for what the failed call itself
// takes away:
// - a mesh that does not load changes nothing the scenario keeps (the
//   modules store the null handle and hand it on);
// - a file that does not open is not read: the fresh launch keeps the
//   launch time its scenario gave instead of Quarn\launchtime.ini's;
// - a vessel that cannot be created is not there (the cover), and the
//   spacecraft still counts its stage as 1 (SPAWNSTATUS 1).
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "scenario/key_script.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace integration {
namespace {

namespace fs = std::filesystem;
using Fault = vhost::FaultHost::Fault;

constexpr double kStep_s = 0.1;
constexpr int kSteps = 120;

struct Flown {
    std::string saved;
    int calls = 0;  // calls of the faulted kind the run made
};

class FaultInjectionTest : public IntegrationTest {
protected:
    // The mission (text) flown with the n-th call of the kind failing (n = 0:
    // none).
    Flown Fly(const std::string& text, Fault kind, int n)
    {
        vhost::World world(Root().string());
        world.EnableSolarSystem();
        if (n > 0) world.Faults().FailNthCall(kind, n);
        const vhost::Scenario scenario = vhost::ParseScenario(text, "Mission.scn");
        OBJHANDLE focus = vhost::LoadScenario(world, scenario);
        vhost::KeyPlayer keys(vhost::ReadKeyScript((Root() / "Scenarios" / "Mission.keys").string()));
        for (int i = 0; i < kSteps; ++i) {
            keys.Frame(world, focus, world.SimTime());
            world.Step(kStep_s);
        }
        Flown flown;
        flown.saved = vhost::FormatScenario(world, scenario, focus);
        flown.calls = world.Faults().CallCount(kind);
        return flown;
    }

    // Flies with the n-th call failing for n = 1, 2, ... while the run makes
    // n calls or more; check(n, saved) judges each run.  Returns how many
    // runs had their fault.
    template <typename Check>
    int FailEachInTurn(const std::string& text, Fault kind, Check check)
    {
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE("call " + std::to_string(n));
            const Flown flown = Fly(text, kind, n);
            if (flown.calls < n) break;
            check(n, flown.saved);
        }
        return n - 1;
    }
};

// The text with the whole line that starts with "  KEY " replaced.
std::string LineReplaced(std::string text, const std::string& key, const std::string& to)
{
    const std::size_t at = text.find("\n  " + key + " ");
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at, to);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(FaultInjectionTest, EachFailedCallTakesAwayOnlyWhatItWasFor)
{
    // The launch time file says something else than the scenario, so that
    // reading it shows.
    WriteText(Root() / "Config" / "Quarn" / "launchtime.ini", "Launch MJD = 56300.25\n");
    const std::string mission = ReadText(Root() / "Scenarios" / "Mission.scn");
    // The same mission as a fresh launch: every one of the spacecraft's
    // checked values out of range, so that it reads the launch time file.
    std::string freshText = LineReplaced(mission, "BATTERY", "  BATTERY -1\n");
    freshText = LineReplaced(freshText, "SUNTRACKING", "  SUNTRACKING 0.5\n");
    const std::string fresh = LineReplaced(freshText, "SPAWNSTATUS", "  SPAWNSTATUS 9\n");

    for (const std::string* text : {&mission, &fresh}) {
        SCOPED_TRACE(text == &mission ? "the bundled mission" : "the fresh launch");
        const std::string baseline = Fly(*text, Fault::oapiLoadMeshGlobal, 0).saved;
        ASSERT_NE(baseline.find("\nbaylid:baylid\n"), std::string::npos) << baseline;
        ASSERT_NE(baseline.find("  SPAWNSTATUS 1\n"), std::string::npos) << baseline;

        const int meshes = FailEachInTurn(*text, Fault::oapiLoadMeshGlobal,
                                          [&](int, const std::string& saved) { EXPECT_EQ(saved, baseline); });
        EXPECT_GE(meshes, 8);  // every vessel loads one at least, the spacecraft six

        // Every new spacecraft reads the launch time file as it is made (1);
        // the fresh launch reads it again after its scenario lines (2), and
        // that read decides the launch time.
        const int files = FailEachInTurn(*text, Fault::oapiOpenFile, [&](int n, const std::string& saved) {
            if (text == &fresh && n == 2)
                EXPECT_EQ(saved, Replaced(baseline, "  LAUNCHTIME 56300.250000\n", "  LAUNCHTIME 56300.500000\n"));
            else
                EXPECT_EQ(saved, baseline);
        });
        EXPECT_EQ(files, text == &fresh ? 2 : 1);

        const std::size_t cover = baseline.find("baylid:baylid\n");
        const std::size_t coverEnd = baseline.find("END\n", cover) + 4;
        const std::string withoutCover = std::string(baseline).erase(cover, coverEnd - cover);
        const int creations = FailEachInTurn(*text, Fault::oapiCreateVesselEx,
                                             [&](int, const std::string& saved) { EXPECT_EQ(saved, withoutCover); });
        EXPECT_EQ(creations, 1);
    }
}

}  // namespace
}  // namespace integration
