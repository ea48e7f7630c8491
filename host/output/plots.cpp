// plots.cpp - the telemetry's plots (plots.h).
#include "plots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>

#if defined(VHOST_HAVE_CAIRO)
#include <cairo.h>

#include "png_file.h"
#endif

#include "input/text.h"
#include "telemetry.h"

namespace vhost {

namespace {

using Plotted = PlottedColumn;

// The columns worth a plot, in panel order, with the least span their
// axes show: what a reader would call a change (a kilometre of altitude,
// 10 m/s of speed, a tenth of the battery or of the transfer, a kilogram of
// propellant, the sun tracking's off and on).
const Plotted kPlotted[] = {
    {"altitude_m", "altitude (km)", 1e-3, 1, -HUGE_VAL, HUGE_VAL},
    {"speed_m_s", "speed (km/s)", 1e-3, 0.01, 0, HUGE_VAL},
    {"BATTERY", "battery (%)", 1, 10, 0, 100},
    {"propellant_kg", "propellant (kg)", 1, 1, 0, HUGE_VAL},
    {"message_prm", "transfer received (%)", 1, 10, 0, HUGE_VAL},
    {"SUNTRACKING", "sun tracking (1 = on)", 1, 1, 0, 1},
};

// Reaching this many kept points halves them, so a long series holds from 2048 to 4095 points
// between calls of Add.
constexpr std::size_t kMaxPoints = 4096;

// A series thinned as it grows, so that memory stays bounded however long the run is. The kept
// samples are those whose number is a multiple of stride, which leaves them evenly spaced.
struct Series {
    std::vector<double> t_s, v;
    long long stride = 1, seen = 0;
    double lo = HUGE_VAL, hi = -HUGE_VAL;  // over every sample, kept or not
    void Add(double t, double x)
    {
        // The range is taken before the sample may be skipped, so a short peak still counts for
        // the axis and for Drawn.
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // The count is compared before it is raised, so the first sample is number 0 and always
        // kept.
        if (seen++ % stride != 0) return;
        t_s.push_back(t);
        v.push_back(x);
        if (t_s.size() < kMaxPoints) return;
        std::size_t j = 0;
        // Keeps every second point, in place; j never passes i, so nothing is overwritten before
        // it is read. The first time, samples 0 to 4095 shrink to 0, 2, ... 4094 and stride
        // becomes 2, and sample 4096 is the next one kept, in step with the rest.
        for (std::size_t i = 0; i < t_s.size(); i += 2, ++j) {
            t_s[j] = t_s[i];
            v[j] = v[i];
        }
        t_s.resize(j);
        v.resize(j);
        stride *= 2;
    }
};

// What DrawPlots gathers of one vessel. The map is ordered by index, which gives the panels the
// order of kPlotted. Each shadow holds the times of its first and last sample, and t0_s and t1_s
// those of the first and last row.
struct VesselData {
    std::map<std::size_t, Series> series;  // by kPlotted index
    std::vector<std::pair<double, double>> shadows_s;
    bool inShadow = false;
    double t0_s = 0, t1_s = 0;
    bool any = false;
};

bool SafeInFileNames(char c)
{
    // Plain ASCII ranges, so the answer does not depend on the locale; each byte of an accented
    // letter is refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// FNV-1a, 32 bits: the same on every platform and run.
std::uint32_t NameHash(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the cast a byte above 127 would be negative where char is signed, and the hash
        // would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Whether a series is drawn (any of the vessel's): changes enough over
// every sample, of which there are two at least.
bool Drawn(const Series& s) { return s.seen >= 2 && ChangesEnoughToPlot(s.lo, s.hi); }

#if defined(VHOST_HAVE_CAIRO)

// As many decimals as a tick step needs, so that ticks differ.
int Decimals(double step) { return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12); }

// Stacks one panel for each index in panels over a common time axis. Each index must have its
// series in d, as at() throws otherwise. There is no return before FinishPng, which is handed both
// cairo objects.
bool WritePlot(const std::string& vessel, const VesselData& d, const std::vector<std::size_t>& panels,
               const std::string& path, std::string& error)
{
    const int W = 960, panelH = 200, top = 40, left = 90, right = 20, gap = 30;
    // Two panels make 40 + 2 * (200 + 30) + 30 = 530 pixels.
    const int H = top + static_cast<int>(panels.size()) * (panelH + gap) + 30;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left, 24);
    cairo_show_text(cr, (Excerpt(vessel, 80) + (d.shadows_s.empty() ? "" : " (grey: in shadow)")).c_str());
    cairo_set_font_size(cr, 12);
    // A single time would make the span zero and X divide by it, so the axis is widened to one
    // second.
    const double t0 = d.t0_s, t1 = d.t1_s > d.t0_s ? d.t1_s : d.t0_s + 1;
    const double plotW = W - left - right;
    auto X = [&](double t) { return left + (t - t0) / (t1 - t0) * plotW; };
    const double tStep = AxisTickStep(t0, t1, 6);
    char buf[64];
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const Series& s = d.series.at(panels[p]);
        const Plotted& what = kPlotted[panels[p]];
        const double y0 = top + static_cast<double>(p) * (panelH + gap);
        const AxisSpan axis = PlotAxis(what, s.lo, s.hi);
        const double lo = axis.lo, hi = axis.hi;
        // Pixel rows count downwards, so lo lies at the panel's bottom edge and hi at its top.
        auto Y = [&](double v) { return y0 + panelH - (v - lo) / (hi - lo) * panelH; };
        // Shadow intervals, a pixel wide at least (one sample in shadow).
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        for (const auto& sh : d.shadows_s) {
            const double a = std::max(X(sh.first), static_cast<double>(left));
            const double b = std::min(std::max(X(sh.second), a + 1), left + plotW);
            if (b > a) cairo_rectangle(cr, a, y0, b - a, panelH);
        }
        cairo_fill(cr);
        // Frame, ticks and labels.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        // The half pixel puts a line one pixel wide on the middle of a pixel row, where it is
        // drawn sharp.
        cairo_rectangle(cr, left + 0.5, y0 + 0.5, plotW, panelH);
        cairo_stroke(cr);
        const double vStep = AxisTickStep(lo, hi, 4);
        const int decimals = Decimals(vStep);
        // Ticks are whole multiples of the step, computed anew from k, so no rounding error builds
        // up along the axis.
        for (double k = std::ceil(lo / vStep); k * vStep <= hi; k += 1) {
            const double v = k * vStep;
            cairo_move_to(cr, left - 4, Y(v));
            cairo_line_to(cr, left, Y(v));
            cairo_stroke(cr);
            // Rounding up a small negative quotient gives minus zero, which would be printed as
            // "-0"; the plain 0.0 prevents that.
            std::snprintf(buf, sizeof buf, "%.*f", decimals, k == 0 ? 0.0 : v);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, buf, &ext);
            cairo_move_to(cr, left - 8 - ext.width, Y(v) + 4);
            cairo_show_text(cr, buf);
        }
        // The slack of a billionth of the span keeps a tick that falls on the end from being lost
        // to rounding.
        for (double k = std::ceil(t0 / tStep); k * tStep <= t1 + 1e-9 * (t1 - t0); k += 1) {
            const double t = k * tStep;
            cairo_move_to(cr, X(t), y0 + panelH);
            cairo_line_to(cr, X(t), y0 + panelH + 4);
            cairo_stroke(cr);
            std::snprintf(buf, sizeof buf, "%.*f", Decimals(tStep), k == 0 ? 0.0 : t);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, buf, &ext);
            cairo_move_to(cr, X(t) - ext.width / 2, y0 + panelH + 16);
            cairo_show_text(cr, buf);
        }
        // The label is drawn turned upright. Without the restore, everything drawn after it would
        // be turned as well.
        cairo_save(cr);
        cairo_move_to(cr, 16, y0 + panelH / 2.0 + 50);
        cairo_rotate(cr, -M_PI / 2);
        cairo_show_text(cr, what.label);
        cairo_restore(cr);
        // The series, and a marker at each sample of a short one.
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        cairo_set_line_width(cr, 1.5);
        for (std::size_t i = 0; i < s.v.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, X(s.t_s[i]), Y(s.v[i] * what.scale));
            else
                cairo_line_to(cr, X(s.t_s[i]), Y(s.v[i] * what.scale));
        }
        cairo_stroke(cr);
        if (s.v.size() < kMarkedPoints) {
            for (std::size_t i = 0; i < s.v.size(); ++i) {
                // Without a new sub-path cairo would join each circle to the one before with a
                // line, and the fill would include the areas between.
                cairo_new_sub_path(cr);
                cairo_arc(cr, X(s.t_s[i]), Y(s.v[i] * what.scale), 3.5, 0, 2 * M_PI);
            }
            cairo_fill(cr);
        }
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left + plotW / 2 - 30, H - 6);
    cairo_show_text(cr, "time (s)");
    return FinishPng(cr, surface, path, error);
}

#endif

}  // namespace

const std::vector<PlottedColumn>& PlottedColumns()
{
    static const std::vector<PlottedColumn> columns(std::begin(kPlotted), std::end(kPlotted));
    return columns;
}

// The threshold grows with the values: around 7000000 a change must exceed 0.7. A series without
// samples, whose lo is plus and hi minus infinity, fails the test, and so does one that is zero
// throughout.
bool ChangesEnoughToPlot(double lo, double hi)
{
    // More than the rounding of a still value.
    return hi - lo > 1e-7 * std::max(std::fabs(hi), std::fabs(lo));
}

// Takes the range in the file's unit and returns the axis in the shown unit. The scale is applied
// first, since minSpan, floor and ceiling are in the shown unit.
AxisSpan PlotAxis(const PlottedColumn& column, double lo, double hi)
{
    double a = std::min(lo, hi) * column.scale, b = std::max(lo, hi) * column.scale;
    // Too narrow a range is widened about its middle and shifted to stay within the limits. A
    // battery between 97 and 99 has its middle at 98; b would be 103 but stops at 100, and a
    // becomes 90. Between 1 and 2, a stops at 0 and b becomes 10.
    if (b - a < column.minSpan) {
        const double mid = (a + b) / 2;
        b = std::min(mid + column.minSpan / 2, column.ceiling);
        a = std::max(b - column.minSpan, column.floor);
        b = a + column.minSpan;
    }
    // The padding comes after the limits, so the axis reaches slightly beyond them (89.5 to 100.5
    // in the first case) and a curve at the limit stays off the frame.
    const double pad = (b - a) * 0.05;
    return AxisSpan{a - pad, b + pad};
}

double AxisTickStep(double lo, double hi, int minTicks)
{
    const double range = hi - lo;
    // Written as a negation so that a range that is not a number is caught along with zero and
    // negative ones.
    if (!(range > 0) || !std::isfinite(range)) return 1;
    // From a step giving fewer than minTicks ticks down: the first that
    // gives enough.
    double mag = std::pow(10.0, std::ceil(std::log10(range)));
    // The steps go down as 5, 2, 1 within each power of ten, so the first that fits is the
    // coarsest. For 89.5 to 100.5 and 4 ticks, 10 gives two (90 and 100), 5 gives three, and 2
    // gives six, from 90 to 100, and is returned.
    for (int i = 0; i < 40; ++i, mag /= 10)
        for (double m : {5.0, 2.0, 1.0}) {
            const double step = m * mag;
            // Counts the multiples of step from lo to hi; the small slack keeps those that lie on
            // an end despite rounding.
            const double ticks = std::floor(hi / step + 1e-9) - std::ceil(lo / step - 1e-9) + 1;
            if (ticks >= minTicks) return step;
        }
    return range / minTicks;
}

std::string PlotCaption(const PlotFile& plot)
{
    std::vector<std::string> labels;
    for (const std::string& c : plot.columns)
        for (const Plotted& p : kPlotted)
            if (c == p.column) labels.push_back(p.label);
    std::string out = plot.vessel + ": " + ListedWords(labels) + " against time (s)";
    if (plot.shaded) out += "; grey: in shadow";
    return out;
}

// A name that is short enough and has only accepted characters is used as it is. Otherwise the
// altered part gets a hash of the whole name, which tells apart names that look alike once cut or
// replaced: "Probe 1" becomes "Probe_1" and a hash, while a vessel really called "Probe_1" gets
// none.
std::string PlotFileName(const std::string& vessel, const std::vector<std::string>& taken)
{
    std::string part = vessel.substr(0, kMaxPlotNamePart);
    bool plain = !vessel.empty() && vessel.size() <= kMaxPlotNamePart;
    for (char& c : part) {
        if (!SafeInFileNames(c)) {
            c = '_';
            plain = false;
        }
    }
    if (!plain) {
        char hash[16];
        std::snprintf(hash, sizeof hash, "-%08x", static_cast<unsigned>(NameHash(vessel)));
        part += hash;
    }
    // Compared without regard to case, since on a file system that ignores case two such names
    // would be one file.
    auto isTaken = [&taken](const std::string& name) {
        return std::any_of(taken.begin(), taken.end(), [&name](const std::string& t) { return EqualNoCase(t, name); });
    };
    std::string name = "plot-" + part + ".png";
    // Numbering starts at 2, the unnumbered name being the first; it also settles two names whose
    // hashes agree.
    for (int n = 2; isTaken(name); ++n) name = "plot-" + part + "-" + std::to_string(n) + ".png";
    return name;
}

bool PlotsAvailable()
{
#if defined(VHOST_HAVE_CAIRO)
    // Decided when the program is built; without cairo DrawPlots still reads the telemetry but
    // lists no plot.
    return true;
#else
    return false;
#endif
}

namespace {

// The telemetry file opened at its first row, and its header's columns;
// false (with error) when it cannot be read.
bool OpenTelemetry(const std::string& csvPath, std::ifstream& in, std::vector<std::string>& header, std::string& error)
{
    in.open(csvPath, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read " + csvPath;
        return false;
    }
    header = CsvFields(line);
    return true;
}

// The index of a column of the header, header.size() when it has none.
std::size_t ColumnIndex(const std::vector<std::string>& header, const char* name)
{
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

}  // namespace

// Reads all rows into one VesselData for each vessel, then draws the vessels in order of
// appearance. Plots are appended to written, and the names already in it count as taken.
bool DrawPlots(const std::string& csvPath, const std::function<std::string(const std::string&)>& pathOf,
               std::vector<PlotFile>& written, std::string& error, const std::function<bool()>& stop)
{
    std::ifstream in;
    std::vector<std::string> header;
    if (!OpenTelemetry(csvPath, in, header, error)) return false;
    std::string line;
    auto indexOf = [&header](const char* name) { return ColumnIndex(header, name); };
    const std::size_t timeCol = indexOf("time_s"), vesselCol = indexOf("vessel"), sunCol = indexOf("sunlit");
    std::vector<std::size_t> cols;
    for (const Plotted& p : kPlotted) cols.push_back(indexOf(p.column));

    std::vector<std::string> order;  // vessels in order of appearance
    std::map<std::string, VesselData> data;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = CsvFields(line);
        // A row with another number of fields than the header, such as one cut off in writing, is
        // skipped.
        if (f.size() != header.size()) continue;
        double t = 0;
        if (!ParseNumber(f[timeCol], t)) continue;
        auto found = data.find(f[vesselCol]);
        if (found == data.end()) {
            order.push_back(f[vesselCol]);
            found = data.emplace(f[vesselCol], VesselData{}).first;
        }
        VesselData& d = found->second;
        if (!d.any) d.t0_s = t;
        d.any = true;
        // The latest row always sets the end, so the rows of a vessel are expected in time order.
        d.t1_s = t;
        // Without a sunlit column the index equals the header's size, and no row counts as in
        // shadow.
        const bool shadow = sunCol < f.size() && f[sunCol] == "0";
        // A first sample in shadow opens an interval and the following ones extend it: shadow at
        // 10 and 20 s and sun at 30 s give 10 to 20. Since inShadow is set only after an interval
        // was opened, back() always has one.
        if (shadow && !d.inShadow) d.shadows_s.emplace_back(t, t);
        if (shadow) d.shadows_s.back().second = t;
        d.inShadow = shadow;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            double x = 0;
            // Missing columns and fields that are no number add nothing, so a series may have
            // fewer samples than the vessel has rows.
            if (cols[i] < f.size() && ParseNumber(f[cols[i]], x)) d.series[i].Add(t, x);
        }
    }
    std::vector<std::string> taken;
    for (const PlotFile& f : written) taken.push_back(f.name);
    for (const std::string& vessel : order) {
        // Asked before each vessel. Being stopped is no failure: the result is true, and written
        // holds the plots finished so far.
        if (stop && stop()) return true;
        const VesselData& d = data.at(vessel);
        std::vector<std::size_t> panels;
        for (const auto& [i, s] : d.series)
            if (Drawn(s)) panels.push_back(i);
        if (panels.empty()) continue;
        PlotFile file{vessel, PlotFileName(vessel, taken), {}, !d.shadows_s.empty()};
        taken.push_back(file.name);
        for (std::size_t i : panels) file.columns.push_back(kPlotted[i].column);
#if defined(VHOST_HAVE_CAIRO)
        if (!WritePlot(vessel, d, panels, pathOf(file.name), error)) return false;
#else
        (void)pathOf;
        continue;
#endif
        // Listed only once the file is written; when a later plot fails, the earlier ones stay in
        // the list.
        written.push_back(file);
    }
    return true;
}

// Explains the vessels without a plot, using the same Drawn test as DrawPlots so that the two
// agree. A vessel goes into one of the lists at most.
bool UnplottedVessels(const std::string& csvPath, std::vector<std::string>& still, std::vector<std::string>& once,
                      std::string& error)
{
    std::ifstream in;
    std::vector<std::string> header;
    if (!OpenTelemetry(csvPath, in, header, error)) return false;
    std::string line;
    auto indexOf = [&header](const char* name) { return ColumnIndex(header, name); };
    const std::size_t vesselCol = indexOf("vessel");
    std::vector<std::size_t> cols;
    for (const Plotted& p : kPlotted) cols.push_back(indexOf(p.column));
    // Per vessel, in order of appearance: its samples and each column's
    // range (Series' lo and hi alone: nothing is kept).
    struct Seen {
        std::string vessel;
        long long samples = 0;
        std::vector<Series> columns;
    };
    std::vector<Seen> seen;
    // Holds positions, not pointers, since seen moves its elements as it grows.
    std::map<std::string, std::size_t> byName;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = CsvFields(line);
        if (f.size() != header.size() || vesselCol >= f.size()) continue;
        auto found = byName.find(f[vesselCol]);
        if (found == byName.end()) {
            found = byName.emplace(f[vesselCol], seen.size()).first;
            seen.push_back(Seen{f[vesselCol], 0, std::vector<Series>(cols.size())});
        }
        Seen& v = seen[found->second];
        // Counts rows, even those without a number in the plotted columns, whereas each column
        // counts only the values it could read.
        ++v.samples;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            double x = 0;
            if (cols[i] >= f.size() || !ParseNumber(f[cols[i]], x)) continue;
            Series& s = v.columns[i];
            s.lo = std::min(s.lo, x);
            s.hi = std::max(s.hi, x);
            ++s.seen;
        }
    }
    for (const Seen& v : seen) {
        // A single row can show no change, so such a vessel is listed as seen once and not also as
        // still.
        if (v.samples < 2) {
            once.push_back(v.vessel);
            continue;
        }
        if (std::none_of(v.columns.begin(), v.columns.end(), Drawn)) still.push_back(v.vessel);
    }
    return true;
}

}  // namespace vhost
