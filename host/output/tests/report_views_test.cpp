// report_views_test.cpp - the flight views' data (report_views.h) from a
// World with bodies set by hand and a telemetry file written by hand: the
// sample times, the bodies' axes and the Sun's and Moon's directions, each
// vessel's columns from its first sample, the sending intervals, the plots,
// and the bound on the slider's stops.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host_fixture.h"
#include "output/report_views.h"

namespace host_tests {
namespace {

class ReportViewsData : public HostTest {
protected:
    std::string CsvPath() const { return (root_ / "telemetry.csv").string(); }
    void WriteCsv(const std::string& text) const { std::ofstream(CsvPath(), std::ios::binary) << text; }
    // The data's text for a key, up to the next "],\"" or "}".
    static std::string Part(const std::string& json, const std::string& from, std::size_t at = 0)
    {
        const std::size_t start = json.find(from, at);
        if (start == std::string::npos) return "";
        const std::size_t end = json.find_first_of("]}", start + from.size());
        return json.substr(start, end - start + 1);
    }
};

constexpr const char* kHeader =
    "time_s,vessel,class,ref,landed,x_m,y_m,z_m,altitude_m,lat_deg,lon_deg,sunlit,BATTERY\n";

TEST_F(ReportViewsData, EachVesselFromItsFirstSampleWithTheBodiesAtEverySample)
{
    // The Sun on -x, the Moon on +y; Earth at the origin turned by 0.3 rad
    // about its pole.  A flies through ten samples, B is gone after five;
    // A sends to B at 3, 3.5 and 4 s (one interval, closer than 1 s) and at
    // 8 s; what a vessel sends itself or the host sends counts for nothing.
    world->AddBody("Sun", 6.96e8, 2e30, {-1.5e11, 0, 0});
    const vhost::Mat3 turn = vhost::phys::RotY(0.3);
    world->AddBody("Earth", 6.371e6, 6e24, {0, 0, 0}, turn);
    world->AddBody("Moon", 1.737e6, 7.3e22, {0, 3.84e8, 0});
    NewProbe("A");
    const OBJHANDLE b = NewProbe("B");
    vhost::FlightViewsRecorder views(1.0);
    std::string csv = kHeader;
    for (int k = 0; k < 10; ++k) {
        if (k == 5) world->DestroyVessel(b);
        world->SetSimTime(k);
        views.NoteSample(*world);
        const std::string t = std::to_string(k);
        csv += t + ",A,Probe,Earth,0,7000000," + t + ",0,629000,0." + t + ",5,1," + std::to_string(90 - k) + "\n";
        if (k < 5) csv += t + ",B,Probe,Earth,1,6371000,0,0,0,0,0,0,\n";
    }
    for (double t : {3.0, 3.5, 4.0}) views.NoteMessage("A", "B", t);
    views.NoteMessage("A", "A", 6);
    views.NoteMessage("", "B", 6);
    views.NoteMessage("A", "B", 8);
    WriteCsv(csv);

    std::string json, error;
    std::uint64_t every = 0;
    ASSERT_TRUE(views.Data(CsvPath(), json, every, error)) << error;
    EXPECT_EQ(every, 1u);
    EXPECT_EQ(Part(json, "{\"times\":["), "{\"times\":[0,1,2,3,4,5,6,7,8,9]");
    // Earth's axes at the first sample, row by row; toward the Sun and the Moon.
    char rot[160];
    std::snprintf(rot, sizeof rot, "\"rot\":[%.8g,%.8g,%.8g,%.8g,%.8g,%.8g,%.8g,%.8g,%.8g,", turn.m[0][0], turn.m[0][1],
                  turn.m[0][2], turn.m[1][0], turn.m[1][1], turn.m[1][2], turn.m[2][0], turn.m[2][1], turn.m[2][2]);
    const std::size_t earth = json.find("{\"name\":\"Earth\",\"radius_m\":6371000");
    ASSERT_NE(earth, std::string::npos) << json.substr(0, 400);
    EXPECT_EQ(json.compare(json.find("\"rot\":[", earth), std::strlen(rot), rot), 0) << rot;
    EXPECT_EQ(Part(json, "\"sun\":[", earth).substr(0, 18), "\"sun\":[-1,0,0,-1,0");
    EXPECT_EQ(Part(json, "\"moon\":[", earth).substr(0, 18), "\"moon\":[0,1,0,0,1,");

    const std::size_t a = json.find("{\"name\":\"A\",\"class\":\"Probe\",\"ref\":\"Earth\",\"first\":0,\"n\":10,");
    const std::size_t bAt = json.find("{\"name\":\"B\",\"class\":\"Probe\",\"ref\":\"Earth\",\"first\":0,\"n\":5,");
    ASSERT_NE(a, std::string::npos) << json;
    ASSERT_NE(bAt, std::string::npos) << json;
    EXPECT_EQ(Part(json, "\"y_m\":", a), "\"y_m\":[0,1,2,3,4,5,6,7,8,9]");
    EXPECT_EQ(Part(json, "\"lat_deg\":", a), "\"lat_deg\":[0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9]");
    // A value that never changes is one number; a column the file lacks, null.
    EXPECT_NE(json.find("\"lon_deg\":5,", a), std::string::npos);
    EXPECT_NE(json.find("\"sma_m\":null,", a), std::string::npos);
    // The battery's 81 ... 90 % on an axis of its least span, 10 %, and 5 % of
    // that to spare either side (plots.h).
    EXPECT_EQ(json.substr(json.find("\"plots\":[", a), 78),
              "\"plots\":[{\"column\":\"BATTERY\",\"label\":\"battery (%)\",\"scale\":1,\"range\":[80,91]}]");
    EXPECT_EQ(Part(json, "\"sending\":[", a), "\"sending\":[[3,4]");
    EXPECT_NE(json.find("\"sending\":[[3,4],[8,8]]", a), std::string::npos);
    EXPECT_NE(json.find("\"landed\":1,", bAt), std::string::npos);
    EXPECT_NE(json.find("\"plots\":[],\"sending\":[]}", bAt), std::string::npos);
}

TEST_F(ReportViewsData, ALongRunKeepsAtMostItsStopsEvenlySpaced)
{
    // 10,001 samples of one vessel: 8,000 frames are thinned to every
    // second sample, and the page keeps every second of those, 2,501 stops
    // 4 s apart.
    world->AddBody("Earth", 6.371e6, 6e24);
    NewProbe("A");
    vhost::FlightViewsRecorder views(1.0);
    std::string csv = kHeader;
    for (int k = 0; k <= 10000; ++k) {
        world->SetSimTime(k);
        views.NoteSample(*world);
        csv += std::to_string(k) + ",A,Probe,Earth,0,7000000," + std::to_string(k) + ",0,629000,0,0,1,\n";
    }
    WriteCsv(csv);
    std::string json, error;
    std::uint64_t every = 0;
    ASSERT_TRUE(views.Data(CsvPath(), json, every, error)) << error;
    EXPECT_EQ(every, 4u);
    const std::string times = Part(json, "{\"times\":[");
    EXPECT_EQ(static_cast<std::size_t>(std::count(times.begin(), times.end(), ',')) + 1, 2501u);
    EXPECT_EQ(times.rfind("{\"times\":[0,4,8,12,", 0), 0u) << times.substr(0, 40);
    EXPECT_NE(times.find(",9996,10000]"), std::string::npos);
    // The vessel's values are those of the kept samples.
    EXPECT_EQ(Part(json, "\"y_m\":[").substr(0, 19), "\"y_m\":[0,4,8,12,16,");

    EXPECT_FALSE(views.Data((root_ / "none.csv").string(), json, every, error));
    EXPECT_NE(error.find("none.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace host_tests
