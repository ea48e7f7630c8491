// report_page.h - OUT/report.html: the run told on one self-contained page.
//
// The page has these sections, each a <section> with its id:
//   summary        what was flown: the scenario, the simulated time, the vessels
//   timeline       the run's events (run_events.h) and the displays drawn, on
//                  a time axis (inline SVG) and in a table
//   displays       the --hud pictures, each with its time and vessel
//   plots          the telemetry's plots (plots.h)
//   transmission   the transmission reports the spacecraft wrote during the run
//   scenario       the saved scenario, final.scn
// Pictures are embedded as data: URIs (base64 PNG); the page loads nothing
// else, so it can be mailed or opened anywhere.  A text section longer than
// kMaxText bytes shows its first kMaxText bytes and says so.
#ifndef VHOST_REPORT_PAGE_H
#define VHOST_REPORT_PAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "world/run_events.h"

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
    std::vector<ReportPicture> displays;
    std::vector<ReportPicture> plots;
    std::string transmissionReport;  // "" : none written
    std::string finalScenario;
};

constexpr std::size_t kMaxText = 1 << 20;
// The largest picture the page embeds (the run's pictures take tens or
// hundreds of kilobytes).
constexpr std::size_t kMaxPictureBytes = 64u << 20;

// The page.  False, with the reason, when a picture cannot be read.
bool ReportPage(const ReportInputs& in, std::string& page, std::string& error);

// Base64 of bytes (RFC 4648, with padding).
std::string Base64(const std::string& bytes);
// Text with & < > " escaped for HTML.
std::string HtmlEscaped(const std::string& text);

// The size of a regular file, 0 when there is none (input/regular_file.h).
std::uintmax_t FileSizeOrZero(const std::string& path);
// What a regular file holds from offset on, at most maxBytes (read into the
// room it takes); "" when there is none or it is not a regular file.
std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes);

}  // namespace vhost

#endif  // VHOST_REPORT_PAGE_H
