// state_test.cpp - the spacecraft's scenario lines on the real module:
// loading and validation as one table of scenario blocks, and the lines a
// fresh spacecraft saves.
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

// The host's own line that sets the default tank to half full.
const char* const kHalfTankLine = "PRPLEVEL 0:0.5";
// 60.85 kg, the fuel expected when the host's half-tank line is not followed by a refill.
const double kHalfTank_kg = 121.7 * 0.5;
const double kFullTank_kg = 121.7;

// One scenario block and what must come of it. The expected values are texts because they are
// compared with the saved lines as written: six decimals, but a plain integer for the stage.
struct LoadCase {
    const char* name;
    std::vector<std::string> lines;
    // Saved values after loading.
    const char* launch;
    const char* battery;
    const char* tracking;
    const char* stage;
    const char* cam;
    bool freshLaunch;  // the launch-time file was read while loading
    double fuel_kg;
    // Empty when the spacecraft used up every line itself. An ANIM_ line counts as used, so of
    // "camera 5", "ANIM_7 1 0.5000" and "FOO 1" just the last gets through.
    std::vector<std::string> toHost;  // the lines handed to the host's parser
};

// A fresh launch needs charge, tracking and stage all out of range; with one or two bad values
// just those are reset, to 100, 0 and 0. Thus 150, 0.5 and 7 bring the file's date and a full
// tank, while -1, 2 and 1 keep stage 1 and read no file. Stages run from 0 to 4. 4294967298 is
// 2^32 + 2, which cut to 32 bits would pass for stage 2. A key matches by its opening letters
// alone, so "BATTERYX 7" is taken as BATTERY, has no number right after the key and leaves 42.
const LoadCase kLoadCases[] = {
    {"fresh launch takes the file's date over its own line",
     {"LAUNCHTIME 51000.25", "BATTERY 150", "SUNTRACKING 0.5", "SPAWNSTATUS 7", kHalfTankLine},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     true,
     kFullTank_kg,
     {"ParseScenarioLineEx(\"PRPLEVEL 0:0.5\")"}},
    {"continued mission keeps its values and fuel",
     {"LAUNCHTIME 51000.25", "BATTERY 50", "SUNTRACKING 1", "SPAWNSTATUS 2", kHalfTankLine},
     "51000.250000",
     "50.000000",
     "1.000000",
     "2",
     "0.000000",
     false,
     kHalfTank_kg,
     {"ParseScenarioLineEx(\"PRPLEVEL 0:0.5\")"}},
    {"two values out of range are repaired without a fresh launch",
     {"BATTERY -1", "SUNTRACKING 2", "SPAWNSTATUS 1"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "1",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"stage 010 reads as octal 8 and is reset",
     {"BATTERY 20", "SUNTRACKING 1", "SPAWNSTATUS 010"},
     "56300.500000",
     "20.000000",
     "1.000000",
     "0",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"stage reads hexadecimal",
     {"SPAWNSTATUS 0x3"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "3",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"camera line is consumed by the CAM rule",
     {"camera 5", "ANIM_7 1 0.5000", "FOO 1"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     false,
     kFullTank_kg,
     {"ParseScenarioLineEx(\"FOO 1\")"}},
    {"CAM above 1 is limited",
     {"CAM 1.7"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "1.000000",
     false,
     kFullTank_kg,
     {}},
    {"CAM below 0 is limited",
     {"CAM -0.2"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"values no range test catches leave the fields as they were",
     {"LAUNCHTIME 51000.25", "LAUNCHTIME nan", "LAUNCHTIME inf", "LAUNCHTIME -inf", "BATTERY 40", "BATTERY nan",
      "SUNTRACKING 1", "CAM 0.25", "CAM nan", "SPAWNSTATUS 3", "SPAWNSTATUS nan"},
     "51000.250000",
     "40.000000",
     "1.000000",
     "3",
     "0.250000",
     false,
     kFullTank_kg,
     {}},
    {"infinite values go through the range tests",
     {"BATTERY 40", "BATTERY -inf", "SUNTRACKING 1", "SUNTRACKING inf", "SPAWNSTATUS 2", "CAM 0.25", "CAM -inf"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "2",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"an infinite CAM position is limited to 1",
     {"CAM inf"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "1.000000",
     false,
     kFullTank_kg,
     {}},
    {"infinite charge and a NaN tracking switch count towards a fresh launch",
     {"BATTERY inf", "SUNTRACKING nan", "SPAWNSTATUS 9"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     true,
     kFullTank_kg,
     {}},
    {"a stage beyond the int range is out of range",
     {"BATTERY 20", "SUNTRACKING 1", "SPAWNSTATUS 4294967298"},
     "56300.500000",
     "20.000000",
     "1.000000",
     "0",
     "0.000000",
     false,
     kFullTank_kg,
     {}},
    {"stages beyond the int range count towards a fresh launch",
     {"BATTERY 150", "SUNTRACKING 0.5", "SPAWNSTATUS -4294967298"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     true,
     kFullTank_kg,
     {}},
    {"a stage beyond every integer type is out of range",
     {"BATTERY 150", "SUNTRACKING 0.5", "SPAWNSTATUS 0x7fffffffffffffffffff"},
     "56300.500000",
     "100.000000",
     "0.000000",
     "0",
     "0.000000",
     true,
     kFullTank_kg,
     {}},
    {"keys match case-insensitively over their own length",
     {"battery 42", "BATTERYX 7", "suntracking 1", "Spawnstatus 4", "cam 0.5"},
     "56300.500000",
     "42.000000",
     "1.000000",
     "4",
     "0.500000",
     false,
     kFullTank_kg,
     {}},
};

class StargazerStateTest : public StargazerFixture {
protected:
    // Narrows the log to calls made while clbkLoadStateEx of SG ran, so those made while the
    // spacecraft is created or saved don't count.
    std::vector<vhost::Call> Inside(const std::string& name)
    {
        return vhost::test::CallsNamed(CallsInside("SG", "clbkLoadStateEx"), {name});
    }
};

TEST_F(StargazerStateTest, BlocksLoadAndValidate)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        OBJHANDLE h = Load(c.lines);
        ASSERT_NE(h, nullptr);

        // The state is read back through saving, as the real module's fields are out of the test's
        // reach; a mistake in loading or in saving would show here.
        EXPECT_EQ(SavedValue(h, "LAUNCHTIME"), c.launch);
        EXPECT_EQ(SavedValue(h, "BATTERY"), c.battery);
        EXPECT_EQ(SavedValue(h, "SUNTRACKING"), c.tracking);
        EXPECT_EQ(SavedValue(h, "SPAWNSTATUS"), c.stage);
        EXPECT_EQ(SavedValue(h, "CAM"), c.cam);

        if (c.freshLaunch) {
            // Reading the file is the outward sign of a fresh launch, which has no saved line of
            // its own. The empty list in the other branch demands that the file be left alone.
            ExpectCalls(Inside("oapiOpenFile"), {"oapiOpenFile(\"Quarn\\launchtime.ini\", 0, 1)"});
        } else {
            ExpectCalls(Inside("oapiOpenFile"), {});
        }

        // In the first block the host's line asks for 60.85 kg, so finding 121.7 also shows that
        // the refill comes after the lines are read.
        EXPECT_NEAR(W().Record(h).propellants.at(0).mass_kg, c.fuel_kg, 1e-9);

        ExpectCalls(Inside("ParseScenarioLineEx"), c.toHost);
    }
}

TEST_F(StargazerStateTest, FreshSpacecraftSavesItsLines)
{
    OBJHANDLE h = Create();
    const std::vector<std::string> lines = W().SaveVessel(h);
    const std::vector<std::string> own = {
        "ANIM_0 -2 0.0000",        "ANIM_1 -2 0.0000",   "ANIM_2 -2 0.0000",     "ANIM_3 -2 0.0000", "ANIM_4 -2 0.0000",
        "LAUNCHTIME 56300.500000", "BATTERY 100.000000", "SUNTRACKING 0.000000", "SPAWNSTATUS 0",    "CAM 0.000000",
    };
    // Without this check a short block would make the unsigned subtraction below wrap to a huge
    // index.
    ASSERT_GE(lines.size(), own.size());
    const std::size_t first = lines.size() - own.size();
    for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(lines[first + i], own[i]) << "line " << first + i;
    // compare gives 0 for a line starting with ANIM_, so the five lines above must be the only
    // ones of that kind.
    for (std::size_t i = 0; i < first; ++i) EXPECT_NE(lines[i].compare(0, 5, "ANIM_"), 0) << lines[i];
}

TEST_F(StargazerStateTest, MissingLaunchFileKeepsTheLaunchTime)
{
    // Set before Load, since the file is opened inside clbkLoadStateEx. Charge, tracking and stage
    // below are all out of range, so the launch is still fresh: charge and tank are reset, and
    // just the date stays at the block's 51000.25.
    W().Faults().FailEveryCall(vhost::FaultHost::Fault::oapiOpenFile, true);
    OBJHANDLE h = Load({"LAUNCHTIME 51000.25", "BATTERY 150", "SUNTRACKING 0.5", "SPAWNSTATUS 7"});
    EXPECT_EQ(SavedValue(h, "LAUNCHTIME"), "51000.250000");
    EXPECT_EQ(SavedValue(h, "BATTERY"), "100.000000");
    EXPECT_NEAR(W().Record(h).propellants.at(0).mass_kg, kFullTank_kg, 1e-9);
}

// A continued mission (no fresh launch, which resets some of these too):
// every load still clears the panel angle and both view flags.
TEST_F(StargazerStateTest, EveryLoadResetsThePanelAngleAndTheViews)
{
    UseLinkedClass();
    OBJHANDLE h = Load({"BATTERY 50"});
    Stargazer& sg = Linked(h);
    // Nonzero on purpose: the load above has already cleared these three, so without new values
    // the checks below would prove nothing.
    sg.panelAngle_ = 0.4;
    sg.telescopeView_ = 1.0;
    sg.aimingView_ = 1.0;
    // Called directly on the same object with no scenario to read lines from, so the charge stays
    // at 50, in range, and the load counts as a continued mission.
    sg.clbkLoadStateEx(nullptr, nullptr);
    EXPECT_EQ(sg.newLaunch_, 0);
    EXPECT_EQ(sg.panelAngle_, 0.0);
    EXPECT_EQ(sg.telescopeView_, 0.0);
    EXPECT_EQ(sg.aimingView_, 0.0);
}

// Every validation, fresh launch or not, ends the CAM run and the ground
// link's transfer.
TEST_F(StargazerStateTest, EveryValidationResetsTheCamRunAndTheTransfer)
{
    UseLinkedClass();
    OBJHANDLE h = Load({"BATTERY 50"});
    Stargazer& sg = Linked(h);
    for (int freshLaunch = 0; freshLaunch <= 1; ++freshLaunch) {
        SCOPED_TRACE(freshLaunch);
        // The first pass keeps the valid loaded values; the second puts all three out of range,
        // since a single valid one would leave newLaunch_ at 0.
        if (freshLaunch == 1) {
            sg.batteryPercent_ = -1.0;
            sg.sunTracking_ = -1.0;
            sg.configStage_ = -1;
        }
        // Set anew in each pass, because the validation in the first pass has cleared them.
        sg.camRunStarted_ = 1.0;
        sg.sending_ = true;
        sg.sentPercent_ = 42.0;
        sg.transmitterState_ = 2;
        sg.ValidateState();
        EXPECT_EQ(sg.newLaunch_, freshLaunch);
        EXPECT_EQ(sg.camRunStarted_, 0.0);
        EXPECT_FALSE(sg.sending_);
        EXPECT_EQ(sg.sentPercent_, 0.0);
        EXPECT_EQ(sg.transmitterState_, 0);
    }
}

}  // namespace
}  // namespace stargazer_test
