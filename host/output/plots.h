// plots.h - the telemetry drawn against time: one PNG per vessel,
// OUT/plot-<vessel>.png (PlotFileName), drawn with cairo like the displays.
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

// Whether this build draws plots (it needs cairo).
bool PlotsAvailable();

struct PlotFile {
    std::string vessel;                // the vessel's name, as it is
    std::string name;                  // the file name (PlotFileName)
    std::vector<std::string> columns;  // the columns drawn, in panel order
};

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
