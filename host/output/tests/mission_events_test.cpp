// mission_events_test.cpp - the mission's own events (mission_events.h) on a
// World with bodies and vessels set by hand: the light of free vessels, the
// station's view as the ground link judges it, the transfer told from its
// messages with its reports, the keys, and the bound on the records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "output/mission_events.h"
#include "scenario/key_script.h"

namespace host_tests {
namespace {

using vhost::EventKind;
using vhost::MissionEventRecorder;
using vhost::ReportEvent;

// "time vessel: what" of each event, times to 0.1 s.
std::vector<std::string> Lines(const std::vector<ReportEvent>& events)
{
    std::vector<std::string> out;
    for (const ReportEvent& e : events) {
        char t[32];
        std::snprintf(t, sizeof t, "%.1f ", e.time_s);
        out.push_back(t + e.vessel + ": " + e.what);
    }
    return out;
}

class MissionEvents : public HostTest {
protected:
    std::vector<ReportEvent> Events(const MissionEventRecorder& r, const std::string& report = "",
                                    const std::vector<vhost::KeyPress>& presses = {})
    {
        return r.Events(*world, presses, "keys.txt", report, 51544, 0);
    }
    // Moves a vessel, then the recorder's look after a step at time t.
    void StepTo(MissionEventRecorder& r, double t_s, OBJHANDLE v, const vhost::Vec3& pos_m)
    {
        world->SetPosition(v, pos_m);
        world->SetSimTime(t_s);
        r.NoteStep(*world);
    }
};

TEST_F(MissionEvents, AFreeVesselsShadowsAreNotedAsItEntersAndLeavesThem)
{
    // The Sun far on -x, Earth at the origin, the Moon on +y; behind Earth
    // is +x.  Sat starts in Earth's shadow; the landed Base stands in it all
    // along and has nights, not eclipses.
    world->AddBody("Sun", 6.96e8, 2e30, {-1.5e11, 0, 0});
    world->AddBody("Earth", 6.371e6, 6e24, {0, 0, 0});
    world->AddBody("Moon", 1.737e6, 7.3e22, {0, 3.84e8, 0});
    const OBJHANDLE sat = NewProbe("Sat");
    world->SetPosition(sat, {6.8e6, 0, 0});
    ASSERT_NE(world->LoadVessel("Base", "Probe", {"STATUS Landed Earth", "POS 0 0"}), nullptr);
    const OBJHANDLE base = world->View().VesselNamed("Base");
    ASSERT_FALSE(world->View().Flight(base).sunlit);
    EXPECT_EQ(world->View().Light(base).shadowOf, "");  // a night, not an eclipse: not looked for
    MissionEventRecorder r;
    r.Start(*world);
    StepTo(r, 1, sat, {6.8e6, 1e3, 0});       // still in it: nothing
    StepTo(r, 2, sat, {-6.8e6, 0, 0});        // sunlit
    StepTo(r, 3, sat, {6.8e6, 0, 0});         // in Earth's shadow again
    StepTo(r, 4, sat, {2e6, 3.84e8, 1.0e6});  // from Earth's shadow into the Moon's
    StepTo(r, 5, sat, {-2e6, 3.84e8, 0});     // sunlit before the Moon
    const OBJHANDLE late = NewProbe("Late");  // a vessel made in a shadow
    world->SetPosition(late, {6.8e6, 0, 0});
    StepTo(r, 6, sat, {-2e6, 3.84e8, 0});
    const std::vector<ReportEvent> events = Events(r);
    EXPECT_EQ(Lines(events), (std::vector<std::string>{
                                 "0.0 Sat: in the shadow of Earth",
                                 "2.0 Sat: left the shadow of Earth: in sunlight",
                                 "3.0 Sat: entered the shadow of Earth",
                                 "4.0 Sat: left the shadow of Earth: in sunlight",
                                 "4.0 Sat: entered the shadow of Moon",
                                 "5.0 Sat: left the shadow of Moon: in sunlight",
                                 "6.0 Late: in the shadow of Earth",
                             }));
    for (const ReportEvent& e : events) EXPECT_EQ(e.kind, EventKind::Light) << e.what;
}

TEST_F(MissionEvents, TheStationIsInViewWithinTheSpacecraftsHorizonAsTheGroundLinkJudgesIt)
{
    // The spacecraft (class Stargazer) 400 km up on +x; in view while the
    // station is no farther than sqrt(d^2 - R^2) with R the link's 6371010 m.
    // A vessel of another class sees nothing, and the station none of itself.
    world->RegisterClass("Stargazer", &MakeVessel<Probe>, &DeleteVessel);
    world->AddBody("Earth", 6.371e6, 6e24, {0, 0, 0});
    const OBJHANDLE craft = world->CreateVessel("Craft", "Stargazer");
    const OBJHANDLE station = NewProbe("Outpost");
    const OBJHANDLE other = NewProbe("Other");
    ASSERT_NE(craft, nullptr);
    const double dE = 6771010, R = MissionEventRecorder::kLinkEarthRadius_m;
    const double horizon = std::sqrt(dE * dE - R * R);
    const vhost::Vec3 at{dE, 0, 0};
    world->SetPosition(craft, at);
    world->SetPosition(other, at);
    world->SetPosition(station, at + vhost::Vec3{0, horizon - 1, 0});
    MissionEventRecorder r;
    r.Start(*world);
    StepTo(r, 1, station, at + vhost::Vec3{0, horizon + 1, 0});
    StepTo(r, 2, station, at + vhost::Vec3{0, 0, horizon - 1});
    // Inside the link's sphere: out of view, even from where it stands.
    world->SetPosition(craft, {6.3e6, 0, 0});
    StepTo(r, 3, station, {6.3e6, 0, 0});
    const std::vector<ReportEvent> events = Events(r);
    EXPECT_EQ(Lines(events), (std::vector<std::string>{
                                 "0.0 Craft: Outpost in view (within the horizon)",
                                 "1.0 Craft: Outpost went out of view (set below the horizon)",
                                 "2.0 Craft: Outpost came into view (rose above the horizon)",
                                 "3.0 Craft: Outpost went out of view (set below the horizon)",
                             }));
    for (const ReportEvent& e : events) EXPECT_EQ(e.kind, EventKind::Link) << e.what;
}

TEST_F(MissionEvents, TheTransferIsToldFromItsMessagesAndItsReportsFollowTheirCompletion)
{
    // One frame per row: the messages of id 18 Craft sends Outpost in it.
    // Other ids, a vessel's messages to itself and the host's count for
    // nothing.
    MissionEventRecorder r;
    const std::vector<std::vector<int>> frames = {
        {0}, {0}, {5}, {0}, {3}, {}, {0, 50, 130}, {}, {20},
    };
    double t = 0;
    for (const std::vector<int>& messages : frames) {
        t += 1;
        world->SetSimTime(t);
        for (int prm : messages) r.NoteMessage(t, "Craft", "Outpost", 18, prm);
        r.NoteMessage(t, "Craft", "Outpost", 17, 0);
        r.NoteMessage(t, "Craft", "Craft", 18, 0);
        r.NoteMessage(t, "", "Outpost", 18, 0);
        r.NoteStep(*world);
    }
    // Two reports: the first dated 0.05 s after the completion at 7 s (its
    // date has six decimals), the second at no completion.
    char report[512];
    std::snprintf(report, sizeof report,
                  "Data Transmission Report - RZ7 to Ground\nResult = successfull\n"
                  "Transmission Occurred at Time [MJD] = %.6f\nTransmission Occurred from a distance of [km] = "
                  "828.965\n \nTransmission Occurred at Time [MJD] = %.6f\n",
                  51544 + 7.05 / 86400, 51544 + 20.0 / 86400);
    const std::vector<ReportEvent> events = Events(r, report);
    EXPECT_EQ(Lines(events), (std::vector<std::string>{
                                 "1.0 Craft: began its transfer to Outpost (0 %)",
                                 "3.0 Craft: transfer to Outpost under way: the data reach the station (5 %)",
                                 "4.0 Craft: transfer to Outpost fell back to 0 % from 5 %: the link is lost",
                                 "5.0 Craft: transfer to Outpost under way: the data reach the station (3 %)",
                                 "6.0 Craft: stopped its transfer to Outpost at 3 %",
                                 "7.0 Craft: began its transfer to Outpost (0 %)",
                                 "7.0 Craft: transfer to Outpost under way: the data reach the station (50 %)",
                                 "7.0 Craft: completed its transfer to Outpost (130 %)",
                                 "7.0 Craft: wrote a transmission report: at MJD 51544.000082, 828.965 km from the "
                                 "station",
                                 "9.0 Craft: began its transfer to Outpost (20 %)",
                                 "9.0 Craft: transfer to Outpost still running at the end of the run (20 %)",
                                 "20.0 : wrote a transmission report: at MJD 51544.000231",
                             }));
    for (const ReportEvent& e : events) EXPECT_EQ(e.kind, EventKind::Transfer) << e.what;
}

TEST_F(MissionEvents, KeysAreTheScriptsPressesWithTheirNotesAtTheFramesTheyWentDown)
{
    const OBJHANDLE pilot = NewProbe("Pilot");
    const std::vector<vhost::KeyPress> presses =
        vhost::ParseKeyScript("2 G  # deploy the panels\n    # for the battery\n4 LSHIFT+C hold 1.5\n", "keys.txt");
    MissionEventRecorder r;
    r.NoteKeys(0, pilot, 0);
    r.NoteKeys(1, pilot, 2);
    r.NoteKeys(1, pilot, 3);
    r.NoteKeys(2, nullptr, 4);
    const std::vector<ReportEvent> events = Events(r, "", presses);
    EXPECT_EQ(Lines(events), (std::vector<std::string>{
                                 "2.0 Pilot: key G pressed (keys.txt line 1: deploy the panels for the battery)",
                                 "4.0 : keys LSHIFT+C pressed, held 1.5 s (keys.txt line 3)",
                             }));
    for (const ReportEvent& e : events) EXPECT_EQ(e.kind, EventKind::Key) << e.what;
}

TEST_F(MissionEvents, RecordsPastTheRoomMadeForThemAreCounted)
{
    MissionEventRecorder r;
    r.NoteKeys(MissionEventRecorder::kMaxRecords + 7, nullptr, 0);
    EXPECT_EQ(r.LeftOut(), 7u);
    const std::vector<vhost::KeyPress> presses(MissionEventRecorder::kMaxRecords + 7);
    EXPECT_EQ(Events(r, "", presses).size(), MissionEventRecorder::kMaxRecords);
}

}  // namespace
}  // namespace host_tests
