// The report page's flight views as vessel-host writes them (report_views.h):
// the data they embed stays within its bounds however long the run, and a
// page without them says why.  (The views in a browser:
// report_views_browser_test.sh.)
#include <cstdlib>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "output/web_assets.h"

namespace integration {
namespace {

// The numbers of the embedded data's "times" array.
std::vector<double> PageTimes(const std::string& page)
{
    std::vector<double> times;
    const std::size_t at = page.find("\"times\":[");
    if (at == std::string::npos) return times;
    const char* p = page.c_str() + at + 9;
    while (*p && *p != ']') {
        char* end = nullptr;
        times.push_back(std::strtod(p, &end));
        p = *end == ',' ? end + 1 : end;
    }
    return times;
}

const bool kViewsBuiltIn = !vhost::ReportWebAssets().script.empty();

TEST_F(IntegrationTest, TheFlightViewsOfALongRunKeepEveryFourthSample)
{
    // 10,001 samples, 0.1 s apart: the recorder keeps every second one once
    // it holds 8,000, and the page every second of those, 2,501 stops.
    std::string err;
    ASSERT_EQ(
        RunProgram({"--time", "1000", "--dt", "0.1", "--sample", "0.1", "--report", "--out", (Work() / "out").string()},
                   &err),
        0)
        << err;
    const std::string page = ReadText(Work() / "out" / "report.html");
    if (!kViewsBuiltIn) {
        EXPECT_NE(page.find("<p id=\"flight-missing\">"), std::string::npos);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        return;
    }
    const std::vector<double> times = PageTimes(page);
    ASSERT_EQ(times.size(), 2501u);
    EXPECT_EQ(times.front(), 0);
    EXPECT_NEAR(times[1], 0.4, 1e-9);
    EXPECT_NEAR(times.back(), 1000, 1e-9);
    EXPECT_NE(page.find("The views show every 4th sample of the telemetry"), std::string::npos);
    EXPECT_NE(page.find("<div id=\"interactive-plots\">"), std::string::npos);
}

TEST_F(IntegrationTest, APageWithoutFlightViewsSaysWhy)
{
    std::string err;
    ASSERT_EQ(RunProgram({"--time", "10", "--report", "--out", (Work() / "out").string()}, &err), 0) << err;
    const std::string page = ReadText(Work() / "out" / "report.html");
    const std::string why =
        kViewsBuiltIn ? "the run took no telemetry (see --sample)" : std::string(vhost::ReportWebAssets().missing);
    EXPECT_NE(page.find("<p id=\"flight-missing\">The ground track, the 3D orbit view and the interactive plots are "
                        "not on this page: " +
                        why + ".</p>"),
              std::string::npos)
        << why;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("No plots were drawn"), std::string::npos);
}

}  // namespace
}  // namespace integration
