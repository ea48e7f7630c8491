// report_views.h - the report page's flight views: where the vessels were,
// seen rather than read.  A ground track over each body's map, a 3D view of
// the orbits about the body, a readout of every vessel's telemetry and the
// interactive plots, all driven by one time slider (web/src/main.js draws
// them in the browser from the data the page embeds).
//
// The data: the telemetry CSV's rows read back after the run, the columns
// the views use (ViewColumns) and the plotted ones (plots.h); the bodies'
// axes and the Sun's and Moon's directions at each sample, noted while
// flying (NoteSample, right after the telemetry's sample, so the sample's
// vessels are those of its rows); and the intervals in which a vessel sent
// generic messages to another (its data link: the spacecraft's transfer to
// the station).  Bounded: at most kMaxTimes slider stops (every q-th sample,
// q a power of two) and kMaxPoints vessel samples over all vessels; the CSV
// keeps everything.  The embedded JSON holds each column's values rounded to
// 7 significant digits (times to 10), a column whose value never changes as
// one number.
//
// A program built without the views' assets (web_assets.h), or a run that
// took no telemetry, gets the page without them and a line saying why; its
// plots are then the pictures (plots.h).
#ifndef VHOST_REPORT_VIEWS_H
#define VHOST_REPORT_VIEWS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "physics/solar_system.h"
#include "world/world_view.h"

namespace vhost {

class World;

// The views' parts of the page (report_page.h).
struct ReportViews {
    std::string flight;  // the flight section: slider, tracks, 3D view, readout
    std::string plots;   // the plots section's content; "" : the pictures
    std::string script;  // the data and the scripts, at the end of the body
};

class FlightViewsRecorder {
public:
    static constexpr std::size_t kMaxTimes = 4000;
    static constexpr std::size_t kMaxPoints = 60000;
    static constexpr std::size_t kMaxIntervals = 1000;  // per sending vessel

    // mergeGap_s: messages closer than this in time are one interval.
    explicit FlightViewsRecorder(double mergeGap_s) : mergeGap_s_(mergeGap_s) {}

    // At every telemetry sample, after it is taken.
    void NoteSample(World& world);
    // A generic message a vessel sent another.
    void NoteMessage(const char* sender, const char* receiver, double simt_s);

    // The views' data from the telemetry CSV (the JSON the page embeds, as
    // web/src/flight_data.js reads it), and which samples it keeps: every
    // every-th.  False, with the reason, when the CSV cannot be read.
    bool Data(const std::string& csvPath, std::string& json, std::uint64_t& every, std::string& error) const;
    // The views from the telemetry CSV, or the line saying why there are
    // none.  False, with the reason, when the CSV cannot be read.
    bool Build(const std::string& csvPath, const std::vector<std::string>& plotFiles, ReportViews& out,
               std::string& error) const;

    // The columns the views use, besides the plotted ones.
    static const std::vector<std::string>& ViewColumns();

private:
    static constexpr std::size_t kBodies = phys::kBodyCount;
    struct Frame {
        double t_s = 0;
        std::uint64_t firstRow = 0;  // the telemetry rows of this sample
        std::size_t rows = 0;
        std::array<bool, kBodies> present{};
        std::array<phys::Mat3, kBodies> rot{};
        std::array<phys::Vec3, kBodies> sunDir{}, moonDir{};
    };

    double mergeGap_s_;
    std::vector<Frame> frames_;  // every stride_-th sample
    std::array<double, kBodies> radius_m_{};
    std::uint64_t samples_ = 0, rows_ = 0;
    std::uint64_t stride_ = 1;
    // By sender; found without making a string (a message comes every step
    // while a transfer runs).
    std::map<std::string, std::vector<std::pair<double, double>>, std::less<>> sending_;
};

// The flight section and the line that says why the page has no views.
ReportViews ReportViewsMissing(const std::string& why);
// The same for a run that took no telemetry (unless the views are missing
// from the program, which it says first).
ReportViews ReportViewsWithoutTelemetry();

// JSON text of a string (quotes, escapes, and "<" escaped so that it can
// stand in a <script>).
std::string JsonString(const std::string& text);
// Text for a <script> or <style> element: every "</" of it made "<\/".
std::string ScriptSafe(std::string_view text);

}  // namespace vhost

#endif  // VHOST_REPORT_VIEWS_H
