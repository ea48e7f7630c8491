// telemetry.h - the run's telemetry: every vessel's state at a fixed period,
// OUT/telemetry.csv.
//
// A sample is taken when the clock reaches start + k * period (k = 0, 1,
// ...), after the step that reaches it.  Each live vessel gives one row:
//   time_s, vessel, class                      who and when
//   ref, landed                                 reference body, 1 when landed
//   x_m, y_m, z_m                               position relative to ref, global axes
//   altitude_m, speed_m_s                       as the host answers them: altitude over ref's
//                                               mean radius, speed relative to ref's centre in
//                                               the global (non-rotating) axes
//   lat_deg, lon_deg                            over ref, in its own rotating axes (as
//                                               oapiGlobalToEqu answers; longitude east, -180..180)
//   ground_speed_m_s                            speed relative to ref's turning surface
//   sma_m, ecc, inc_deg                         a free vessel's orbit about ref (two bodies):
//                                               semi-major axis (negative when hyperbolic),
//                                               eccentricity, inclination to ref's equator
//                                               (0 eastward, 180 westward); empty when landed
//   mass_kg, empty_mass_kg, propellant_kg       the vessel's own masses
//   sunlit                                      1 in sunlight, 0 in the shadow of Earth or the Moon
//   message_id, message_prm                     the last generic message the vessel received
// followed by the values its module saves (clbkSaveState through the World,
// the host's own lines left out, as they are covered above): a line
// "KEY value" gives the column KEY, a line "KEY v1 v2 ..." the columns
// KEY.1, KEY.2, ...; a key saved twice gets KEY#2.  Numbers stay numbers,
// words are quoted when CSV needs it; a vessel leaves the columns of other
// classes empty.
//
// The column set: the host's columns, then every module column in the order
// it was first seen in the run, so the header is known only at the end.
// Rows are therefore written as they are taken to a working file in the
// staging folder (each value with its column's number) and turned into the
// CSV, header first, at the end of the run, one row at a time: memory holds
// the column names only, whatever the length of the run.  At most
// kMaxColumns module columns are kept; later ones are counted and reported.
//
// The host's columns are the vessel's flight as world_view.h states it (the
// shadow a cylinder of the body's radius, the masses without attached
// vessels).  A sample calls every vessel's clbkSaveState, which the call log
// (--calls) records as it records every call.
#ifndef VHOST_TELEMETRY_H
#define VHOST_TELEMETRY_H

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/world_view.h"

namespace vhost {

class World;

class TelemetryRecorder {
public:
    static constexpr std::size_t kMaxColumns = 1000;

    TelemetryRecorder(double period_s, double start_s) : period_s_(period_s), start_s_(start_s) {}
    // Opens the working file.  False, with the reason, when it cannot be made.
    bool Open(const std::string& workPath, std::string& error);
    // Notes a generic message received (for the message columns).
    void NoteMessage(const char* receiver, int msgid, int prm);
    // Takes the samples due at the World's time; true when it took them.
    bool Sample(World& world);
    // Writes the CSV from the working file and removes it.  False, with the
    // reason, when either cannot be read or written in full, or when stop
    // (asked every few thousand rows) says so.
    bool Finish(const std::string& csvPath, std::string& error, const std::function<bool()>& stop = {});
    // How many module values were left out for want of columns.
    std::size_t DroppedValues() const { return dropped_; }

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct LastMessage {
        int msgid = 0;
        int prm = 0;
    };

    void WriteRow(World& world, OBJHANDLE vessel);
    std::size_t ColumnOf(const std::string& name);

    double period_s_;
    double start_s_;
    long long taken_ = 0;  // samples taken so far
    std::string workPath_;
    std::unique_ptr<std::FILE, CloseFile> work_;
    std::vector<std::string> columns_;  // module columns, in order first seen
    std::unordered_map<std::string, std::size_t> columnIndex_;
    std::map<std::string, LastMessage> messages_;  // by receiver
    std::size_t dropped_ = 0;
};

// One CSV field: as it is, or quoted ("...", quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);
// The fields of one CSV line (quoted fields as written by CsvField).
std::vector<std::string> CsvFields(const std::string& line);

}  // namespace vhost

#endif  // VHOST_TELEMETRY_H
