// report_page.h - OUT/report.html: the run told on one self-contained page.
//
// The page has these sections, each a <section> with its id:
//   summary        what was flown: the scenario, the simulated time, the
//                  vessels, the scenario's warnings
//   warnings       what the run could not do (a display it could not draw, a
//                  key after its end); only when there is such a thing
//   how            how it was run: the command line, the version, the step,
//                  the key script, the start and end dates
//   timeline       the run's events (ReportEvent: the vessels', the keys
//                  pressed, the light, the ground link, the transfer) and the
//                  displays drawn, on a time axis (inline SVG) and in a table
//   flight         the flight views (report_views.h), or why there are none
//   displays       the --hud pictures, each with its time and vessel; a click
//                  shows one at its full size over the page (and another
//                  click closes it), without a script
//   plots          the telemetry's plots: interactive (report_views.h), or
//                  the pictures (plots.h); the vessels that have none, and why
//   transmission   the transmission reports the spacecraft wrote during the run
//   scenario       the saved scenario, final.scn
// A section with nothing to show says why.  Pictures are embedded as data:
// URIs (base64 PNG), the views' scripts and data inline; the page loads
// nothing else, so it can be mailed or opened anywhere.  A text section
// longer than kMaxText bytes shows its first kMaxText bytes and says so; a
// picture larger than kMaxPicture bytes is named, not embedded; the time
// axis draws the first kMaxMarks events (the table has them all).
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

// What an event is about, for its colour and its legend.
enum class EventKind {
    Vessel,    // the World's events (run_events.h): created, deleted, touched down ...
    Key,       // a key script's press reaching the focus vessel
    Light,     // a vessel entering or leaving a shadow
    Link,      // the ground station coming into or going out of the spacecraft's view
    Transfer,  // the spacecraft's transfer to the station, and its reports
};

struct ReportEvent {
    double time_s = 0;
    EventKind kind = EventKind::Vessel;
    std::string vessel;  // the vessel it happened to; "" : none
    std::string what;
};

// The World's events, as the page shows them.
std::vector<ReportEvent> VesselEvents(const RunEvents& events);

// How the run was made.
struct ReportRun {
    std::string commandLine;
    std::string version;  // the program's
    std::string root;     // the simulator root
    double dt_s = 0;
    long long steps = 0;
    double warp = 1;
    std::string keys;  // the key script; "" : none
    std::size_t presses = 0;
    double sample_s = 0;  // the telemetry's period; 0: none
    double startMjd = 0, endMjd = 0;
};

struct ReportInputs {
    std::string scenario;     // the scenario flown (its path)
    std::string description;  // its description
    double start_s = 0, end_s = 0;
    ReportRun run;
    std::vector<std::string> vessels;      // the vessels at the end, with their classes
    std::vector<ReportEvent> events;       // in time order
    std::size_t eventsLeftOut = 0;         // events not noted for want of room
    std::vector<std::string> warnings;     // the scenario's, "file:line: what"
    std::vector<std::string> runWarnings;  // one sentence each, e.g. "the display at 99 s was not drawn: ..."
    std::vector<ReportPicture> displays;
    std::vector<ReportPicture> plots;
    std::string noPlotsWhy;                 // why there are no plots ("" : there are, or none were asked for)
    std::vector<std::string> stillVessels;  // sampled vessels whose plotted values never changed
    std::vector<std::string> onceSampled;   // vessels sampled only once
    std::string transmissionReport;         // "" : none written
    std::string flight;                     // the flight section (report_views.h); "" : none
    std::string interactivePlots;           // the plots section in place of the pictures; "" : the pictures
    std::string scripts;                    // at the end of the body
    std::string finalScenario;
};

constexpr std::size_t kMaxText = 1 << 20;
// The largest picture the page embeds (the run's pictures take tens or
// hundreds of kilobytes); a larger one is named, not embedded.
constexpr std::size_t kMaxPicture = 64u << 20;
constexpr std::size_t kMaxMarks = 120;

// The page.  False, with the reason, when a picture cannot be read.
bool ReportPage(const ReportInputs& in, std::string& page, std::string& error);

// Base64 of bytes (RFC 4648, with padding).
std::string Base64(const std::string& bytes);
// Text with & < > " escaped for HTML.
std::string HtmlEscaped(const std::string& text);
// A calendar date of an MJD, "2013-01-07 13:22:49" (to the second).
std::string CalendarDate(double mjd);

// What a regular file holds from offset on, at most maxBytes (read into the
// room it takes); "" when there is none or it is not a regular file.
std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes);

}  // namespace vhost

#endif  // VHOST_REPORT_PAGE_H
