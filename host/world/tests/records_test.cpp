// records_test.cpp - a vessel record's flight state: every setter counts a
// change (the serial the flight model keeps its derived values with), so
// that no writer of the state has anything else to remember.
#include <gtest/gtest.h>

#include <functional>

#include "world/records.h"

namespace host_tests {
namespace {

TEST(VesselRecordTest, EverySetterOfTheFlightStateCountsAChange)
{
    vhost::Body body;
    const vhost::Vec3 v{1, 2, 3};
    const struct {
        const char* setter;
        std::function<void(vhost::VesselRecord&)> set;
        bool changes;
    } cases[] = {
        {"SetReferenceBody", [&](vhost::VesselRecord& r) { r.SetReferenceBody(&body); }, true},
        {"SetStatus", [](vhost::VesselRecord& r) { r.SetStatus(vhost::FlightStatus::Landed); }, true},
        {"SetRelPos", [&](vhost::VesselRecord& r) { r.SetRelPos(v); }, true},
        {"SetRelVel", [&](vhost::VesselRecord& r) { r.SetRelVel(v); }, true},
        {"SetRot", [](vhost::VesselRecord& r) { r.SetRot(vhost::Mat3::Identity()); }, true},
        {"SetAngVel", [&](vhost::VesselRecord& r) { r.SetAngVel(v); }, true},
        {"SetSurfacePos", [](vhost::VesselRecord& r) { r.SetSurfacePos(0.5, -0.25); }, true},
        {"SetSurfaceHeading", [](vhost::VesselRecord& r) { r.SetSurfaceHeading(1.5); }, true},
        {"SetTouchdownPoints", [&](vhost::VesselRecord& r) { r.SetTouchdownPoints(v, v, v); }, true},
        {"SetThrusterLevel to another level", [](vhost::VesselRecord& r) { r.SetThrusterLevel(r.thrusters[0], 1); },
         true},
        {"SetThrusterLevel to the level it has", [](vhost::VesselRecord& r) { r.SetThrusterLevel(r.thrusters[0], 0); },
         false},
        {"NoteThrusterAdded", [](vhost::VesselRecord& r) { r.NoteThrusterAdded(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setter);
        vhost::VesselRecord r;
        r.thrusters.push_back(vhost::ThrusterRecord{});
        const auto before = r.Serial();
        c.set(r);
        EXPECT_EQ(r.Serial() != before, c.changes);
        EXPECT_NE(r.Serial(), 0u);  // (0 stands for "never" in the notes kept with it)
    }
    // The surface coordinates given once the longitude and latitude are.
    vhost::VesselRecord r;
    EXPECT_FALSE(r.SurfaceGiven());
    r.SetSurfaceHeading(1);
    EXPECT_FALSE(r.SurfaceGiven());
    r.SetSurfacePos(0, 0);
    EXPECT_TRUE(r.SurfaceGiven());
}

}  // namespace
}  // namespace host_tests
