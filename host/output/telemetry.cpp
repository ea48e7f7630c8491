// telemetry.cpp - the run's telemetry (telemetry.h).
#include "telemetry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "input/text.h"
#include "world/world.h"

namespace vhost {

namespace {

// The host's own columns, before the module's.
const char* const kHostColumns[] = {
    "time_s",     "vessel",        "class",         "ref",     "landed",           "x_m",        "y_m", "z_m",
    "altitude_m", "speed_m_s",     "lat_deg",       "lon_deg", "ground_speed_m_s", "sma_m",      "ecc", "inc_deg",
    "mass_kg",    "empty_mass_kg", "propellant_kg", "sunlit",  "message_id",       "message_prm"};

// The host's own scenario lines (scenario_lines.h): their values are in the
// host's columns already.
bool IsHostKey(const std::string& key)
{
    // A new key of the host's own scenario lines belongs here too, or its values would also appear
    // as module columns.
    static const char* const kKeys[] = {"STATUS", "RPOS",    "RVEL",     "AROT",    "VROT",
                                        "POS",    "HEADING", "PRPLEVEL", "THLEVEL", "ATTACHED"};
    for (const char* k : kKeys)
        if (EqualNoCase(key, k)) return true;
    return false;
}

// A line the host kept for the vessel (scenario_lines.h): it is the
// scenario's, not a value of the module.
bool IsKeptLine(const std::vector<KeptLine>& keptLines, const std::string& line)
{
    // The whole line is compared, so a module line that shares only its key with a kept line is
    // still recorded.
    for (const KeptLine& kept : keptLines)
        if (kept.text == line) return true;
    return false;
}

// The words of a saved line, as a stream reads them: split at blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // Blanks at the end of the line leave start at line.size(), and the test keeps them from
        // adding an empty word.
        if (i > start) words.emplace_back(line, start, i - start);
    }
    return words;
}

// Times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;

std::string Number(double x)
{
    // Ten significant digits: 7821.283295 is written in full, and 1e300 comes out as 1e+300, so
    // the text fits the buffer whatever the value.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    return buf;
}

// A working-file field: no tab or line break in it.
std::string Plain(std::string s)
{
    // In the working file a tab ends a field and a line feed ends a row, so either one inside a
    // name would shift the columns that Finish reads back.
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// An empty field for a value that is not finite.
std::string NumberOrEmpty(double x) { return std::isfinite(x) ? Number(x) : std::string(); }

}  // namespace

// For example, a,b becomes "a,b" and 5" pipe becomes "5"" pipe"; an empty text stays empty,
// without quotes.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Reads character by character, with quoted telling whether a comma separates or is text. The line
// a,"b,""c""" gives the two fields a and b,"c". There is one field from the start, so an empty
// line gives one empty field.
std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                // Skips the second quote of the pair, which would otherwise be read as the closing
                // one.
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma opens the next field at once, so "a," gives two fields, the last one empty.
            fields.emplace_back();
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so a line ended by CR LF reads the same
            // as one ended by LF.
            fields.back() += c;
        }
    }
    return fields;
}

// Must succeed before Sample records anything; until then Sample returns false and Finish reports
// that nothing was recorded. An existing file at workPath is emptied.
bool TelemetryRecorder::Open(const std::string& workPath, std::string& error)
{
    workPath_ = workPath;
    work_.reset(std::fopen(workPath.c_str(), "wb"));
    if (!work_) {
        error = "cannot write " + workPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Only the latest message of each receiver is kept. It is not cleared by a sample, so it repeats
// in the receiver's rows until another arrives; a vessel without one gets 0 and 0.
void TelemetryRecorder::NoteMessage(const char* receiver, int msgid, int prm)
{
    LastMessage& m = messages_[receiver];
    m.msgid = msgid;
    m.prm = prm;
}

bool TelemetryRecorder::Sample(World& world)
{
    const double t_s = world.SimTime();
    // The due time is computed from the count rather than by adding periods, so rounding errors do
    // not build up. The slack lets a clock of 9.9999999999 count as 10.
    if (!work_ || t_s + kTimeSlack_s < start_s_ + static_cast<double>(taken_) * period_s_) return false;
    // With start 0, period 10 and a step that lands on 25, one sample is taken and the count
    // becomes floor(2.5) + 1 = 3, so the next is due at 30, not at 10 or 20.
    for (OBJHANDLE v : world.Vessels()) WriteRow(world, v);
    // A period shorter than the step: one sample per step, the count kept
    // in step with the clock.
    taken_ = static_cast<long long>(std::floor((t_s + kTimeSlack_s - start_s_) / period_s_)) + 1;
    return true;
}

// A column's number is its place in columns_, and it must never change once given, because rows
// already in the working file refer to it. When the limit is reached, known names are still found
// and new ones get SIZE_MAX.
std::size_t TelemetryRecorder::ColumnOf(const std::string& name)
{
    const auto found = columnIndex_.find(name);
    if (found != columnIndex_.end()) return found->second;
    if (columns_.size() >= kMaxColumns) return SIZE_MAX;
    columns_.push_back(name);
    columnIndex_.emplace(name, columns_.size() - 1);
    return columns_.size() - 1;
}

// Writes the host's fields in the order of kHostColumns, then the module's values as number=value.
// Finish tells the two apart by counting fields, so a host column added or moved here must be
// changed in that table too.
void TelemetryRecorder::WriteRow(World& world, OBJHANDLE vessel)
{
    const WorldView view = world.View();
    const std::string& name = view.Name(vessel);
    const VesselFlight f = view.Flight(vessel);
    const LastMessage none;
    const auto msg = messages_.find(name);
    const LastMessage& m = msg == messages_.end() ? none : msg->second;

    std::string row = Number(world.SimTime()) + '\t' + Plain(name) + '\t' + Plain(view.ClassName(vessel)) + '\t' +
                      Plain(f.body) + '\t' + (f.landed ? "1" : "0");
    // These values are written with Number, so one that is not finite appears as text such as nan
    // rather than as an empty field.
    for (double x : {f.pos_m.x, f.pos_m.y, f.pos_m.z, f.altitude_m, phys::Norm(f.vel_m_s)}) row += '\t' + Number(x);
    // Where over the body, and the orbit of a free vessel.
    for (double x : {f.lat_deg, f.lon_deg, f.body.empty() ? VesselFlight::kNone : f.groundSpeed_m_s})
        row += '\t' + NumberOrEmpty(x);
    // The tab is written even when the value is left empty, or every later field would move one
    // column to the left.
    for (double x : {f.sma_m, f.ecc, f.inc_deg}) row += '\t' + (f.landed ? "" : NumberOrEmpty(x));
    for (double x : {f.emptyMass_kg + f.propellant_kg, f.emptyMass_kg, f.propellant_kg}) row += '\t' + Number(x);
    row += std::string("\t") + (f.sunlit ? "1" : "0");
    row += '\t' + std::to_string(m.msgid) + '\t' + std::to_string(m.prm);

    // The count starts anew with each row, so a repeated key gets the same #2 column in every
    // sample.
    std::map<std::string, int> seen;  // keys of this save, for repeats
    const std::vector<KeptLine> keptLines = view.KeptLines(vessel);
    for (const std::string& line : world.SaveVessel(vessel)) {
        const std::vector<std::string> words = Words(line);  // the key, then its values
        if (words.empty() || IsHostKey(words[0]) || IsKeptLine(keptLines, line)) continue;
        std::string key = words[0];
        // Two lines FUEL 5 and FUEL 6 fill the columns FUEL and FUEL#2.
        if (++seen[key] > 1) key += "#" + std::to_string(seen[key]);
        // A key without values adds no column. "TEMP 20" fills TEMP, while "TEMP 20 21" fills
        // TEMP.1 and TEMP.2.
        const std::size_t values = words.size() - 1;
        for (std::size_t i = 0; i < values; ++i) {
            const std::size_t col = ColumnOf(values == 1 ? key : key + "." + std::to_string(i + 1));
            if (col == SIZE_MAX) {
                ++dropped_;
                continue;
            }
            row += '\t' + std::to_string(col) + '=' + Plain(words[i + 1]);
        }
    }
    row += '\n';
    // The result is not checked here; the stream remembers an error, and Finish asks for it with
    // ferror.
    std::fputs(row.c_str(), work_.get());
}

// Works once: it closes the recording, so a later Sample does nothing and a second call fails. The
// header can be written first because columns_ is complete by now.
bool TelemetryRecorder::Finish(const std::string& csvPath, std::string& error, const std::function<bool()>& stop)
{
    if (!work_) {
        error = "the telemetry was not recorded";
        return false;
    }
    // ferror must be asked before fclose ends the stream. fclose counts as well, since it writes
    // out what is still buffered and may fail only then.
    const bool workBad = std::ferror(work_.get()) != 0;
    if (std::fclose(work_.release()) != 0 || workBad) {
        error = "cannot write " + workPath_ + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    std::ifstream in(workPath_, std::ios::binary);
    std::unique_ptr<std::FILE, CloseFile> out(std::fopen(csvPath.c_str(), "wb"));
    if (!in || !out) {
        error = "cannot write " + csvPath + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    constexpr std::size_t kHost = sizeof kHostColumns / sizeof kHostColumns[0];
    std::string line;
    for (std::size_t i = 0; i < kHost; ++i) line += (i ? "," : "") + std::string(kHostColumns[i]);
    for (const std::string& c : columns_) line += "," + CsvField(c);
    std::fprintf(out.get(), "%s\n", line.c_str());
    // One slot for each module column, emptied before each row, so a value of the previous vessel
    // cannot carry over.
    std::vector<std::string> moduleValues(columns_.size());
    std::string work;
    for (std::size_t rows = 1; std::getline(in, work); ++rows) {
        // The check comes before the row is converted, first at row 4096. Stopping leaves the
        // working file and the unfinished CSV on disk.
        if (rows % 4096 == 0 && stop && stop()) {
            error = "stopped";
            return false;
        }
        std::fill(moduleValues.begin(), moduleValues.end(), std::string());
        line.clear();
        std::size_t field = 0, start = 0;
        // The comparison includes the end of the row, so an empty last field after a final tab is
        // still read.
        while (start <= work.size()) {
            std::size_t end = work.find('\t', start);
            if (end == std::string::npos) end = work.size();
            const std::string value = work.substr(start, end - start);
            if (field < kHost) {
                line += (field ? "," : "") + CsvField(value);
            } else {
                // The first equals sign ends the column number, so the value may hold others:
                // "3=a=b" puts a=b in column 3.
                const std::size_t eq = value.find('=');
                const std::size_t col = std::strtoul(value.c_str(), nullptr, 10);
                if (eq != std::string::npos && col < moduleValues.size()) moduleValues[col] = value.substr(eq + 1);
            }
            ++field;
            start = end + 1;
        }
        for (const std::string& v : moduleValues) line += "," + CsvField(v);
        std::fprintf(out.get(), "%s\n", line.c_str());
    }
    // The file is closed before it is removed, as Windows does not remove a file this process
    // holds open this way.
    in.close();
    const bool outBad = std::ferror(out.get()) != 0;
    if (std::fclose(out.release()) != 0 || outBad) {
        error = "cannot write " + csvPath + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    std::remove(workPath_.c_str());
    return true;
}

}  // namespace vhost
