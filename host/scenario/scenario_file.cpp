// scenario_file.cpp - reading, loading and writing scenario files.
#include "scenario_file.h"
#include "input/input_file.h"
#include "input/text.h"
#include "physics/ephemeris.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace vhost {

namespace {

bool Is(std::string_view line, const char* keyword) { return EqualNoCase(line, keyword); }

// The first blank-separated word of a line and the trimmed rest.
void SplitWord(std::string_view line, std::string_view& word, std::string_view& rest)
{
    std::size_t cut = 0;
    while (cut < line.size() && !IsBlank(line[cut])) ++cut;
    word = line.substr(0, cut);
    rest = TrimView(line.substr(cut));
}

// Input text quoted in a message: a short, printable excerpt of it.
std::string Quoted(std::string_view s) { return "\"" + Excerpt(std::string(s)) + "\""; }

// Splits text into lines without their line breaks ("\n" or "\r\n"); the
// lines are views into text.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class Parser {
public:
    Parser(const std::string& text, const std::string& file) : lines_(SplitLines(text)) { out_.file = file; }

    Scenario Run()
    {
        while (Next()) {
            if (line_.empty()) continue;
            const int begin = number_;
            if (Is(line_, "BEGIN_DESC")) {
                Description(begin);
            } else if (Is(line_, "BEGIN_ENVIRONMENT")) {
                Environment(begin);
            } else if (Is(line_, "BEGIN_FOCUS")) {
                Focus(begin);
            } else if (Is(line_, "BEGIN_SHIPS")) {
                Ships(begin);
            } else if (Lower(std::string(line_)).rfind("begin_", 0) == 0) {
                Fail(number_, "unknown block " + Excerpt(std::string(line_)));
            } else {
                Fail(number_, "unexpected line outside a block: " + Quoted(line_));
            }
        }
        return std::move(out_);
    }

private:
    // Advances to the next line: raw_ as written, line_ trimmed.
    bool Next()
    {
        if (next_ >= lines_.size()) return false;
        raw_ = lines_[next_++];
        line_ = TrimView(raw_);
        number_ = static_cast<int>(next_);
        return true;
    }

    [[noreturn]] void Fail(int line, const std::string& what) const { throw InputError(out_.file, line, what); }

    void Description(int begin)
    {
        while (Next()) {
            if (Is(line_, "END_DESC")) return;
            out_.description.emplace_back(raw_);
        }
        Fail(begin, "BEGIN_DESC has no END_DESC");
    }

    void Environment(int begin)
    {
        while (Next()) {
            if (line_.empty()) continue;
            if (Is(line_, "END_ENVIRONMENT")) return;
            std::string_view item, rest;
            SplitWord(line_, item, rest);
            if (Is(item, "System")) {
                if (!Is(rest, "Sol")) Fail(number_, "unknown system " + Quoted(rest) + " (the host knows Sol)");
            } else if (Is(item, "Date")) {
                std::string_view kind, value;
                SplitWord(rest, kind, value);
                if (!Is(kind, "MJD")) Fail(number_, "the date must be given as \"Date MJD <number>\"");
                double mjd = 0;
                if (!ParseNumber(std::string(value), mjd))
                    Fail(number_, "bad number " + Quoted(value) + " for the date");
                out_.hasDate = true;
                out_.mjd = mjd;
                out_.dateLine = number_;
            } else {
                Fail(number_, "unknown environment item " + Quoted(line_));
            }
        }
        Fail(begin, "BEGIN_ENVIRONMENT has no END_ENVIRONMENT");
    }

    void Focus(int begin)
    {
        while (Next()) {
            if (line_.empty()) continue;
            if (Is(line_, "END_FOCUS")) return;
            std::string_view item, rest;
            SplitWord(line_, item, rest);
            if (!Is(item, "Ship") || rest.empty()) Fail(number_, "the focus must be given as \"Ship <name>\"");
            out_.focus = std::string(rest);
            out_.focusLine = number_;
        }
        Fail(begin, "BEGIN_FOCUS has no END_FOCUS");
    }

    void Ships(int begin)
    {
        while (Next()) {
            if (line_.empty()) continue;
            if (Is(line_, "END_SHIPS")) return;
            Vessel();
        }
        Fail(begin, "BEGIN_SHIPS has no END_SHIPS");
    }

    void Vessel()
    {
        const std::size_t colon = line_.find(':');
        if (colon == std::string::npos)
            Fail(number_, "vessel line without ':' (expected <name>:<class>): " + Quoted(line_));
        ScenarioVessel v;
        v.name = std::string(TrimView(line_.substr(0, colon)));
        v.className = std::string(TrimView(line_.substr(colon + 1)));
        v.line = number_;
        // Room for a usual block, so that reading it grows neither list.
        v.lines.reserve(kUsualBlockLines);
        v.lineNumbers.reserve(kUsualBlockLines);
        if (v.name.empty() || v.className.empty())
            Fail(number_, "vessel line needs a name and a class (<name>:<class>): " + Quoted(line_));
        const auto earlier = lineOfName_.emplace(Lower(v.name), number_);
        if (!earlier.second)
            Fail(number_, "a vessel named " + Quoted(v.name) + " is given already on line " +
                              std::to_string(earlier.first->second));
        while (Next()) {
            if (Is(line_, "END")) {
                out_.vessels.push_back(std::move(v));
                return;
            }
            if (Is(line_, "END_SHIPS")) Fail(number_, "vessel " + Quoted(v.name) + " has no END before END_SHIPS");
            if (line_.empty()) continue;
            v.lines.emplace_back(line_);
            v.lineNumbers.push_back(number_);
        }
        Fail(v.line, "vessel " + Quoted(v.name) + " has no END");
    }

    static constexpr std::size_t kUsualBlockLines = 8;

    std::vector<std::string_view> lines_;  // views into the text
    std::size_t next_ = 0;
    std::string_view raw_, line_;
    int number_ = 0;
    Scenario out_;
    std::unordered_map<std::string, int> lineOfName_;  // each vessel's lower-cased name: its line
};

// The line of the vessel's block that the host was given as text, searched
// from the line after the previous match; the vessel line when none is.
int LineOf(const ScenarioVessel& v, const std::string& text, std::size_t& from)
{
    for (std::size_t i = from; i < v.lines.size(); ++i) {
        if (v.lines[i] == text || TrimView(v.lines[i]) == TrimView(text)) {
            from = i + 1;
            return v.lineNumbers[i];
        }
    }
    return v.line;
}

}  // namespace

Scenario ParseScenario(const std::string& text, const std::string& file) { return Parser(text, file).Run(); }

Scenario ReadScenarioFile(const std::string& path) { return ParseScenario(ReadInputFile(path, "the scenario"), path); }

namespace {

// The last line of the vessel's block whose first word is key (any case),
// the one whose value counts; 0 when there is none.
int LineWithKey(const ScenarioVessel& v, const char* key)
{
    std::string_view word, rest;
    int found = 0;
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        SplitWord(TrimView(v.lines[i]), word, rest);
        if (EqualNoCase(word, key)) found = v.lineNumbers[i];
    }
    return found;
}

bool AttachedToParent(const VesselRecord& v)
{
    for (const AttachmentRecord& a : v.attachments)
        if (a.toparent && a.attached) return true;
    return false;
}

// The bounds of a free vessel's state, beyond which it cannot fly: no
// step could follow it, or a double could not hold what the steps make of
// it.  Each is far beyond any real flight, and within each the physics'
// squares and products stay far inside a double over the whole span the
// ephemerides cover (200 years, 6.3e9 s):
// - at least 1 m from its body's centre: nearer, the pull (up to 1.3e20
//   m/s^2 at 1 m from the Sun) flings the vessel out within a step, and
//   below about 1e-96 m its square and cube are 0 and the pull infinite;
// - at most 1e18 m (about 100 light years) from it: the bodies stay within
//   1e13 m of the Sun, and there positions still resolve to 128 m;
// - a speed of at most the speed of light, 299792458 m/s: in 200 years that
//   reaches 1.9e18 m, no farther;
// - a spin of at most 3.6e6 deg/s (10,000 turns a second): the rotation's
//   step terms, up to (spin x step)^4, stay within a double for any step
//   the ephemerides allow.  (A fast spin of an unbalanced vessel can still
//   grow without bound under a long step; the run then stops and says so.)
constexpr double kMinCentreDistance_m = 1;
constexpr double kMaxCentreDistance_m = 1e18;
constexpr double kSpeedOfLight_m_s = 299792458;
constexpr double kMaxSpin_rad_s = 3.6e6 / 57.295779513082320877;

// (Without overflow or underflow on the way: 1e-300 is 1e-300 long.)
double Length(const Vec3& v) { return std::hypot(v.x, v.y, v.z); }

std::string Number(double x)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// An orbiting vessel needs a place off its body's centre (at the centre the
// body's gravity has no direction, and the first step would make the state
// not a number), and a state within the bounds above: each fault is an
// error at the line that gave the value (the vessel's line without one).
void CheckFreeState(const World& world, const Scenario& scenario, const ScenarioVessel& sv, const VesselRecord& rec)
{
    if (!world.SolarSystemEnabled() || rec.status != 0 || AttachedToParent(rec)) return;
    const Body* ref = world.Objects().ReferenceBody(rec);
    const std::string body = ref ? ref->name + "'s" : std::string("its body's");
    const std::string vessel = "vessel " + Quoted(sv.name);
    auto lineOf = [&sv](const char* key) {
        const int line = LineWithKey(sv, key);
        return line ? line : sv.line;
    };
    const int rposLine = LineWithKey(sv, "RPOS");
    const bool atCentre = rec.rpos_m.x == 0 && rec.rpos_m.y == 0 && rec.rpos_m.z == 0;
    const std::string orbiting = vessel + " is orbiting" + (ref ? " " + ref->name : std::string());
    if (rposLine == 0)
        throw InputError(scenario.file, sv.line,
                         orbiting + " but has no RPOS line: give its place as \"RPOS x y z\", metres from " + body +
                             " centre");
    if (atCentre) throw InputError(scenario.file, rposLine, orbiting + " at the body's centre (RPOS 0 0 0)");
    const double distance_m = Length(rec.rpos_m);
    if (!(distance_m >= kMinCentreDistance_m))
        throw InputError(scenario.file, lineOf("RPOS"),
                         vessel + " is " + Number(distance_m) + " m from " + body +
                             " centre: a free vessel must be at least 1 m from it, where a step can follow the pull");
    if (!(distance_m <= kMaxCentreDistance_m))
        throw InputError(scenario.file, lineOf("RPOS"),
                         vessel + " is " + Number(distance_m) + " m from " + body +
                             " centre: more than 1e+18 m (about 100 light years), beyond what the host can fly");
    const double speed_m_s = Length(rec.rvel_m_s);
    if (!(speed_m_s <= kSpeedOfLight_m_s))
        throw InputError(scenario.file, lineOf("RVEL"),
                         vessel + " moves at " + Number(speed_m_s) +
                             " m/s: faster than light (299792458 m/s), beyond what the host can fly");
    const double spin_rad_s = Length(rec.vrot_local_rad_s);
    if (!(spin_rad_s <= kMaxSpin_rad_s))
        throw InputError(scenario.file, lineOf("VROT"),
                         vessel + " spins at " + Number(spin_rad_s * 57.295779513082320877) +
                             " deg/s: more than 3.6e+06 deg/s (10,000 turns a second), beyond what the host can fly");
}

}  // namespace

OBJHANDLE LoadScenario(World& world, const Scenario& scenario)
{
    if (scenario.hasDate && world.SolarSystemEnabled() && !phys::Ephemeris::Covers(scenario.mjd))
        throw InputError(scenario.file, scenario.dateLine,
                         "the date MJD " + FormatNumber(scenario.mjd) + " is not one the host's ephemerides cover (" +
                             CoveredDates() + ")");
    if (scenario.hasDate) world.SetMJD(scenario.mjd);
    for (const ScenarioVessel& sv : scenario.vessels) {
        OBJHANDLE h = world.LoadVessel(sv.name, sv.className, sv.lines);
        if (!h) throw InputError(scenario.file, sv.line, "vessel " + Quoted(sv.name) + ": " + world.LastError());
        const VesselRecord& rec = world.Record(h);
        std::size_t from = 0;
        if (!rec.unparsed.empty()) {
            const std::string& text = rec.unparsed.front();
            const std::string why = rec.unparsedWhy.empty() ? std::string() : rec.unparsedWhy.front();
            throw InputError(scenario.file, LineOf(sv, text, from),
                             "vessel " + Quoted(sv.name) + " (class " + Excerpt(sv.className) + ") cannot take " +
                                 Quoted(text) + (why.empty() ? std::string() : ": " + why));
        }
        CheckFreeState(world, scenario, sv, rec);
    }
    if (!scenario.focus.empty()) {
        // Live vessels' names differ without regard to case: the one found
        // is the only one.
        if (VesselRecord* v = world.Objects().VesselNamed(scenario.focus)) return World::HandleOf(*v);
        throw InputError(scenario.file, scenario.focusLine,
                         "the focus vessel " + Quoted(scenario.focus) + " is not in the scenario");
    }
    const std::vector<OBJHANDLE> live = world.Vessels();
    return live.empty() ? nullptr : live.front();
}

std::string CoveredDates()
{
    return "MJD " + FormatNumber(phys::Ephemeris::kFirstMjd) + " to " + FormatNumber(phys::Ephemeris::kLastMjd) +
           ", the years 1900 to 2100";
}

// Room for a usual saved vessel block, so that the text is not copied as
// it grows.
constexpr std::size_t kUsualBlockBytes = 256;

std::string FormatScenario(World& world, const std::vector<std::string>& description, OBJHANDLE focus)
{
    std::string out = "BEGIN_DESC\n";
    for (const std::string& line : description) out += line + "\n";
    out += "END_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n";
    out += "  Date MJD " + FormatNumber(world.MJD()) + "\n";
    out += "END_ENVIRONMENT\n\n";
    if (focus && world.IsLiveVessel(focus))
        out += "BEGIN_FOCUS\n  Ship " + world.Record(focus).name + "\nEND_FOCUS\n\n";
    out += "BEGIN_SHIPS\n";

    // Parents first: a child's ATTACHED line names a vessel loaded before it.
    const std::vector<OBJHANDLE> vessels = world.Vessels();
    std::unordered_set<OBJHANDLE> written;
    written.reserve(vessels.size());
    std::vector<OBJHANDLE> order;
    order.reserve(vessels.size());
    auto parentOf = [&world](OBJHANDLE h) -> OBJHANDLE {
        for (const AttachmentRecord& a : world.Record(h).attachments) {
            if (a.toparent && a.attached && world.IsLiveVessel(a.attached)) return a.attached;
        }
        return nullptr;
    };
    std::vector<OBJHANDLE> chain;
    for (OBJHANDLE h : vessels) {
        chain.clear();
        for (OBJHANDLE up = h; up && !written.count(up) && chain.size() <= vessels.size(); up = parentOf(up))
            chain.push_back(up);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (written.insert(*it).second) order.push_back(*it);
        }
    }
    out.reserve(out.size() + order.size() * kUsualBlockBytes);
    for (OBJHANDLE h : order) {
        const VesselRecord& rec = world.Record(h);
        out += rec.name;
        out += ':';
        out += rec.className;
        out += '\n';
        for (const std::string& line : world.SaveVessel(h)) {
            out += "  ";
            out += line;
            out += '\n';
        }
        out += "END\n";
    }
    out += "END_SHIPS\n";
    return out;
}

void WriteFileReplacing(const std::string& path, const std::string& text)
{
    namespace fs = std::filesystem;
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + temp + ": " + std::strerror(errno));
        errno = 0;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw std::runtime_error("cannot write " + temp + ": " + std::strerror(errno ? errno : EIO));
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::runtime_error("cannot replace " + path + ": " + ec.message());
    }
}

}  // namespace vhost
