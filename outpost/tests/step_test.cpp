// The ground station's per-step update: sequences, camera, wheel brakes.
#include <string>
#include <vector>

#include "station_fixture.h"

namespace {

struct BrakeCase {
    double drive_level;
    const char* brake_call;
};

// The brakes hold unless the drive runs at full level.
const BrakeCase kBrakeCases[] = {
    {0.0, "SetWheelbrakeLevel(1, 0, true)"},
    {0.99, "SetWheelbrakeLevel(1, 0, true)"},
    {1.0, "SetWheelbrakeLevel(0, 0, true)"},
};

}  // namespace

TEST_F(OutpostTest, StepAdvancesRowsThenSetsCameraThenBrakes)
{
    SetUpStation();
    world_->Step(1);

    ExpectCalls(Calls(), {
                             "SetAnimation(0, 0.1)",  // only the running row moves
                             "SetCameraDefaultDirection((0.986, 0.1644, 0), 1.5708)",
                             "GetThrusterGroupLevel(0)",
                             "SetWheelbrakeLevel(1, 0, true)",
                         });
}

TEST_F(OutpostTest, BrakesFollowTheDriveGroupLevel)
{
    for (const BrakeCase& c : kBrakeCases) {
        SCOPED_TRACE(c.drive_level);
        SetUpStation();
        vhost::VesselRecord& station = world_->Record(station_);
        station.SetThrusterLevel(station.thrusters[0], c.drive_level);  // the drive group's one member
        world_->Step(1);

        const std::vector<vhost::Call> calls = Calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[2].Text(), "GetThrusterGroupLevel(0)");
        EXPECT_EQ(calls[3].Text(), c.brake_call);
    }
}
