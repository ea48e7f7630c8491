// plots.h - the telemetry drawn against time: one PNG per vessel,
// OUT/plot-<vessel>.png (PlotFileName), drawn with cairo like the displays.
//
// The columns drawn are those of kPlotted (plots.cpp) that a vessel has and
// that change during the run: altitude, speed, battery charge, propellant,
// the transfer progress the ground station receives (message_prm), the sun
// tracking and the panels' animation state.  Each gets a panel of its own,
// one above the other over a common time axis (s), its axis labelled with
// its quantity and unit; the intervals in which the vessel was in shadow
// (telemetry's sunlit column 0) are shaded grey in every panel, and the
// title says so only then.
//
// The plots do not make small changes look large: a value axis spans at
// least its column's smallest span (PlotAxis: 1 km of altitude, 10 m/s of
// speed ...), so that 1 m up and down on a 400 km orbit is a flat line; it
// has at least four labelled ticks; a series of fewer than kMarkedPoints
// samples has a marker at each.
//
// Memory is bounded: a series keeps at most kMaxPoints points, keeping
// every second sample each time it fills (so a long run is drawn from evenly
// thinned samples); the shadow intervals are kept as they are (a few per orbit).
#ifndef VHOST_PLOTS_H
#define VHOST_PLOTS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vhost {

// A column worth a plot, as its axis shows it.
struct PlottedColumn {
    const char* column;
    const char* label;  // the quantity and its unit, as the axis shows it
    double scale;       // column value times scale gives the unit of the label
    double minSpan;     // the least span its axis shows, in the label's unit
    double floor;       // the least value it can have (the axis goes no lower), or -HUGE_VAL
    double ceiling;     // the most it can have (the axis goes no higher), or HUGE_VAL
};
// The columns worth a plot (the same on the report page's interactive
// plots), in panel order.
const std::vector<PlottedColumn>& PlottedColumns();
// Whether a series from lo to hi changes enough to be plotted.
bool ChangesEnoughToPlot(double lo, double hi);

// A value axis for a series from lo to hi (in the column's unit): in the
// label's unit, at least the column's minSpan about the series' middle
// (moved to stay within its floor and ceiling), with 5 % to spare at
// either end.
struct AxisSpan {
    double lo, hi;
};
AxisSpan PlotAxis(const PlottedColumn& column, double lo, double hi);
// The step of an axis' labelled ticks from lo to hi: 1, 2 or 5 times a
// power of ten, the largest that gives at least minTicks ticks.
double AxisTickStep(double lo, double hi, int minTicks);
// A series with fewer samples has a marker at each (the interactive plots
// too).
constexpr std::size_t kMarkedPoints = 50;

// Whether this build draws plots (it needs cairo).
bool PlotsAvailable();

struct PlotFile {
    std::string vessel;                // the vessel's name, as it is
    std::string name;                  // the file name (PlotFileName)
    std::vector<std::string> columns;  // the columns drawn, in panel order
    bool shaded = false;               // shadow intervals are drawn
};

// The plot's caption in words: "Stargazer: altitude (km), speed (km/s) and
// battery (%) against time (s); grey: in shadow".
std::string PlotCaption(const PlotFile& plot);

// The vessels of the telemetry CSV that get no plot, in order of
// appearance: still, none of whose plotted columns changes enough in all
// its samples (ChangesEnoughToPlot), and once, sampled only once.  False,
// with the reason, when the CSV cannot be read.
bool UnplottedVessels(const std::string& csvPath, std::vector<std::string>& still, std::vector<std::string>& once,
                      std::string& error);

// The file name of a vessel's plot, distinct from those taken (compared
// without regard to case, as some file systems compare them): plot-NAME.png
// with NAME the vessel's name when it has at most kMaxPlotNamePart
// characters, all letters, digits, - or _; else the name's safe form (every
// other byte _, cut to kMaxPlotNamePart) and "-" and eight hex digits of a
// hash of the whole name, so that "a b" and "a_b" differ, and a run names a
// vessel's plot the same way every time.  Should that be taken as well, -2,
// -3, ... follow.
constexpr std::size_t kMaxPlotNamePart = 48;
std::string PlotFileName(const std::string& vessel, const std::vector<std::string>& taken);

// Draws the plots of the telemetry CSV; pathOf gives where to write a file
// of a name.  The plots written are appended to written.  False, with the
// reason, when the CSV cannot be read or a picture cannot be written.  When
// stop says so (asked before each plot) no more plots are drawn.
bool DrawPlots(const std::string& csvPath, const std::function<std::string(const std::string&)>& pathOf,
               std::vector<PlotFile>& written, std::string& error, const std::function<bool()>& stop = {});

}  // namespace vhost

#endif  // VHOST_PLOTS_H
