// report_page.h - OUT/report.html: the run told on one self-contained page.
//
// The page has these sections, each a <section> with its id:
//   summary        what was flown: the scenario, the simulated time, the
//                  vessels, the scenario's warnings
//   warnings       what the run could not do (a display it could not draw, a
//                  key after its end); only when there is such a thing
//   timeline       the run's events (run_events.h) and the displays drawn, on
//                  a time axis (inline SVG) and in a table
//   flight         the flight views (report_views.h), or why there are none
//   displays       the --hud pictures, each with its time and vessel
//   plots          the telemetry's plots: interactive (report_views.h), or
//                  the pictures (plots.h)
//   transmission   the transmission reports the spacecraft wrote during the run
//   scenario       the saved scenario, final.scn
// Pictures are embedded as data: URIs (base64 PNG), the views' scripts and
// data inline; the page loads nothing else, so it can be mailed or opened
// anywhere.  A text section longer than kMaxText bytes shows its first
// kMaxText bytes and says so; a picture larger than kMaxPicture bytes is
// named, not embedded.
#ifndef VHOST_REPORT_PAGE_H
#define VHOST_REPORT_PAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "world/world_view.h"

namespace vhost {

struct ReportPicture {
    double time_s = 0;    // when it shows the run
    std::string caption;  // e.g. "Stargazer's display at 30 s"
    std::string path;     // the PNG file
};

struct ReportInputs {
    std::string scenario;     // the scenario flown (its path)
    std::string description;  // its description
    double start_s = 0, end_s = 0;
    std::vector<std::string> vessels;  // the vessels at the end, with their classes
    RunEvents events;
    std::vector<std::string> warnings;  // the scenario's, "file:line: what"
    std::vector<ReportPicture> displays;
    std::vector<ReportPicture> plots;
    std::vector<std::string> runWarnings;  // one sentence each, e.g. "the display at 99 s was not drawn: ..."
    std::string transmissionReport;        // "" : none written
    std::string flight;                    // the flight section (report_views.h); "" : none
    std::string interactivePlots;          // the plots section in place of the pictures; "" : the pictures
    std::string scripts;                   // at the end of the body
    std::string finalScenario;
};

constexpr std::size_t kMaxText = 1 << 20;
constexpr std::size_t kMaxPicture = 64u << 20;

// The page.  False, with the reason, when a picture cannot be read.
bool ReportPage(const ReportInputs& in, std::string& page, std::string& error);

// Base64 of bytes (RFC 4648, with padding).
std::string Base64(const std::string& bytes);
// Text with & < > " escaped for HTML.
std::string HtmlEscaped(const std::string& text);

// The size of a file, 0 when there is none.
std::uintmax_t FileSizeOrZero(const std::string& path);
// What a file holds from offset on, at most maxBytes (read into a string of
// that size, not of maxBytes); "" when there is none.
std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes);

}  // namespace vhost

#endif  // VHOST_REPORT_PAGE_H
