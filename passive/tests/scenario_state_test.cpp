// scenario_state_test.cpp - the passive vessels' scenario state is the host's
// own: loading hands every line to the host's parser, saving writes the
// host's default lines and nothing else.
#include <string>
#include <vector>

#include "passive_fixture.h"

namespace passive_test {
namespace {

using PassiveScenarioStateTest = PassiveVesselTest;

// The host's own lines of a vessel in free flight, as the host writes them;
// the vessels with a tank have a tank level line as well.
const std::vector<std::string> kFlightLines = {
    "STATUS Orbiting", "RPOS 1000 2000 -3000", "RVEL 1.5 0 -2.25", "AROT 0 0 0", "VROT 0 0 0",
};
const char* const kTankLine = "PRPLEVEL 0:0.5";
// A line of no key the host knows: it still goes to the host's parser,
// which keeps it.
const char* const kForeignLine = "SKIN gold";

struct ScenarioCase {
    const char* className;
    bool hasTank;
};

const ScenarioCase kScenarioCases[] = {
    {"Dropstage", true},  {"ShroudA", true},     {"ShroudB", true},
    {"Moonbuggy", false}, {"Landerbase", false}, {"baylid", false},
};

// Every line of the block, the unknown one included, reaches the host's
// parser unchanged and in order; saving gives back exactly the host's lines,
// the unknown one (which the host keeps) after the others.
TEST_F(PassiveScenarioStateTest, LinesPassThroughToTheHostAndBack)
{
    for (const ScenarioCase& c : kScenarioCases) {
        SCOPED_TRACE(c.className);
        std::vector<std::string> hostLines = kFlightLines;
        if (c.hasTank) hostLines.push_back(kTankLine);
        std::vector<std::string> block = hostLines;
        block.insert(block.begin() + 2, kForeignLine);

        OBJHANDLE h = W().LoadVessel("v", c.className, block);
        ASSERT_NE(h, nullptr) << W().LastError();

        std::vector<std::string> expected;
        for (const std::string& line : block) {
            expected.push_back("oapiReadScenario_nextline(file)");
            expected.push_back("ParseScenarioLineEx(\"" + line + "\")");
        }
        expected.push_back("oapiReadScenario_nextline(file)");
        ExpectCalls(CallsInside("v", "clbkLoadStateEx"), expected);
        EXPECT_TRUE(W().Record(h).unparsed.empty());

        W().Log().Clear();
        std::vector<std::string> saved = hostLines;
        saved.push_back(kForeignLine);
        EXPECT_EQ(W().SaveVessel(h), saved);
        ExpectCalls(CallsInside("v", "clbkSaveState"), {"SaveDefaultState(file)"});

        W().DestroyVessel(h);
        W().Log().Clear();
    }
}

// An empty block leaves the vessel as the host makes it: nothing is parsed and
// the saved lines are those of a vessel that never had a scenario.
TEST_F(PassiveScenarioStateTest, EmptyBlockLeavesTheHostDefaults)
{
    for (const ScenarioCase& c : kScenarioCases) {
        SCOPED_TRACE(c.className);
        OBJHANDLE fresh = Create("fresh", c.className);
        ASSERT_NE(fresh, nullptr);
        const std::vector<std::string> freshLines = W().SaveVessel(fresh);
        ASSERT_FALSE(freshLines.empty());

        OBJHANDLE loaded = W().LoadVessel("loaded", c.className, {});
        ASSERT_NE(loaded, nullptr) << W().LastError();
        ExpectCalls(CallsInside("loaded", "clbkLoadStateEx"), {"oapiReadScenario_nextline(file)"});
        EXPECT_EQ(W().SaveVessel(loaded), freshLines);

        W().DestroyVessel(fresh);
        W().DestroyVessel(loaded);
        W().Log().Clear();
    }
}

}  // namespace
}  // namespace passive_test
