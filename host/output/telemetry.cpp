// telemetry.cpp - the run's telemetry (telemetry.h).
#include "telemetry.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "input/text.h"

namespace vhost {

namespace {

// The host's own columns, before the module's.
const char* const kHostColumns[] = {"time_s",        "vessel", "class",      "ref",        "landed",  "x_m",
                                    "y_m",           "z_m",    "altitude_m", "speed_m_s",  "mass_kg", "empty_mass_kg",
                                    "propellant_kg", "sunlit", "message_id", "message_prm"};

// The host's own scenario lines (scenario_lines.h): their values are in the
// host's columns already.
bool IsHostKey(const std::string& key)
{
    static const char* const kKeys[] = {"STATUS", "RPOS",    "RVEL",     "AROT",    "VROT",
                                        "POS",    "HEADING", "PRPLEVEL", "THLEVEL", "ATTACHED"};
    for (const char* k : kKeys)
        if (EqualNoCase(key, k)) return true;
    return false;
}

// Times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;

std::string Number(double x)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    return buf;
}

// A working-file field: no tab or line break in it.
std::string Plain(std::string s)
{
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

bool Sunlit(const ObjectTable& objects, const Vec3& pos_global_m)
{
    const Body* sun = objects.BodyNamed("Sun");
    if (!sun) return true;
    const Vec3 toSun = sun->pos_global_m - pos_global_m;
    const double sunDist_m = Norm(toSun);
    if (sunDist_m <= 0) return true;
    const Vec3 u = toSun / sunDist_m;
    for (const char* name : {"Earth", "Moon"}) {
        const Body* b = objects.BodyNamed(name);
        if (!b) continue;
        const Vec3 c = b->pos_global_m - pos_global_m;
        const double along_m = Dot(c, u);
        if (along_m <= 0 || along_m >= sunDist_m) continue;  // not between the point and the Sun
        if (Norm(c - u * along_m) < b->radius_m) return false;
    }
    return true;
}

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

std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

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

void TelemetryRecorder::NoteMessage(const char* receiver, int msgid, int prm)
{
    LastMessage& m = messages_[receiver];
    m.msgid = msgid;
    m.prm = prm;
}

void TelemetryRecorder::Sample(World& world)
{
    const double t_s = world.SimTime();
    if (!work_ || t_s + kTimeSlack_s < start_s_ + static_cast<double>(taken_) * period_s_) return;
    for (OBJHANDLE v : world.Vessels()) WriteRow(world, v);
    // A period shorter than the step: one sample per step, the count kept
    // in step with the clock.
    taken_ = static_cast<long long>(std::floor((t_s + kTimeSlack_s - start_s_) / period_s_)) + 1;
}

std::size_t TelemetryRecorder::ColumnOf(const std::string& name)
{
    const auto found = columnIndex_.find(name);
    if (found != columnIndex_.end()) return found->second;
    if (columns_.size() >= kMaxColumns) return SIZE_MAX;
    columns_.push_back(name);
    columnIndex_.emplace(name, columns_.size() - 1);
    return columns_.size() - 1;
}

void TelemetryRecorder::WriteRow(World& world, OBJHANDLE vessel)
{
    VesselRecord& v = world.Record(vessel);
    const Body* ref = world.Objects().ReferenceBody(v);
    double propellant_kg = 0;
    for (const PropellantRecord& p : v.propellants) propellant_kg += p.mass_kg;
    const LastMessage none;
    const auto msg = messages_.find(v.name);
    const LastMessage& m = msg == messages_.end() ? none : msg->second;
    const Vec3 rel_m = world.GlobalPosition(vessel) - (ref ? ref->pos_global_m : Vec3{0, 0, 0});
    const Vec3 relVel_m_s = world.GlobalVelocity(vessel) - (ref ? ref->vel_global_m_s : Vec3{0, 0, 0});

    std::string row = Number(world.SimTime()) + '\t' + Plain(v.name) + '\t' + Plain(v.className) + '\t' +
                      Plain(ref ? ref->name : "") + '\t' + (v.status == 1 ? "1" : "0");
    for (double x : {rel_m.x, rel_m.y, rel_m.z, world.Altitude(vessel), Norm(relVel_m_s),
                     v.emptyMass_kg + propellant_kg, v.emptyMass_kg, propellant_kg})
        row += '\t' + Number(x);
    row += std::string("\t") + (Sunlit(world.Objects(), world.GlobalPosition(vessel)) ? "1" : "0");
    row += '\t' + std::to_string(m.msgid) + '\t' + std::to_string(m.prm);

    std::map<std::string, int> seen;  // keys of this save, for repeats
    for (const std::string& line : world.SaveVessel(vessel)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || IsHostKey(key)) continue;
        if (++seen[key] > 1) key += "#" + std::to_string(seen[key]);
        std::vector<std::string> values;
        for (std::string w; words >> w;) values.push_back(w);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t col = ColumnOf(values.size() == 1 ? key : key + "." + std::to_string(i + 1));
            if (col == SIZE_MAX) {
                ++dropped_;
                continue;
            }
            row += '\t' + std::to_string(col) + '=' + Plain(values[i]);
        }
    }
    row += '\n';
    std::fputs(row.c_str(), work_.get());
}

bool TelemetryRecorder::Finish(const std::string& csvPath, std::string& error, const std::function<bool()>& stop)
{
    if (!work_) {
        error = "the telemetry was not recorded";
        return false;
    }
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
    std::vector<std::string> moduleValues(columns_.size());
    std::string work;
    for (std::size_t rows = 1; std::getline(in, work); ++rows) {
        if (rows % 4096 == 0 && stop && stop()) {
            error = "stopped";
            return false;
        }
        std::fill(moduleValues.begin(), moduleValues.end(), std::string());
        line.clear();
        std::size_t field = 0, start = 0;
        while (start <= work.size()) {
            std::size_t end = work.find('\t', start);
            if (end == std::string::npos) end = work.size();
            const std::string value = work.substr(start, end - start);
            if (field < kHost) {
                line += (field ? "," : "") + CsvField(value);
            } else {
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
