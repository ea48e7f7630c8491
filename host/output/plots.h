// plots.h - the telemetry drawn against time: one PNG per vessel,
// OUT/plot-<vessel>.png, drawn with cairo like the displays.
//
// The columns drawn are those of kPlotted (plots.cpp) that a vessel has and
// that change during the run: altitude, speed, battery charge, propellant,
// the transfer progress the ground station receives (message_prm), the sun
// tracking and the panels' animation state.  Each gets a panel of its own,
// one above the other over a common time axis (s), its axis labelled with
// its quantity and unit; the intervals in which the vessel was in shadow
// (telemetry's sunlit column 0) are shaded grey in every panel.
//
// Memory is bounded: a series keeps at most kMaxPoints points, keeping
// every second sample each time it fills (so a long run is drawn from evenly
// thinned samples); the shadow intervals are kept as they are (a few per orbit).
#ifndef VHOST_PLOTS_H
#define VHOST_PLOTS_H

#include <functional>
#include <string>
#include <vector>

namespace vhost {

// A column worth a plot, as its axis shows it.
struct PlottedColumn {
    const char* column;
    const char* label;  // the quantity and its unit, as the axis shows it
    double scale;       // column value times scale gives the unit of the label
};
// The columns worth a plot (the same on the report page's interactive
// plots), in panel order.
const std::vector<PlottedColumn>& PlottedColumns();
// Whether a series from lo to hi changes enough to be plotted.
bool ChangesEnoughToPlot(double lo, double hi);

// Whether this build draws plots (it needs cairo).
bool PlotsAvailable();

struct PlotFile {
    std::string vessel;
    std::string name;                  // the file name, plot-<vessel>.png
    std::vector<std::string> columns;  // the columns drawn, in panel order
};

// Draws the plots of the telemetry CSV; pathOf gives where to write a file
// of a name.  The plots written are appended to written.  False, with the
// reason, when the CSV cannot be read or a picture cannot be written.
bool DrawPlots(const std::string& csvPath, const std::function<std::string(const std::string&)>& pathOf,
               std::vector<PlotFile>& written, std::string& error);

}  // namespace vhost

#endif  // VHOST_PLOTS_H
