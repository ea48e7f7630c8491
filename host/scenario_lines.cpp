// scenario_lines.cpp - the host's own scenario lines of a vessel.
#include "scenario_lines.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "physics/rigid_body.h"
#include "text.h"

namespace vhost {

namespace {

constexpr double kDegPerRad = 57.295779513082320877;


// Six decimals, as "%.6f" writes them (to_chars gives the same digits
// without printf's slow exact path), with room for the largest double's 309
// integer digits.
std::string Fixed6(double x)
{
    char buf[400];
    const int n = std::isfinite(x)
                      ? static_cast<int>(std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6).ptr - buf)
                      : std::snprintf(buf, sizeof buf, "%.6f", x);
    std::string s(buf, static_cast<std::size_t>(n));
    if (s == "-0.000000") s = "0.000000";
    return s;
}

std::string Triple(const Vec3& v) { return Fixed6(v.x) + " " + Fixed6(v.y) + " " + Fixed6(v.z); }

// Reads a finite number at p; advances p past it.
bool ReadNumber(const char*& p, double& out)
{
    // A plain decimal number is read by from_chars (the same correctly
    // rounded value, far quicker); whatever else strtod takes (leading
    // blanks or '+', hexadecimal, results out of range) goes to strtod.
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    double x = 0;
    const std::from_chars_result r = std::from_chars(p, p + std::strlen(p), x);
    if (r.ec == std::errc() && r.ptr != p && *r.ptr != 'x' && *r.ptr != 'X') {
        if (!std::isfinite(x)) return false;
        out = x;
        p = r.ptr;
        return true;
    }
    char* end = nullptr;
    x = std::strtod(p, &end);
    if (end == p || !std::isfinite(x)) return false;
    out = x;
    p = end;
    return true;
}

bool ReadIndex(const char*& p, long& out)
{
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p || n < 0 || n > 1000000) return false;
    out = n;
    p = end;
    return true;
}

bool OnlyBlanks(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

// Exactly three numbers and nothing else.
bool ReadTriple(const std::string& text, Vec3& v)
{
    const char* p = text.c_str();
    double x, y, z;
    if (!ReadNumber(p, x) || !ReadNumber(p, y) || !ReadNumber(p, z) || !OnlyBlanks(p)) return false;
    v = Vec3{x, y, z};
    return true;
}

// "i:level i:level ..." (at least one pair).
bool ReadLevels(const std::string& text, std::vector<std::pair<long, double>>& out)
{
    const char* p = text.c_str();
    while (true) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        long idx;
        double level;
        if (!ReadIndex(p, idx) || *p != ':') return false;
        ++p;
        if (!ReadNumber(p, level)) return false;
        if (*p && !std::isspace(static_cast<unsigned char>(*p))) return false;
        out.emplace_back(idx, level);
    }
    return !out.empty();
}

}  // namespace

std::vector<std::string> HostScenarioLines(const VesselRecord& v, const ObjectTable& objects)
{
    std::vector<std::string> lines;
    const Body* ref = objects.ReferenceBody(v);
    lines.push_back(std::string("STATUS ") + (v.status == 1 ? "Landed" : "Orbiting") + (ref ? " " + ref->name : ""));
    if (v.status == 1 && ref) {
        lines.push_back("POS " + Fixed6(v.surfLng_rad * kDegPerRad) + " " + Fixed6(v.surfLat_rad * kDegPerRad));
        lines.push_back("HEADING " + Fixed6(v.surfHeading_rad * kDegPerRad));
    } else {
        lines.push_back("RPOS " + Triple(v.rpos_m));
        lines.push_back("RVEL " + Triple(v.rvel_m_s));
        lines.push_back("AROT " + Triple(phys::EulerAnglesFromMatrix(v.rot) * kDegPerRad));
        lines.push_back("VROT " + Triple(v.vrot_local_rad_s * kDegPerRad));
    }
    if (!v.propellants.empty()) {
        std::string line = "PRPLEVEL";
        for (std::size_t i = 0; i < v.propellants.size(); ++i) {
            const PropellantRecord& p = v.propellants[i];
            line += " " + std::to_string(i) + ":" +
                    Fixed6(p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0);
        }
        lines.push_back(line);
    }
    std::string thrust;
    for (std::size_t i = 0; i < v.thrusters.size(); ++i) {
        if (v.thrusters[i].level != 0)
            thrust += " " + std::to_string(i) + ":" + Fixed6(v.thrusters[i].level);
    }
    if (!thrust.empty()) lines.push_back("THLEVEL" + thrust);
    const std::vector<ATTACHMENTHANDLE> own = v.AttachmentsOfKind(true);
    for (std::size_t c = 0; c < own.size(); ++c) {
        const AttachmentRecord* a = objects.Attachment(v, own[c]);
        const VesselRecord* parent = objects.Vessel(a->attached);
        if (!parent) continue;
        const std::vector<ATTACHMENTHANDLE> points = parent->AttachmentsOfKind(false);
        for (std::size_t p = 0; p < points.size(); ++p) {
            if (points[p] == a->peer) {
                lines.push_back("ATTACHED " + std::to_string(p) + ":" +
                                std::to_string(c) + "," + parent->name);
            }
        }
    }
    return lines;
}

std::string ApplyHostScenarioLine(VesselRecord& v, const std::string& raw, const ObjectTable& objects,
                                  FlightModel& flight)
{
    const std::string line = Trim(raw);
    std::size_t cut = 0;
    while (cut < line.size() && !std::isspace(static_cast<unsigned char>(line[cut]))) ++cut;
    const std::string key = line.substr(0, cut);
    const std::string rest = Trim(line.substr(cut));

    if (EqualNoCase(key, "STATUS")) {
        std::size_t w = 0;
        while (w < rest.size() && !std::isspace(static_cast<unsigned char>(rest[w]))) ++w;
        const std::string word = rest.substr(0, w);
        const std::string bodyName = Trim(rest.substr(w));
        int status;
        if (EqualNoCase(word, "Orbiting")) {
            status = 0;
        } else if (EqualNoCase(word, "Landed")) {
            status = 1;
        } else {
            return "STATUS needs Orbiting or Landed, then the body";
        }
        OBJHANDLE body = nullptr;
        if (!bodyName.empty()) {
            const Body* found = objects.BodyNamed(bodyName);
            if (!found) return "unknown body \"" + bodyName + "\"";
            body = ObjectTable::HandleOf(*found);
        }
        flight.SetReference(v, body);
        v.status = status;
        if (status == 1 && v.surfaceGiven) flight.PlaceLanded(v);
        return "";
    }
    Vec3 t;
    if (EqualNoCase(key, "RPOS") || EqualNoCase(key, "RVEL") || EqualNoCase(key, "AROT") || EqualNoCase(key, "VROT")) {
        if (!ReadTriple(rest, t)) return key + " needs three numbers";
        if (EqualNoCase(key, "RPOS")) v.rpos_m = t;
        if (EqualNoCase(key, "RVEL")) v.rvel_m_s = t;
        if (EqualNoCase(key, "AROT")) v.rot = phys::MatrixFromEulerAngles(t / kDegPerRad);
        if (EqualNoCase(key, "VROT")) v.vrot_local_rad_s = t / kDegPerRad;
        return "";
    }
    if (EqualNoCase(key, "POS")) {
        const char* p = rest.c_str();
        double lng, lat;
        if (!ReadNumber(p, lng) || !ReadNumber(p, lat) || !OnlyBlanks(p))
            return "POS needs two numbers: longitude (east) and latitude, degrees";
        if (lat < -90 || lat > 90) return "POS latitude must lie in -90 ... 90";
        v.surfLng_rad = lng / kDegPerRad;
        v.surfLat_rad = lat / kDegPerRad;
        v.surfaceGiven = true;
        if (v.status == 1) flight.PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "HEADING")) {
        const char* p = rest.c_str();
        double hdg;
        if (!ReadNumber(p, hdg) || !OnlyBlanks(p)) return "HEADING needs one number, degrees";
        v.surfHeading_rad = hdg / kDegPerRad;
        if (v.status == 1 && v.surfaceGiven) flight.PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "PRPLEVEL") || EqualNoCase(key, "THLEVEL")) {
        std::vector<std::pair<long, double>> levels;
        if (!ReadLevels(rest, levels)) return key + " needs index:level pairs";
        const bool tanks = EqualNoCase(key, "PRPLEVEL");
        for (const auto& [idx, level] : levels) {
            const std::size_t i = static_cast<std::size_t>(idx);
            if (tanks && i < v.propellants.size())
                v.propellants[i].mass_kg = ClampLevel(level) * v.propellants[i].maxMass_kg;
            if (!tanks && i < v.thrusters.size()) v.thrusters[i].level = ClampLevel(level);
        }
        return "";
    }
    if (EqualNoCase(key, "ATTACHED")) {
        const char* p = rest.c_str();
        long parentIdx, childIdx;
        if (!ReadIndex(p, parentIdx) || *p != ':') return "ATTACHED needs parent-point:own-point,parent-name";
        ++p;
        if (!ReadIndex(p, childIdx) || *p != ',') return "ATTACHED needs parent-point:own-point,parent-name";
        ++p;
        const std::string parentName = Trim(p);
        VesselRecord* found = parentName.empty() ? nullptr : objects.VesselNamed(parentName);
        if (!found) return "no vessel \"" + parentName + "\" to attach to (a parent comes before its children)";
        VesselRecord& parent = *found;
        const std::vector<ATTACHMENTHANDLE> points = parent.AttachmentsOfKind(false);
        const std::vector<ATTACHMENTHANDLE> own = v.AttachmentsOfKind(true);
        if (static_cast<std::size_t>(parentIdx) >= points.size() || static_cast<std::size_t>(childIdx) >= own.size())
            return "no such attachment point";
        if (!flight.Attach(parent, *objects.Attachment(parent, points[static_cast<std::size_t>(parentIdx)]), v,
                           *objects.Attachment(v, own[static_cast<std::size_t>(childIdx)])))
            return "the attachment point is taken or the vessel has a parent already";
        return "";
    }
    return "not a line of the vessel's class or of the host";
}

}  // namespace vhost
