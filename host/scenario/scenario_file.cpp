// scenario_file.cpp - reading, loading and writing scenario files.
#include "scenario_file.h"
#include "input/input_file.h"
#include "input/text.h"
#include "physics/constants.h"
#include "physics/ephemeris.h"
#include "world/world.h"

#include <algorithm>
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

// The host's own blocks, by the name after BEGIN_ and END_.
const char* const kHostBlocks[] = {"DESC", "ENVIRONMENT", "FOCUS", "SHIPS"};
// The blocks the simulator writes beside the ships, kept without a warning.
const char* const kSimulatorBlocks[] = {"CAMERA", "HUD", "MFD", "PANEL", "VC"};
// The environment items the simulator writes besides System and Date.
const char* const kSimulatorItems[] = {"Context", "Script", "Help"};

template <std::size_t N>
bool OneOf(std::string_view word, const char* const (&words)[N])
{
    for (const char* w : words)
        if (EqualNoCase(word, w)) return true;
    return false;
}

bool StartsWithBegin(std::string_view line) { return line.size() >= 6 && EqualNoCase(line.substr(0, 6), "BEGIN_"); }

// A line that opens or closes one of the host's blocks.
bool IsHostBlockLine(std::string_view line)
{
    std::string_view name;
    if (line.size() > 6 && EqualNoCase(line.substr(0, 6), "BEGIN_")) {
        name = line.substr(6);
    } else if (line.size() > 4 && EqualNoCase(line.substr(0, 4), "END_")) {
        name = line.substr(4);
    } else {
        return false;
    }
    return OneOf(name, kHostBlocks);
}

class Parser {
public:
    Parser(const std::string& text, const std::string& file) : lines_(SplitLines(text)) { out_.file = file; }

    Scenario Run()
    {
        using Kind = ScenarioBlock::Kind;
        while (Next()) {
            if (line_.empty()) continue;
            const int begin = number_;
            if (Is(line_, "BEGIN_DESC")) {
                Description(begin);
                Host(Kind::Description, begin);
            } else if (Is(line_, "BEGIN_ENVIRONMENT")) {
                Environment(begin);
                Host(Kind::Environment, begin);
            } else if (Is(line_, "BEGIN_FOCUS")) {
                Focus(begin);
                Host(Kind::Focus, begin);
            } else if (Is(line_, "BEGIN_SHIPS")) {
                Ships(begin);
                Host(Kind::Ships, begin);
            } else if (StartsWithBegin(line_)) {
                Kept(begin);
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

    void Warn(int line, const std::string& what) { out_.warnings.push_back(InputWarning{out_.file, line, what}); }

    void Host(ScenarioBlock::Kind kind, int begin)
    {
        ScenarioBlock block;
        block.kind = kind;
        block.line = begin;
        out_.blocks.push_back(std::move(block));
    }

    // A line kept as written (raw_) must hold no control character.
    void CheckKeepable() const
    {
        const std::size_t at = FindControl(raw_);
        if (at != std::string_view::npos)
            Fail(number_, "a control character (" + Excerpt(std::string(1, raw_[at])) +
                              ") in a line the host keeps as written: " + Quoted(raw_));
    }

    // "BEGIN_ENVIRONMENT has no END_ENVIRONMENT before BEGIN_SHIPS on line 9"
    [[noreturn]] void Unclosed(int begin, const std::string& opening, const std::string& end) const
    {
        Fail(begin, opening + " has no " + end + " before " + Excerpt(std::string(line_)) + " on line " +
                        std::to_string(number_));
    }

    // A block the host keeps as written, from its BEGIN_<NAME> line to its
    // END_<NAME> line.
    void Kept(int begin)
    {
        std::string_view word, rest;
        SplitWord(line_, word, rest);
        const std::string_view name = word.substr(6);
        if (name.empty()) Fail(number_, "a block needs a name (BEGIN_<NAME>): " + Quoted(line_));
        if (OneOf(name, kHostBlocks))
            Fail(number_, "nothing may follow BEGIN_" + Excerpt(std::string(name)) + ": " + Quoted(line_));
        CheckKeepable();
        ScenarioBlock block;
        block.kind = ScenarioBlock::Kind::Kept;
        block.line = begin;
        block.name = std::string(name);
        block.lines.emplace_back(raw_);
        const std::string opening = "BEGIN_" + Excerpt(block.name);
        const std::string end = "END_" + block.name;
        while (Next()) {
            if (IsHostBlockLine(line_)) Unclosed(begin, opening, "END_" + Excerpt(block.name));
            CheckKeepable();
            block.lines.emplace_back(raw_);
            if (Is(line_, end.c_str())) {
                if (!OneOf(name, kSimulatorBlocks)) Warn(begin, "unknown block " + opening + ", kept as written");
                out_.blocks.push_back(std::move(block));
                return;
            }
        }
        Fail(begin, opening + " has no END_" + Excerpt(block.name));
    }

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
        using Kind = EnvironmentItem::Kind;
        while (Next()) {
            if (line_.empty()) continue;
            if (Is(line_, "END_ENVIRONMENT")) return;
            if (IsHostBlockLine(line_) || StartsWithBegin(line_))
                Unclosed(begin, "BEGIN_ENVIRONMENT", "END_ENVIRONMENT");
            std::string_view item, rest;
            SplitWord(line_, item, rest);
            if (Is(item, "System")) {
                if (!Is(rest, "Sol")) Fail(number_, "unknown system " + Quoted(rest) + " (the host knows Sol)");
                out_.environment.push_back(EnvironmentItem{Kind::System, number_, std::string()});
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
                out_.environment.push_back(EnvironmentItem{Kind::Date, number_, std::string()});
            } else if (Is(item, "Gravity")) {
                if (Is(rest, "Oblate")) {
                    out_.oblateness = true;
                } else if (Is(rest, "PointMasses")) {
                    out_.oblateness = false;
                } else {
                    Fail(number_, "unknown gravity " + Quoted(rest) + " (the host knows Oblate and PointMasses)");
                }
                out_.hasGravity = true;
                out_.environment.push_back(EnvironmentItem{Kind::Gravity, number_, std::string()});
            } else {
                CheckKeepable();
                out_.environment.push_back(EnvironmentItem{Kind::Kept, number_, std::string(raw_)});
                if (!OneOf(item, kSimulatorItems))
                    Warn(number_, "unknown environment item " + Quoted(line_) + ", kept as written");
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
            if (IsHostBlockLine(line_)) Unclosed(v.line, "vessel " + Quoted(v.name), "END");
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
constexpr double kMaxSpin_rad_s = 3.6e6 / phys::kDegPerRad;

// (Without overflow or underflow on the way: 1e-300 is 1e-300 long.)
double Length(const Vec3& v) { return std::hypot(v.x, v.y, v.z); }

std::string Number(double x)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// How far below a surface, in words: "371 km", "250 m", "0.3 m".
std::string DepthText(double depth_m)
{
    char text[64];
    if (depth_m >= 1000) {
        std::snprintf(text, sizeof text, "%.0f km", depth_m / 1000);
    } else if (depth_m >= 1) {
        std::snprintf(text, sizeof text, "%.0f m", depth_m);
    } else {
        std::snprintf(text, sizeof text, "%.2g m", depth_m);
    }
    return text;
}

// An orbiting vessel needs a place off its body's centre (at the centre the
// body's gravity has no direction, and the first step would make the state
// not a number), above its surface (below it, the first step would land it
// at whatever speed it has), and a state within the bounds above: each
// fault is an error at the line that gave the value (the vessel's line
// without one).
void CheckFreeState(const WorldView& view, bool solarSystem, const Scenario& scenario, const ScenarioVessel& sv,
                    OBJHANDLE vessel)
{
    if (!solarSystem || view.Parent(vessel)) return;
    const VesselFlight flight = view.Flight(vessel);
    if (flight.landed) return;
    const std::string body = flight.body.empty() ? std::string("its body's") : flight.body + "'s";
    const std::string named = "vessel " + Quoted(sv.name);
    auto lineOf = [&sv](const char* key) {
        const int line = LineWithKey(sv, key);
        return line ? line : sv.line;
    };
    const int rposLine = LineWithKey(sv, "RPOS");
    const bool atCentre = flight.statePos_m.x == 0 && flight.statePos_m.y == 0 && flight.statePos_m.z == 0;
    const std::string orbiting = named + " is orbiting" + (flight.body.empty() ? "" : " " + flight.body);
    if (rposLine == 0)
        throw InputError(
            scenario.file, sv.line,
            orbiting + " but has no RPOS line: give its place as \"RPOS x y z\", metres from " + body + " centre");
    if (atCentre) throw InputError(scenario.file, rposLine, orbiting + " at the body's centre (RPOS 0 0 0)");
    const double distance_m = Length(flight.statePos_m);
    if (!(distance_m >= kMinCentreDistance_m))
        throw InputError(scenario.file, rposLine,
                         named + " is " + Number(distance_m) + " m from " + body +
                             " centre: a free vessel must be at least 1 m from it, where a step can follow the pull");
    if (!(distance_m <= kMaxCentreDistance_m))
        throw InputError(scenario.file, rposLine,
                         named + " is " + Number(distance_m) + " m from " + body +
                             " centre: more than 1e+18 m (about 100 light years), beyond what the host can fly");
    const BodyState b = view.Body(flight.body);
    if (b.present && distance_m < b.radius_m)
        throw InputError(scenario.file, rposLine,
                         named + " is " + DepthText(b.radius_m - distance_m) + " below " + flight.body +
                             "'s surface: an orbiting vessel's RPOS is metres from the centre, beyond the radius (" +
                             FormatNumber(b.radius_m) + " m)");
    const double speed_m_s = Length(flight.stateVel_m_s);
    if (!(speed_m_s <= kSpeedOfLight_m_s))
        throw InputError(scenario.file, lineOf("RVEL"),
                         named + " moves at " + Number(speed_m_s) +
                             " m/s: faster than light (299792458 m/s), beyond what the host can fly");
    const double spin_rad_s = Length(flight.angvel_rad_s);
    if (!(spin_rad_s <= kMaxSpin_rad_s))
        throw InputError(scenario.file, lineOf("VROT"),
                         named + " spins at " + Number(spin_rad_s * phys::kDegPerRad) +
                             " deg/s: more than 3.6e+06 deg/s (10,000 turns a second), beyond what the host can fly");
}

// The indent of a vessel's lines in a written scenario.
constexpr const char* kVesselIndent = "  ";
constexpr std::size_t kVesselIndentLength = 2;

// The vessel's kept lines: each short enough to be written back, none the
// "name:class" line of another vessel (its END is missing: the lines after
// it would go to this vessel), the unknown ones warned about.
void CheckKeptLines(World& world, const Scenario& scenario, const ScenarioVessel& sv, OBJHANDLE vessel,
                    std::vector<InputWarning>* warnings)
{
    std::size_t from = 0;
    for (const KeptLine& kept : world.View().KeptLines(vessel)) {
        const int line = LineOf(sv, kept.text, from);
        if (kept.text.size() + kVesselIndentLength > kMaxInputLineLength)
            throw InputError(scenario.file, line,
                             "vessel " + Quoted(sv.name) + ": the line " + Quoted(kept.text) + " is " +
                                 std::to_string(kept.text.size()) +
                                 " characters long, too long to be written back (at most " +
                                 std::to_string(kMaxInputLineLength - kVesselIndentLength) + ")");
        if (!kept.unknown) continue;
        const std::size_t colon = kept.text.find(':');
        if (colon != std::string::npos && colon > 0) {
            const std::string className = Trim(kept.text.substr(colon + 1));
            if (!className.empty() && world.KnowsClass(className))
                throw InputError(
                    scenario.file, line,
                    "vessel " + Quoted(sv.name) + " has no END before the vessel line " + Quoted(kept.text));
        }
        if (warnings)
            warnings->push_back(InputWarning{scenario.file, line,
                                             "vessel " + Quoted(sv.name) + " (class " + Excerpt(sv.className) +
                                                 "): unknown line " + Quoted(kept.text) + ", kept as written"});
    }
}

}  // namespace

OBJHANDLE LoadScenario(World& world, const Scenario& scenario, std::vector<InputWarning>* warnings)
{
    if (warnings) *warnings = scenario.warnings;
    if (scenario.hasDate && world.SolarSystemEnabled() && !phys::Ephemeris::Covers(scenario.mjd))
        throw InputError(scenario.file, scenario.dateLine,
                         "the date MJD " + FormatNumber(scenario.mjd) + " is not one the host's ephemerides cover (" +
                             CoveredDates() + ")");
    if (scenario.hasDate) world.SetMJD(scenario.mjd);
    if (scenario.hasGravity) world.SetOblateness(scenario.oblateness);
    for (const ScenarioVessel& sv : scenario.vessels) {
        OBJHANDLE h = world.LoadVessel(sv.name, sv.className, sv.lines);
        if (!h) throw InputError(scenario.file, sv.line, "vessel " + Quoted(sv.name) + ": " + world.LastError());
        const std::vector<UntakenLine> untaken = world.View().UntakenLines(h);
        std::size_t from = 0;
        if (!untaken.empty()) {
            const UntakenLine& first = untaken.front();
            throw InputError(scenario.file, LineOf(sv, first.text, from),
                             "vessel " + Quoted(sv.name) + " (class " + Excerpt(sv.className) + ") cannot take " +
                                 Quoted(first.text) + (first.why.empty() ? std::string() : ": " + first.why));
        }
        CheckKeptLines(world, scenario, sv, h, warnings);
        CheckFreeState(world.View(), world.SolarSystemEnabled(), scenario, sv, h);
    }
    if (warnings)
        std::stable_sort(warnings->begin(), warnings->end(),
                         [](const InputWarning& a, const InputWarning& b) { return a.line < b.line; });
    if (!scenario.focus.empty()) {
        if (const OBJHANDLE v = world.View().VesselNamed(scenario.focus)) return v;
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

namespace {

// Room for a usual saved vessel block, so that the text is not copied as
// it grows.
constexpr std::size_t kUsualBlockBytes = 256;

void AppendLine(std::string& out, std::string_view line)
{
    out += line;
    out += '\n';
}

void AppendDescription(std::string& out, const std::vector<std::string>& description)
{
    out += "BEGIN_DESC\n";
    for (const std::string& line : description) AppendLine(out, line);
    out += "END_DESC\n";
}

// System, Date and Gravity in their places among the kept items; System
// and Date first where the file did not have them (System before Date),
// Gravity after them where the file did not have it and the World flies
// point masses.  A second item of the host's is left out: the date and the
// gravity are the World's.
void AppendEnvironment(std::string& out, const World& world, const std::vector<EnvironmentItem>& items)
{
    using Kind = EnvironmentItem::Kind;
    const std::string system = "  System Sol";
    const std::string date = "  Date MJD " + FormatNumber(world.MJD());
    const std::string gravity = world.Oblateness() ? "  Gravity Oblate" : "  Gravity PointMasses";
    bool hasSystem = false, hasDate = false, hasGravity = false;
    for (const EnvironmentItem& item : items) {
        hasSystem = hasSystem || item.kind == Kind::System;
        hasDate = hasDate || item.kind == Kind::Date;
        hasGravity = hasGravity || item.kind == Kind::Gravity;
    }
    out += "BEGIN_ENVIRONMENT\n";
    if (!hasSystem) AppendLine(out, system);
    if (!hasDate) AppendLine(out, date);
    if (!hasGravity && !world.Oblateness()) AppendLine(out, gravity);
    bool systemWritten = false, dateWritten = false, gravityWritten = false;
    for (const EnvironmentItem& item : items) {
        if (item.kind == Kind::Kept) {
            AppendLine(out, item.text);
        } else if (item.kind == Kind::System && !systemWritten) {
            AppendLine(out, system);
            systemWritten = true;
        } else if (item.kind == Kind::Date && !dateWritten) {
            AppendLine(out, date);
            dateWritten = true;
        } else if (item.kind == Kind::Gravity && !gravityWritten) {
            AppendLine(out, gravity);
            gravityWritten = true;
        }
    }
    out += "END_ENVIRONMENT\n";
}

void AppendShips(std::string& out, World& world)
{
    const WorldView view = world.View();
    out += "BEGIN_SHIPS\n";
    // Parents first: a child's ATTACHED line names a vessel loaded before it.
    const std::vector<OBJHANDLE> vessels = world.Vessels();
    std::unordered_set<OBJHANDLE> written;
    written.reserve(vessels.size());
    std::vector<OBJHANDLE> order;
    order.reserve(vessels.size());
    auto parentOf = [&world, &view](OBJHANDLE h) -> OBJHANDLE {
        const OBJHANDLE parent = view.Parent(h);
        return parent && world.IsLiveVessel(parent) ? parent : nullptr;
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
        out += view.Name(h);
        out += ':';
        out += view.ClassName(h);
        out += '\n';
        for (const std::string& line : world.SaveVessel(h)) {
            out += kVesselIndent;
            out += line;
            out += '\n';
        }
        out += "END\n";
    }
    out += "END_SHIPS\n";
}

// A kept block as it was read, but for a camera target that named a vessel
// of the loaded scenario that is gone: it names the focus vessel (when
// there is one, and the line stays within the length limit).
void AppendKept(std::string& out, World& world, const Scenario& loaded, const ScenarioBlock& block,
                const std::string* focus)
{
    const bool camera = EqualNoCase(block.name, "CAMERA");
    for (const std::string& line : block.lines) {
        std::string_view word, rest;
        SplitWord(TrimView(line), word, rest);
        if (camera && focus && EqualNoCase(word, "TARGET") && !world.View().VesselNamed(rest)) {
            const bool loadedVessel =
                std::any_of(loaded.vessels.begin(), loaded.vessels.end(),
                            [rest](const ScenarioVessel& v) { return EqualNoCase(v.name, rest); });
            std::size_t indent = 0;
            while (indent < line.size() && IsBlank(line[indent])) ++indent;
            const std::string target = line.substr(0, indent) + std::string(word) + " " + *focus;
            if (loadedVessel && target.size() <= kMaxInputLineLength) {
                AppendLine(out, target);
                continue;
            }
        }
        AppendLine(out, line);
    }
}

}  // namespace

std::string FormatScenario(World& world, const Scenario& loaded, OBJHANDLE focus)
{
    using Kind = ScenarioBlock::Kind;
    const std::string* focusVessel = focus && world.IsLiveVessel(focus) ? &world.View().Name(focus) : nullptr;
    // The host's blocks in their order, which of them are to be written and
    // which the loaded file had.
    constexpr Kind kHostOrder[] = {Kind::Description, Kind::Environment, Kind::Focus, Kind::Ships};
    constexpr std::size_t kHostBlockCount = sizeof kHostOrder / sizeof kHostOrder[0];
    auto index = [](Kind k) { return static_cast<std::size_t>(k); };  // the host's kinds come first, in this order
    bool present[kHostBlockCount] = {}, written[kHostBlockCount] = {};
    for (const ScenarioBlock& b : loaded.blocks)
        if (b.kind != Kind::Kept) present[index(b.kind)] = true;

    std::string out;
    auto separate = [&out] {
        if (!out.empty()) out += '\n';
    };
    auto host = [&](Kind k) {
        if (written[index(k)]) return;
        written[index(k)] = true;
        if (k == Kind::Focus && !focusVessel) return;
        separate();
        switch (k) {
        case Kind::Description:
            AppendDescription(out, loaded.description);
            break;
        case Kind::Environment:
            AppendEnvironment(out, world, loaded.environment);
            break;
        case Kind::Focus:
            out += "BEGIN_FOCUS\n  Ship " + *focusVessel + "\nEND_FOCUS\n";
            break;
        case Kind::Ships:
            AppendShips(out, world);
            break;
        case Kind::Kept:
            break;
        }
    };
    for (const ScenarioBlock& b : loaded.blocks) {
        if (b.kind == Kind::Kept) {
            separate();
            AppendKept(out, world, loaded, b, focusVessel);
            continue;
        }
        // The host's blocks the file did not have, that come before this one.
        for (Kind k : kHostOrder) {
            if (k == b.kind) break;
            if (!present[index(k)]) host(k);
        }
        host(b.kind);
    }
    for (Kind k : kHostOrder) host(k);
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
