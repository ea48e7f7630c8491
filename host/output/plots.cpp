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

struct Plotted {
    const char* column;
    const char* label;  // the quantity and its unit, as the axis shows it
    double scale;       // column value times scale gives the unit of the label
};

// The columns worth a plot, in panel order.
const Plotted kPlotted[] = {
    {"altitude_m", "altitude (km)", 1e-3},
    {"speed_m_s", "speed (km/s)", 1e-3},
    {"BATTERY", "battery (%)", 1},
    {"propellant_kg", "propellant (kg)", 1},
    {"message_prm", "transfer received (%)", 1},
    {"SUNTRACKING", "sun tracking (on 1)", 1},
};

constexpr std::size_t kMaxPoints = 4096;

struct Series {
    std::vector<double> t_s, v;
    long long stride = 1, seen = 0;
    void Add(double t, double x)
    {
        if (seen++ % stride != 0) return;
        t_s.push_back(t);
        v.push_back(x);
        if (t_s.size() < kMaxPoints) return;
        std::size_t j = 0;
        for (std::size_t i = 0; i < t_s.size(); i += 2, ++j) {
            t_s[j] = t_s[i];
            v[j] = v[i];
        }
        t_s.resize(j);
        v.resize(j);
        stride *= 2;
    }
};

struct VesselData {
    std::map<std::size_t, Series> series;  // by kPlotted index
    std::vector<std::pair<double, double>> shadows_s;
    bool inShadow = false;
    double t0_s = 0, t1_s = 0;
    bool any = false;
};

bool SafeInFileNames(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// FNV-1a, 32 bits: the same on every platform and run.
std::uint32_t NameHash(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

#if defined(VHOST_HAVE_CAIRO)

// Round tick spacing: about n ticks over the range.
double TickStep(double range, int n)
{
    if (!(range > 0)) return 1;
    const double raw = range / n;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

bool WritePlot(const std::string& vessel, const VesselData& d, const std::vector<std::size_t>& panels,
               const std::string& path, std::string& error)
{
    const int W = 960, panelH = 200, top = 40, left = 90, right = 20, gap = 30;
    const int H = top + static_cast<int>(panels.size()) * (panelH + gap) + 30;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left, 24);
    cairo_show_text(cr, (Excerpt(vessel, 80) + " (grey: in shadow)").c_str());
    cairo_set_font_size(cr, 12);
    const double t0 = d.t0_s, t1 = d.t1_s > d.t0_s ? d.t1_s : d.t0_s + 1;
    const double plotW = W - left - right;
    auto X = [&](double t) { return left + (t - t0) / (t1 - t0) * plotW; };
    const double tStep = TickStep(t1 - t0, 8);
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const Series& s = d.series.at(panels[p]);
        const Plotted& what = kPlotted[panels[p]];
        const double y0 = top + static_cast<double>(p) * (panelH + gap);
        double lo = *std::min_element(s.v.begin(), s.v.end()) * what.scale;
        double hi = *std::max_element(s.v.begin(), s.v.end()) * what.scale;
        if (hi - lo < 1e-9 * std::max(1.0, std::fabs(hi))) {
            lo -= 1;
            hi += 1;
        }
        const double pad = (hi - lo) * 0.05;
        lo -= pad;
        hi += pad;
        auto Y = [&](double v) { return y0 + panelH - (v - lo) / (hi - lo) * panelH; };
        // Shadow intervals.
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        for (const auto& sh : d.shadows_s) {
            const double a = std::max(X(sh.first), static_cast<double>(left));
            const double b = std::min(X(sh.second), left + plotW);
            if (b > a) cairo_rectangle(cr, a, y0, b - a, panelH);
        }
        cairo_fill(cr);
        // Frame, ticks and labels.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, left + 0.5, y0 + 0.5, plotW, panelH);
        cairo_stroke(cr);
        const double vStep = TickStep(hi - lo, 4);
        char buf[64];
        for (double v = std::ceil(lo / vStep) * vStep; v <= hi; v += vStep) {
            cairo_move_to(cr, left - 4, Y(v));
            cairo_line_to(cr, left, Y(v));
            cairo_stroke(cr);
            // As many decimals as the tick step needs, so that ticks differ.
            const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(vStep))), 0, 12);
            std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < vStep * 1e-6 ? 0.0 : v);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, buf, &ext);
            cairo_move_to(cr, left - 8 - ext.width, Y(v) + 4);
            cairo_show_text(cr, buf);
        }
        for (double t = std::ceil(t0 / tStep) * tStep; t <= t1; t += tStep) {
            cairo_move_to(cr, X(t), y0 + panelH);
            cairo_line_to(cr, X(t), y0 + panelH + 4);
            cairo_stroke(cr);
            std::snprintf(buf, sizeof buf, "%g", t);
            cairo_move_to(cr, X(t) - 10, y0 + panelH + 16);
            cairo_show_text(cr, buf);
        }
        cairo_save(cr);
        cairo_move_to(cr, 16, y0 + panelH / 2.0 + 50);
        cairo_rotate(cr, -M_PI / 2);
        cairo_show_text(cr, what.label);
        cairo_restore(cr);
        // The series.
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        cairo_set_line_width(cr, 1.5);
        for (std::size_t i = 0; i < s.v.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, X(s.t_s[i]), Y(s.v[i] * what.scale));
            else
                cairo_line_to(cr, X(s.t_s[i]), Y(s.v[i] * what.scale));
        }
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left + plotW / 2 - 30, H - 6);
    cairo_show_text(cr, "time (s)");
    return FinishPng(cr, surface, path, error);
}

#endif

}  // namespace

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
    auto isTaken = [&taken](const std::string& name) {
        return std::any_of(taken.begin(), taken.end(), [&name](const std::string& t) { return EqualNoCase(t, name); });
    };
    std::string name = "plot-" + part + ".png";
    for (int n = 2; isTaken(name); ++n) name = "plot-" + part + "-" + std::to_string(n) + ".png";
    return name;
}

bool PlotsAvailable()
{
#if defined(VHOST_HAVE_CAIRO)
    return true;
#else
    return false;
#endif
}

bool DrawPlots(const std::string& csvPath, const std::function<std::string(const std::string&)>& pathOf,
               std::vector<PlotFile>& written, std::string& error, const std::function<bool()>& stop)
{
    std::ifstream in(csvPath, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read " + csvPath;
        return false;
    }
    const std::vector<std::string> header = CsvFields(line);
    auto indexOf = [&header](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t timeCol = indexOf("time_s"), vesselCol = indexOf("vessel"), sunCol = indexOf("sunlit");
    std::vector<std::size_t> cols;
    for (const Plotted& p : kPlotted) cols.push_back(indexOf(p.column));

    std::vector<std::string> order;  // vessels in order of appearance
    std::map<std::string, VesselData> data;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = CsvFields(line);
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
        d.t1_s = t;
        const bool shadow = sunCol < f.size() && f[sunCol] == "0";
        if (shadow && !d.inShadow) d.shadows_s.emplace_back(t, t);
        if (shadow) d.shadows_s.back().second = t;
        d.inShadow = shadow;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            double x = 0;
            if (cols[i] < f.size() && ParseNumber(f[cols[i]], x)) d.series[i].Add(t, x);
        }
    }
    std::vector<std::string> taken;
    for (const PlotFile& f : written) taken.push_back(f.name);
    for (const std::string& vessel : order) {
        if (stop && stop()) return true;
        const VesselData& d = data.at(vessel);
        std::vector<std::size_t> panels;
        for (const auto& [i, s] : d.series) {
            if (s.v.size() < 2) continue;
            const auto [lo, hi] = std::minmax_element(s.v.begin(), s.v.end());
            // A change worth a plot: more than the rounding of a still value.
            if (*hi - *lo > 1e-7 * std::max(std::fabs(*hi), std::fabs(*lo))) panels.push_back(i);
        }
        if (panels.empty()) continue;
        PlotFile file{vessel, PlotFileName(vessel, taken), {}};
        taken.push_back(file.name);
        for (std::size_t i : panels) file.columns.push_back(kPlotted[i].column);
#if defined(VHOST_HAVE_CAIRO)
        if (!WritePlot(vessel, d, panels, pathOf(file.name), error)) return false;
#else
        (void)pathOf;
        continue;
#endif
        written.push_back(file);
    }
    return true;
}

}  // namespace vhost
