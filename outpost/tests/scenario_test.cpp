// Saving and loading the ground station's scenario lines.
#include <cstddef>
#include <string>
#include <vector>

#include "station_fixture.h"

// Checks the scenario round trip against a recorded host. Each test gets a station from
// SetUpStation or LoadStation, lets the module save or load, then compares the logged host calls
// with the ANIM_ lines a save gives back. SetUpStation empties the log while LoadStation keeps it,
// so the loading calls can still be read afterwards.
TEST_F(OutpostTest, NewStationSavesDefaultStateThenBothRows)
{
    SetUpStation();
    const std::vector<std::string> lines = world_->SaveVessel(station_);

    ExpectCalls(Calls(), {"SaveDefaultState(file)", "oapiWriteScenario_string(file, \"ANIM_0\", \"1 0.0000\")",
                          "oapiWriteScenario_string(file, \"ANIM_1\", \"-2 0.0000\")"});
    // The guard has to stop the test here: with fewer than two lines, the unsigned size() - 2
    // would wrap and index far outside the vector.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "ANIM_0 1 0.0000");
    EXPECT_EQ(lines[lines.size() - 1], "ANIM_1 -2 0.0000");
}

TEST_F(OutpostTest, LoadingHandsAnimLinesToTheTableAndTheRestToTheHost)
{
    // The lower-case anim_0 must still match its row. Six lines give seven nextline calls, because
    // the last one finds the end of the block.
    LoadStation({"STATUS Landed Earth", "anim_0 0 0.2500", "FOO 1 2", "ANIM_1 1 0.5000", "ANIM_2 1 0.7000", "ANIM_x"});

    // Accepted rows are set at once; ANIM_2 and ANIM_x are consumed unseen.
    const std::vector<std::string> expected = {
        "oapiReadScenario_nextline(file)", "ParseScenarioLineEx(\"STATUS Landed Earth\")",
        "oapiReadScenario_nextline(file)", "SetAnimation(0, 0.25)",
        "oapiReadScenario_nextline(file)", "ParseScenarioLineEx(\"FOO 1 2\")",
        "oapiReadScenario_nextline(file)", "SetAnimation(1, 0.5)",
        "oapiReadScenario_nextline(file)",  // ANIM_2
        "oapiReadScenario_nextline(file)",  // ANIM_x
        "oapiReadScenario_nextline(file)",  // end of the block
    };
    ExpectCalls(CallsDuring("clbkLoadStateEx"), expected);

    const std::vector<std::string> anim = AnimLines();
    ASSERT_EQ(anim.size(), 2u);
    EXPECT_EQ(anim[0], "ANIM_0 0 0.2500");
    EXPECT_EQ(anim[1], "ANIM_1 1 0.5000");
}

TEST_F(OutpostTest, SavedAndReloadedStationRestoresRowsAndWaitsAgain)
{
    SetUpStation();
    world_->Step(2.5);  // row 0 turns to 0.25
    world_->SendGeneric(station_, 18, 50, nullptr);
    vhost::RecordingSketchpad before;
    world_->DrawHUD(station_, before);
    ASSERT_EQ(before.Texts(), std::vector<std::string>{"ACQUIRING DATA FROM TELESCOPE 51 %"});

    const std::vector<std::string> saved = world_->SaveVessel(station_);
    // The reload reuses the same vessel name, so the old station goes first. Progress 50 is not
    // among the saved lines, hence the waiting text below.
    world_->DestroyVessel(station_);
    LoadStation(saved);

    const std::vector<std::string> anim = AnimLines();
    ASSERT_EQ(anim.size(), 2u);
    EXPECT_EQ(anim[0], "ANIM_0 1 0.2500");
    EXPECT_EQ(anim[1], "ANIM_1 -2 0.0000");
    vhost::RecordingSketchpad after;
    world_->DrawHUD(station_, after);
    EXPECT_EQ(after.Texts(), std::vector<std::string>{"WAITING FOR TELESCOPE CONNECTION"});
}
