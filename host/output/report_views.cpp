// report_views.cpp - the report page's flight views (report_views.h).
#include "report_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "input/text.h"
#include "plots.h"
#include "report_page.h"
#include "telemetry.h"
#include "web_assets.h"
#include "world/world.h"

namespace vhost {

namespace {

// Collects, while the run flies, what the telemetry CSV does not hold (body axes, Sun and Moon
// directions, message intervals), and afterwards joins it with that CSV into the page's HTML and
// JSON. NoteSample and NoteMessage fill the recorder; Build then calls Data, which reads the CSV
// back and writes the JSON, and wraps the result in markup and script elements. The join is by row
// count alone: each kept frame remembers which CSV rows belong to its sample, so NoteSample has to
// see each sample once, in the order written. Data and Build are const and leave the recorder
// unchanged.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A JSON number with the given significant digits; null when not finite.
void AppendNumber(std::string& out, double x, int digits = 7)
{
    // JSON has no NaN or infinity, so a gap in the samples must become null or the browser could
    // not parse the data at all.
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    char buf[40];
    // The longest result, with sign, ten digits, point and a three-digit exponent, is under 20
    // characters, so buf has room to spare.
    std::snprintf(buf, sizeof buf, "%.*g", digits, x);
    out += buf;
}

// One vessel's kept samples: its first time index, and per column the
// values (NaN where it was not sampled or the field is empty).
struct VesselSeries {
    std::string name, className, ref;
    // n counts kept frames from first on, gaps included: a vessel seen at frames 3 and 5 has first
    // = 3, n = 3 and NaN in the middle.
    std::size_t first = 0, n = 0;
    std::vector<std::vector<double>> columns;  // as ViewColumns, then the plotted ones
};

// Writes either an array or a bare number, so a reader must accept both. The values must not be
// empty, since values[0] is read; Data ensures this, as a series gets its first value as soon as
// it is created.
void AppendColumn(std::string& out, const std::vector<double>& values)
{
    // One value for a column that never changes (NaN equal to NaN).
    const auto same = [&values](double x) { return (std::isnan(x) && std::isnan(values[0])) || x == values[0]; };
    // NaN never equals itself, hence the extra test: a column that is NaN throughout becomes a
    // single null. 5, 5, 5 becomes 5, while 5, NaN, 5 stays an array.
    if (std::all_of(values.begin(), values.end(), same)) {
        AppendNumber(out, values[0]);
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        AppendNumber(out, values[i]);
    }
    out += ']';
}

// The body of the table is left empty here; the rows are filled in by the page's script as the
// slider moves.
const char* const kReadoutHead =
    "<table id=\"flight-readout\"><thead><tr><th>vessel</th><th>body</th><th>latitude</th><th>longitude</th>"
    "<th>altitude (km)</th><th>speed (m/s)</th><th>ground speed (m/s)</th><th>light</th><th>orbit</th>"
    "<th>link</th></tr></thead><tbody></tbody></table>\n";

}  // namespace

// The names are looked up in the CSV's header and become the JSON's keys, so a renamed telemetry
// column must be renamed here too. A name the header lacks yields a column of nulls, not an error.
const std::vector<std::string>& FlightViewsRecorder::ViewColumns()
{
    static const std::vector<std::string> columns = {
        "landed",           "x_m",   "y_m", "z_m",     "altitude_m", "speed_m_s", "lat_deg", "lon_deg",
        "ground_speed_m_s", "sma_m", "ecc", "inc_deg", "sunlit"};
    return columns;
}

void FlightViewsRecorder::NoteSample(World& world)
{
    // Taken as the number of CSV rows this sample wrote. If vessels were added or removed between
    // the telemetry's sample and this call, later frames would point at the wrong rows.
    const std::size_t rows = world.Vessels().size();
    if (samples_++ % stride_ == 0) {
        Frame f;
        f.t_s = world.SimTime();
        f.firstRow = rows_;
        f.rows = rows;
        const WorldView view = world.View();
        // All bodies are fetched before any direction is computed, because each one needs the
        // Sun's and the Moon's positions whatever their place in the list.
        BodyState bodies[kBodies];
        for (std::size_t i = 0; i < kBodies; ++i) bodies[i] = view.Body(phys::GetBodyConstants(i).name);
        for (std::size_t i = 0; i < kBodies; ++i) {
            const BodyState& b = bodies[i];
            if (!b.present) continue;
            f.present[i] = true;
            // Kept once per body rather than per frame; the last recorded frame's value is the one
            // written.
            radius_m_[i] = b.radius_m;
            f.rot[i] = b.rot;
            if (bodies[phys::kSun].present) f.sunDir[i] = phys::Unit(bodies[phys::kSun].pos_global_m - b.pos_global_m);
            if (bodies[phys::kMoon].present)
                f.moonDir[i] = phys::Unit(bodies[phys::kMoon].pos_global_m - b.pos_global_m);
        }
        frames_.push_back(f);
        // Full: every second frame kept, and every second sample from now on.
        if (frames_.size() >= 2 * kMaxTimes) {
            // With 8000 frames at stride 1, samples 0, 2, ... 7998 remain, 4000 of them. The next
            // sample is number 8000, a multiple of the new stride 2, so the spacing stays even
            // across the thinning.
            std::size_t j = 0;
            for (std::size_t i = 0; i < frames_.size(); i += 2) frames_[j++] = frames_[i];
            frames_.resize(j);
            stride_ *= 2;
        }
    }
    // Counted for skipped samples as well, since their rows are in the CSV too; firstRow depends
    // on it.
    rows_ += rows;
}

void FlightViewsRecorder::NoteMessage(const char* sender, const char* receiver, double simt_s)
{
    // Messages without a sender or receiver, and those a vessel sends itself, are no link and are
    // dropped.
    if (!sender || !*sender || !receiver || std::string_view(sender) == receiver) return;
    auto found = sending_.find(std::string_view(sender));
    if (found == sending_.end()) found = sending_.emplace(sender, std::vector<std::pair<double, double>>()).first;
    auto& intervals = found->second;
    // With a merge gap of 10 s, messages at 0, 5, 12 and 40 s give the intervals 0-12 and 40-40.
    // Once a sender has kMaxIntervals, its last interval is stretched over any gap, so memory
    // stays bounded but that interval may cover silence.
    if (!intervals.empty() && (simt_s - intervals.back().second <= mergeGap_s_ || intervals.size() >= kMaxIntervals)) {
        // The max keeps an interval from shrinking if a message comes with an earlier time.
        intervals.back().second = std::max(intervals.back().second, simt_s);
        return;
    }
    intervals.emplace_back(simt_s, simt_s);
}

bool FlightViewsRecorder::Data(const std::string& csvPath, std::string& json, std::uint64_t& every,
                               std::string& error) const
{
    std::ifstream in(csvPath, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read " + csvPath + " for the report page";
        return false;
    }
    const std::vector<std::string> header = CsvFields(line);
    auto indexOf = [&header](const std::string& name) {
        // A name not found gives header.size(), which is past the end of a row of matching length;
        // the bounds checks below rely on this.
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::vector<std::string> names = ViewColumns();
    std::vector<const PlottedColumn*> plotted;
    for (const PlottedColumn& p : PlottedColumns()) {
        // A plotted column that the views also use is stored and written only once.
        if (std::find(names.begin(), names.end(), p.column) == names.end()) names.push_back(p.column);
        plotted.push_back(&p);
    }
    std::vector<std::size_t> cols;
    for (const std::string& n : names) cols.push_back(indexOf(n));
    const std::size_t vesselCol = indexOf("vessel"), classCol = indexOf("class"), refCol = indexOf("ref");

    // The slider's stops: every q-th frame, q the least power of two that
    // keeps within both bounds (one stop, the first, when a single sample
    // has more vessels than kMaxPoints).
    std::size_t q = 1;
    auto keptRows = [this](std::size_t step) {
        std::uint64_t n = 0;
        // Adds up vessel rows frame by frame, because the number of vessels can change during the
        // run.
        for (std::size_t i = 0; i < frames_.size(); i += step) n += frames_[i].rows;
        return n;
    };
    while (q < frames_.size() && ((frames_.size() + q - 1) / q > kMaxTimes || keptRows(q) > kMaxPoints)) q *= 2;
    // For example, 5000 frames of 30 vessels: q = 1 has too many stops, q = 2 gives 2500 stops but
    // 75000 points, q = 4 gives 1250 stops and 37500 points, which fits.
    std::vector<const Frame*> kept;
    for (std::size_t i = 0; i < frames_.size(); i += q) kept.push_back(&frames_[i]);

    std::vector<VesselSeries> vessels;
    std::map<std::string, std::size_t> byName;
    std::uint64_t row = 0;
    std::size_t k = 0;  // the kept frame the rows are read up to
    while (std::getline(in, line) && k < kept.size()) {
        // The row is counted before any check can skip it, so a malformed line does not shift the
        // rows after it. A frame with firstRow 10 and 5 rows owns rows 10 to 14; row 15 moves k
        // on.
        const std::uint64_t r = row++;
        while (k < kept.size() && r >= kept[k]->firstRow + kept[k]->rows) ++k;
        // A row before the kept frame's first belongs to a sample that was thinned out.
        if (k == kept.size() || r < kept[k]->firstRow) continue;
        const std::vector<std::string> f = CsvFields(line);
        if (f.size() != header.size() || vesselCol >= f.size()) continue;
        auto found = byName.find(f[vesselCol]);
        if (found == byName.end()) {
            VesselSeries v;
            v.name = f[vesselCol];
            v.className = classCol < f.size() ? f[classCol] : "";
            // Class and reference body are taken from the vessel's first kept row and not updated
            // later.
            v.ref = refCol < f.size() ? f[refCol] : "";
            v.first = k;
            v.columns.resize(names.size());
            found = byName.emplace(v.name, vessels.size()).first;
            vessels.push_back(std::move(v));
        }
        VesselSeries& v = vessels[found->second];
        const std::size_t j = k - v.first;
        if (j < v.n) continue;  // a name twice in one sample: the first row stands
        v.n = j + 1;
        for (std::size_t c = 0; c < names.size(); ++c) {
            double x = kNone;
            // Resets x after a failed parse, so that an empty or unreadable field counts as not
            // sampled whatever the parser left in it.
            if (cols[c] < f.size() && !ParseNumber(f[cols[c]], x)) x = kNone;
            // Fills the frames the vessel was absent from with NaN, keeping index j aligned with
            // the time at first + j.
            v.columns[c].resize(v.n, kNone);
            v.columns[c][j] = x;
        }
    }

    // The data.
    every = q * stride_;
    // Two thinnings multiply: with stride 2 while flying and q = 4 here, the page shows every 8th
    // sample.
    json = "{\"times\":[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) json += ',';
        AppendNumber(json, kept[i]->t_s, 10);
    }
    json += "],\"bodies\":[";
    bool firstBody = true;
    for (std::size_t b = 0; b < kBodies; ++b) {
        // The first kept frame decides which bodies are listed, so one that appears only later is
        // left out.
        if (kept.empty() || !kept[0]->present[b]) continue;
        if (!firstBody) json += ',';
        firstBody = false;
        json += "{\"name\":" + JsonString(phys::GetBodyConstants(b).name) + ",\"radius_m\":";
        AppendNumber(json, radius_m_[b], 10);
        json += ",\"rot\":[";
        // One flat array, nine numbers per stop, row by row: element (r, c) at stop i is at 9i +
        // 3r + c.
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    if (i || r || c) json += ',';
                    AppendNumber(json, kept[i]->rot[b].m[r][c], 8);
                }
        // Closes the array before it and opens its own, leaving it open for the next call or for
        // the closing text after the last one. Three numbers per stop.
        auto directions = [&](const char* key, std::array<phys::Vec3, kBodies> Frame::*dir) {
            json += std::string("],\"") + key + "\":[";
            for (std::size_t i = 0; i < kept.size(); ++i) {
                const phys::Vec3& d = (kept[i]->*dir)[b];
                for (double x : {d.x, d.y, d.z}) {
                    if (json.back() != '[') json += ',';
                    AppendNumber(json, x, 6);
                }
            }
        };
        directions("sun", &Frame::sunDir);
        if (b == phys::kEarth) directions("moon", &Frame::moonDir);
        json += "]}";
    }
    json += "],\"vessels\":[";
    for (std::size_t i = 0; i < vessels.size(); ++i) {
        VesselSeries& v = vessels[i];
        if (i) json += ',';
        json += "{\"name\":" + JsonString(v.name) + ",\"class\":" + JsonString(v.className) +
                ",\"ref\":" + JsonString(v.ref) + ",\"first\":" + std::to_string(v.first) +
                ",\"n\":" + std::to_string(v.n) + ",\"columns\":{";
        std::string plots;
        for (std::size_t c = 0; c < names.size(); ++c) {
            v.columns[c].resize(v.n, kNone);
            if (c) json += ',';
            json += JsonString(names[c]) + ':';
            AppendColumn(json, v.columns[c]);
        }
        json += "},\"plots\":[";
        bool firstPlot = true;
        for (const PlottedColumn* p : plotted) {
            const auto& values =
                v.columns[static_cast<std::size_t>(std::find(names.begin(), names.end(), p->column) - names.begin())];
            // Starting from an inverted range lets the first finite value set both ends; with no
            // finite value count stays 0 and the plot is skipped before the range is used.
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            std::size_t count = 0;
            for (double x : values)
                if (std::isfinite(x)) lo = std::min(lo, x), hi = std::max(hi, x), ++count;
            if (count < 2 || !ChangesEnoughToPlot(lo, hi)) continue;
            if (!firstPlot) json += ',';
            firstPlot = false;
            json += "{\"column\":" + JsonString(p->column) + ",\"label\":" + JsonString(p->label) + ",\"scale\":";
            AppendNumber(json, p->scale);
            // The value axis, as the pictures draw it (plots.h).
            const AxisSpan axis = PlotAxis(*p, lo, hi);
            json += ",\"range\":[";
            AppendNumber(json, axis.lo);
            json += ',';
            AppendNumber(json, axis.hi);
            json += "]}";
        }
        json += "],\"sending\":[";
        // Intervals are matched by vessel name and given in simulated seconds, not slider stops. A
        // sender with no kept row in the CSV does not appear.
        const auto sent = sending_.find(v.name);
        if (sent != sending_.end())
            for (std::size_t s = 0; s < sent->second.size(); ++s) {
                if (s) json += ',';
                json += '[';
                AppendNumber(json, sent->second[s].first, 10);
                json += ',';
                AppendNumber(json, sent->second[s].second, 10);
                json += ']';
            }
        json += "]}";
    }
    json += "]}";
    return true;
}

bool FlightViewsRecorder::Build(const std::string& csvPath, const std::vector<std::string>& plotFiles, ReportViews& out,
                                std::string& error) const
{
    const WebAssets& assets = ReportWebAssets();
    // Tested before the CSV is opened, so a program without the assets still makes its page;
    // out.plots stays empty there, which selects the pictures.
    if (assets.script.empty()) {
        out = ReportViewsMissing(std::string(assets.missing));
        return true;
    }
    std::string json;
    std::uint64_t every = 1;
    if (!Data(csvPath, json, every, error)) return false;
    out.flight =
        "<section id=\"flight\"><h2>The flight</h2>\n<div id=\"flight-controls\"><button id=\"flight-play\" "
        "type=\"button\">&#9654; play</button><input id=\"flight-slider\" type=\"range\" min=\"0\" max=\"0\" "
        "value=\"0\" aria-label=\"time\"><span id=\"flight-time\"></span></div>\n"
        "<div id=\"ground-tracks\"></div>\n<figure id=\"orbit-figure\"><div id=\"orbit-view\"></div>"
        "<figcaption id=\"orbit-caption\"></figcaption></figure>\n<h3>Each vessel at the slider's time</h3>\n" +
        std::string(kReadoutHead);
    if (every > 1) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "<p class=\"note\">The views show every %llu%s sample of the telemetry (telemetry.csv has "
                      "them all).</p>\n",
                      static_cast<unsigned long long>(every), every == 2 ? "nd" : "th");
        out.flight += note;
    }
    out.flight += "<p class=\"note\">Drawn with " + HtmlEscaped(std::string(assets.credits)) + ".</p></section>\n";
    out.plots =
        "<p class=\"note\">Drag across a plot to zoom in time, double-click to zoom out; a click moves the "
        "slider there.";
    if (!plotFiles.empty()) {
        out.plots += " The same plots as pictures, beside this page:";
        for (const std::string& f : plotFiles) out.plots += " <code>" + HtmlEscaped(f) + "</code>";
        out.plots += '.';
    }
    out.plots += "</p>\n<div id=\"interactive-plots\"></div>\n";
    // The data element comes before the script, so it is already in the document when the script
    // runs. Its JSON type keeps the browser from executing it.
    out.script = "<style>" + ScriptSafe(assets.style) +
                 "</style>\n<script id=\"flight-data\" type=\"application/json\">" + ScriptSafe(json) +
                 "</script>\n<script>" + ScriptSafe(assets.script) + "</script>\n";
    return true;
}

ReportViews ReportViewsMissing(const std::string& why)
{
    ReportViews out;
    out.flight =
        "<section id=\"flight\"><h2>The flight</h2>\n<p id=\"flight-missing\">The ground track, the 3D "
        "orbit view and the interactive plots are not on this page: " +
        HtmlEscaped(why) + ".</p></section>\n";
    return out;
}

ReportViews ReportViewsWithoutTelemetry()
{
    const WebAssets& assets = ReportWebAssets();
    return ReportViewsMissing(assets.script.empty() ? std::string(assets.missing)
                                                    : "the run took no telemetry (see --sample)");
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes above 0x7f are not taken for negative values below 0x20; they
    // pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ScriptSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // "</script" or "</style" in any case would end the element.
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') {
            // Looks at no more than six characters, the length of "script". The backslash lands
            // between "<" and "/", where a JavaScript or JSON string still reads it as a plain
            // slash; other closing tags are left as they are.
            std::string next;
            for (std::size_t j = i + 2; j < text.size() && j < i + 8; ++j)
                next += static_cast<char>(std::tolower(static_cast<unsigned char>(text[j])));
            if (next.rfind("script", 0) == 0 || next.rfind("style", 0) == 0) out += '\\';
        }
    }
    return out;
}

}  // namespace vhost
