// scenario_lines.cpp - the host's own scenario lines of a vessel.
#include "scenario_lines.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "input/text.h"
#include "physics/constants.h"
#include "physics/rigid_body.h"

namespace vhost {

namespace {

using phys::kDegPerRad;

// Every number is saved in the shortest form that reads back as the same
// double, so a saved and reloaded vessel is where it was to the last bit.
void AppendTriple(std::string& out, const Vec3& v)
{
    out += ' ';
    FormatNumberTo(out, v.x);
    out += ' ';
    FormatNumberTo(out, v.y);
    out += ' ';
    FormatNumberTo(out, v.z);
}

// Room for a line of numbers, so that writing it allocates once.
constexpr std::size_t kLineRoom = 96;

std::string TripleLine(const char* key, const Vec3& v)
{
    std::string line;
    line.reserve(kLineRoom);
    line += key;
    AppendTriple(line, v);
    return line;
}

void AppendIndex(std::string& out, std::size_t i)
{
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

bool SameRotation(const Mat3& a, const Mat3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

// A line's text, read from p up to its end.
struct Cursor {
    const char* p;
    const char* end;
    explicit Cursor(std::string_view s) : p(s.data()), end(s.data() + s.size()) {}
    bool AtEnd() const { return p == end; }
    void SkipBlanks()
    {
        while (p != end && IsBlank(*p)) ++p;
    }
};

// A number written as the host writes it ("-12.345", at most 15 digits,
// at most 22 after the point, no exponent), read exactly at p: its digits
// without the point make an integer below 2^53 and its scale a power of ten
// up to 1e22, both exact doubles, so that their one (correctly rounded)
// quotient is the correctly rounded value of the text, the value from_chars
// gives.  False, with nothing read, for any other text.
bool ReadShortDecimal(const char*& p, const char* end, double& out)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxDigits = 15;  // 10^15 < 2^53
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (negative) ++q;
    std::uint64_t digits = 0;
    int count = 0, scale = 0;
    bool point = false;
    const char* const first = q;
    for (; q != end; ++q) {
        if (*q >= '0' && *q <= '9') {
            if (++count > kMaxDigits) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
            if (point) ++scale;
        } else if (*q == '.' && !point && q != first) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0 || (point && q[-1] == '.') || scale >= static_cast<int>(std::size(kPowersOfTen))) return false;
    if (q != end && (*q == 'e' || *q == 'E' || *q == 'x' || *q == 'X' || *q == '.')) return false;
    const double x = static_cast<double>(digits) / kPowersOfTen[scale];
    out = negative ? -x : x;
    p = q;
    return true;
}

// Reads a finite number at the cursor; advances past it.
bool ReadNumber(Cursor& c, double& out)
{
    // A short decimal number is read directly, a longer plain one by
    // from_chars (both the same correctly rounded value, far quicker);
    // whatever else strtod takes (leading blanks or '+', hexadecimal,
    // results out of range) goes to strtod.
    c.SkipBlanks();
    if (ReadShortDecimal(c.p, c.end, out)) return true;
    double x = 0;
    const std::from_chars_result r = std::from_chars(c.p, c.end, x);
    if (r.ec == std::errc() && r.ptr != c.p && (r.ptr == c.end || (*r.ptr != 'x' && *r.ptr != 'X'))) {
        if (!std::isfinite(x)) return false;
        out = x;
        c.p = r.ptr;
        return true;
    }
    const std::string text(c.p, c.end);  // strtod reads a terminated text
    char* stop = nullptr;
    x = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str() || !std::isfinite(x)) return false;
    out = x;
    c.p += stop - text.c_str();
    return true;
}

bool ReadIndex(Cursor& c, long& out)
{
    if (c.AtEnd() || !std::isdigit(static_cast<unsigned char>(*c.p))) return false;
    long n = 0;
    const std::from_chars_result r = std::from_chars(c.p, c.end, n);
    if (r.ec != std::errc() || n < 0 || n > 1000000) return false;
    out = n;
    c.p = r.ptr;
    return true;
}

bool OnlyBlanks(Cursor c)
{
    c.SkipBlanks();
    return c.AtEnd();
}

// Exactly three numbers and nothing else.
bool ReadTriple(std::string_view text, Vec3& v)
{
    Cursor c(text);
    double x, y, z;
    if (!ReadNumber(c, x) || !ReadNumber(c, y) || !ReadNumber(c, z) || !OnlyBlanks(c)) return false;
    v = Vec3{x, y, z};
    return true;
}

// "i:level i:level ..." (at least one pair).
bool ReadLevels(std::string_view text, std::vector<std::pair<long, double>>& out)
{
    Cursor c(text);
    while (true) {
        c.SkipBlanks();
        if (c.AtEnd()) break;
        long idx;
        double level;
        if (!ReadIndex(c, idx) || c.AtEnd() || *c.p != ':') return false;
        ++c.p;
        if (!ReadNumber(c, level)) return false;
        if (!c.AtEnd() && !IsBlank(*c.p)) return false;
        out.emplace_back(idx, level);
    }
    return !out.empty();
}

// The first blank-separated word of a line and the trimmed rest.
void SplitWord(std::string_view line, std::string_view& word, std::string_view& rest)
{
    std::size_t cut = 0;
    while (cut < line.size() && !IsBlank(line[cut])) ++cut;
    word = line.substr(0, cut);
    rest = TrimView(line.substr(cut));
}

// An attached vessel stands at its parent's point whatever its own lines
// say, in any order (an ATTACHED line before RPOS, say): it is not landed
// and takes its place again.
void KeepAttached(VesselRecord& v, FlightModel& flight)
{
    if (!FlightModel::HasParent(v)) return;
    v.SetStatus(FlightStatus::Free);
    flight.PlaceFromParent(v);  // (the parent was placed when it loaded)
}

// The simulator's own vessel lines that the host keeps without modelling
// them: radio, transponder, docking, autopilot and altitude settings.
bool IsSimulatorLine(std::string_view key)
{
    static const char* const kKeys[] = {"NAVFREQ", "XPDR", "DOCKINFO", "IDS", "AFCMODE", "NAVMODE", "RCSMODE", "ALT"};
    for (const char* k : kKeys)
        if (EqualNoCase(key, k)) return true;
    return false;
}

// Keeps a line the host does not model, to be written back as it is.  A
// line with a control character is refused: written back, a carriage return
// in it could read as a line break to whoever reads the saved file next.
std::string KeepLine(VesselRecord& v, std::string_view key, std::string_view raw)
{
    const std::string_view line = TrimView(raw);
    const std::size_t control = FindControl(line);
    if (control != std::string_view::npos)
        return "a control character (" + Excerpt(std::string(1, line[control])) +
               ") in a line the host would keep as written";
    v.keptLines.push_back(VesselRecord::KeptLine{std::string(line), !IsSimulatorLine(key)});
    return "";
}

}  // namespace

std::vector<std::string> HostScenarioLines(const VesselRecord& v, const ObjectTable& objects)
{
    std::vector<std::string> lines;
    lines.reserve(8);
    const Body* ref = v.ReferenceBody();
    std::string status = "STATUS ";
    status += v.Landed() ? "Landed" : "Orbiting";
    if (ref) {
        status += ' ';
        status += ref->name;
    }
    lines.push_back(std::move(status));
    if (v.Landed() && ref) {
        const bool posAsGiven = v.posGiven && v.SurfLng() == v.posGivenLng_rad && v.SurfLat() == v.posGivenLat_rad;
        const bool headingAsGiven = v.headingGiven && v.SurfHeading() == v.headingGiven_rad;
        std::string pos;
        pos.reserve(kLineRoom);
        pos += "POS ";
        FormatNumberTo(pos, posAsGiven ? v.posGivenLng_deg : v.SurfLng() * kDegPerRad);
        pos += ' ';
        FormatNumberTo(pos, posAsGiven ? v.posGivenLat_deg : v.SurfLat() * kDegPerRad);
        lines.push_back(std::move(pos));
        std::string heading = "HEADING ";
        FormatNumberTo(heading, headingAsGiven ? v.headingGiven_deg : v.SurfHeading() * kDegPerRad);
        lines.push_back(std::move(heading));
    } else {
        // (A landed vessel without a body has no place of its own: its
        // record's motion is its motion.)
        lines.push_back(TripleLine("RPOS", v.RelPos()));
        lines.push_back(TripleLine("RVEL", v.RelVel()));
        const bool asGiven = v.arotGiven && SameRotation(v.Rot(), v.arotGivenRot);
        lines.push_back(
            TripleLine("AROT", asGiven ? v.arotGiven_deg : phys::EulerAnglesFromMatrix(v.Rot()) * kDegPerRad));
        lines.push_back(TripleLine("VROT", v.AngVel() * kDegPerRad));
    }
    if (!v.propellants.empty()) {
        std::string line;
        line.reserve(kLineRoom);
        line += "PRPLEVEL";
        for (std::size_t i = 0; i < v.propellants.size(); ++i) {
            const PropellantRecord& p = v.propellants[i];
            line += ' ';
            AppendIndex(line, i);
            line += ':';
            FormatNumberTo(line, p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0);
        }
        lines.push_back(std::move(line));
    }
    std::string thrust;
    for (std::size_t i = 0; i < v.thrusters.size(); ++i) {
        if (v.thrusters[i].Level() == 0) continue;
        thrust += thrust.empty() ? "THLEVEL " : " ";
        AppendIndex(thrust, i);
        thrust += ':';
        FormatNumberTo(thrust, v.thrusters[i].Level());
    }
    if (!thrust.empty()) lines.push_back(std::move(thrust));
    std::size_t c = 0;  // the index among the to-parent points
    for (const AttachmentRecord& a : v.attachments) {
        if (!a.toparent) continue;
        const VesselRecord* parent = objects.Vessel(a.attached);
        const std::size_t p = parent ? parent->AttachmentIndex(false, a.peer) : VesselRecord::kNoAttachment;
        if (p != VesselRecord::kNoAttachment)
            lines.push_back("ATTACHED " + std::to_string(p) + ":" + std::to_string(c) + "," + parent->name);
        ++c;
    }
    for (const VesselRecord::KeptLine& kept : v.keptLines) lines.push_back(kept.text);
    return lines;
}

std::string ApplyHostScenarioLine(VesselRecord& v, std::string_view raw, const ObjectTable& objects,
                                  FlightModel& flight)
{
    std::string_view key, rest;
    SplitWord(TrimView(raw), key, rest);

    if (key.size() == 6 && EqualNoCase(key, "STATUS")) {
        std::string_view word, bodyName;
        SplitWord(rest, word, bodyName);
        FlightStatus status;
        if (EqualNoCase(word, "Orbiting")) {
            status = FlightStatus::Free;
        } else if (EqualNoCase(word, "Landed")) {
            status = FlightStatus::Landed;
        } else {
            return "STATUS needs Orbiting or Landed, then the body";
        }
        const Body* body = nullptr;
        if (!bodyName.empty()) {
            body = objects.BodyNamed(bodyName);
            if (!body) return "unknown body \"" + Excerpt(std::string(bodyName)) + "\"";
        }
        flight.SetReference(v, body);
        v.SetStatus(status);
        KeepAttached(v, flight);
        return "";
    }
    const bool four = key.size() == 4;  // the length of each of the vector keys
    const bool rpos = four && EqualNoCase(key, "RPOS");
    const bool rvel = four && !rpos && EqualNoCase(key, "RVEL");
    const bool arot = four && !rpos && !rvel && EqualNoCase(key, "AROT");
    const bool vrot = four && !rpos && !rvel && !arot && EqualNoCase(key, "VROT");
    if (rpos || rvel || arot || vrot) {
        Vec3 t;
        if (!ReadTriple(rest, t)) return std::string(key) + " needs three numbers";
        if (rpos) v.SetRelPos(t);
        if (rvel) v.SetRelVel(t);
        if (arot) {
            v.arotGiven_deg = t;
            v.SetRot(phys::MatrixFromEulerAngles(t / kDegPerRad));
            v.arotGivenRot = v.Rot();
            v.arotGiven = true;
        }
        if (vrot) v.SetAngVel(t / kDegPerRad);
        KeepAttached(v, flight);
        return "";
    }
    if (EqualNoCase(key, "POS")) {
        Cursor p(rest);
        double lng, lat;
        if (!ReadNumber(p, lng) || !ReadNumber(p, lat) || !OnlyBlanks(p))
            return "POS needs two numbers: longitude (east) and latitude, degrees";
        if (lat < -90 || lat > 90) return "POS latitude must lie in -90 ... 90";
        v.SetSurfacePos(lng / kDegPerRad, lat / kDegPerRad);
        v.posGivenLng_deg = lng;
        v.posGivenLat_deg = lat;
        v.posGivenLng_rad = v.SurfLng();
        v.posGivenLat_rad = v.SurfLat();
        v.posGiven = true;
        return "";
    }
    if (EqualNoCase(key, "HEADING")) {
        Cursor p(rest);
        double hdg;
        if (!ReadNumber(p, hdg) || !OnlyBlanks(p)) return "HEADING needs one number, degrees";
        v.SetSurfaceHeading(hdg / kDegPerRad);
        v.headingGiven_deg = hdg;
        v.headingGiven_rad = v.SurfHeading();
        v.headingGiven = true;
        return "";
    }
    if (EqualNoCase(key, "FUEL")) {
        Cursor p(rest);
        double level;
        if (!ReadNumber(p, level) || !OnlyBlanks(p)) return "FUEL needs one number, the level of every tank";
        for (PropellantRecord& tank : v.propellants) tank.mass_kg = ClampLevel(level) * tank.maxMass_kg;
        return "";
    }
    if (EqualNoCase(key, "PRPLEVEL") || EqualNoCase(key, "THLEVEL")) {
        std::vector<std::pair<long, double>> levels;
        if (!ReadLevels(rest, levels)) return std::string(key) + " needs index:level pairs";
        const bool tanks = EqualNoCase(key, "PRPLEVEL");
        for (const auto& [idx, level] : levels) {
            const std::size_t i = static_cast<std::size_t>(idx);
            if (tanks && i < v.propellants.size())
                v.propellants[i].mass_kg = ClampLevel(level) * v.propellants[i].maxMass_kg;
            if (!tanks && i < v.thrusters.size()) v.SetThrusterLevel(v.thrusters[i], ClampLevel(level));
        }
        return "";
    }
    if (EqualNoCase(key, "ATTACHED")) {
        Cursor p(rest);
        long parentIdx, childIdx;
        if (!ReadIndex(p, parentIdx) || p.AtEnd() || *p.p != ':')
            return "ATTACHED needs parent-point:own-point,parent-name";
        ++p.p;
        if (!ReadIndex(p, childIdx) || p.AtEnd() || *p.p != ',')
            return "ATTACHED needs parent-point:own-point,parent-name";
        ++p.p;
        const std::string_view parentName = TrimView(std::string_view(p.p, static_cast<std::size_t>(p.end - p.p)));
        VesselRecord* found = parentName.empty() ? nullptr : objects.VesselNamed(parentName);
        if (!found)
            return "no vessel \"" + Excerpt(std::string(parentName)) +
                   "\" to attach to (a parent comes before its children)";
        VesselRecord& parent = *found;
        AttachmentRecord* point = parent.AttachmentOfKind(false, static_cast<std::size_t>(parentIdx));
        AttachmentRecord* own = v.AttachmentOfKind(true, static_cast<std::size_t>(childIdx));
        if (!point || !own) return "no such attachment point";
        if (!flight.Attach(parent, *point, v, *own))
            return "the attachment point is taken or the vessel has a parent already";
        return "";
    }
    return KeepLine(v, key, raw);
}

}  // namespace vhost
