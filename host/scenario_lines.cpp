// scenario_lines.cpp - the host's own scenario lines of a vessel.
#include "scenario_lines.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "physics/rigid_body.h"
#include "text.h"

namespace vhost {

namespace {

// Writes a vessel record as scenario lines and applies such lines back to a record. Writing starts
// with STATUS, goes on with the surface position or the free-flight state, and ends with tanks,
// thrusters and attachments. Reading splits a line into key and rest, parses the rest before it
// stores anything, and returns an empty string or the reason for refusal. Surface placement waits
// until both the landed status and POS are known, in either order, and KeepAttached has the last
// word for an attached vessel. Degrees as typed are kept beside their radians, so untouched values
// are written back as read.
constexpr double kDegPerRad = 57.295779513082320877;


// Every number is saved in the shortest form that reads back as the same
// double, so a saved and reloaded vessel is where it was to the last bit.
std::string Triple(const Vec3& v) { return FormatNumber(v.x) + " " + FormatNumber(v.y) + " " + FormatNumber(v.z); }

// Compares element by element with no tolerance: the typed AROT angles may be written back only
// while the matrix made from them is untouched. A NaN element makes the result false.
bool SameRotation(const Mat3& a, const Mat3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

// Reads a finite number at p; advances p past it.
bool ReadNumber(const char*& p, double& out)
{
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    // strtod skips leading blanks itself and leaves end at p when there is no number. Overflow
    // such as 1e999 gives infinity and is refused here, with out and p still unchanged.
    if (end == p || !std::isfinite(x)) return false;
    out = x;
    p = end;
    return true;
}

bool ReadIndex(const char*& p, long& out)
{
    // strtol alone would accept leading blanks and a sign, so the first character must be a digit:
    // "-1" and " 1" are both refused.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // A number too long for long comes back as LONG_MAX, which the upper bound also refuses, so no
    // separate overflow check is needed.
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
    // The || chain reads from left to right and stops at the first failure, and v is assigned only
    // after the end check, so a refused text leaves v as it was.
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
        // A level must end at a blank or at the end of the text. "0:0.5 1:1" gives (0, 0.5) and
        // (1, 1), while "0:0.5,1:1" is refused at the comma.
        if (*p && !std::isspace(static_cast<unsigned char>(*p))) return false;
        out.emplace_back(idx, level);
    }
    return !out.empty();
}

// An attached vessel stands at its parent's point whatever its own lines
// say, in any order (an ATTACHED line before RPOS, say): it is not landed
// and takes its place again.
void KeepAttached(VesselRecord& v, FlightModel& flight)
{
    // A null parent point means the vessel hangs on nothing, and its status and position stay as
    // they are.
    if (!FlightModel::ParentPoint(v)) return;
    v.status = 0;
    flight.FollowParent(v);
}

}  // namespace

std::vector<std::string> HostScenarioLines(const VesselRecord& v, const ObjectTable& objects)
{
    std::vector<std::string> lines;
    const Body* ref = objects.ReferenceBody(v);
    lines.push_back(std::string("STATUS ") + (v.status == 1 ? "Landed" : "Orbiting") + (ref ? " " + ref->name : ""));
    // Longitude and latitude need a body to refer to, so a landed vessel without a reference body
    // is written with the RPOS group instead.
    if (v.status == 1 && ref) {
        // Degrees turned into radians and back can differ in the last digit. While the radians
        // still equal those computed from the POS line, the typed degrees are written; after a
        // move they are computed anew.
        const bool posAsGiven = v.posGiven && v.surfLng_rad == v.posGivenLng_rad && v.surfLat_rad == v.posGivenLat_rad;
        const bool headingAsGiven = v.headingGiven && v.surfHeading_rad == v.headingGiven_rad;
        lines.push_back("POS " + FormatNumber(posAsGiven ? v.posGivenLng_deg : v.surfLng_rad * kDegPerRad) + " " +
                        FormatNumber(posAsGiven ? v.posGivenLat_deg : v.surfLat_rad * kDegPerRad));
        lines.push_back("HEADING " + FormatNumber(headingAsGiven ? v.headingGiven_deg : v.surfHeading_rad * kDegPerRad));
    } else {
        lines.push_back("RPOS " + Triple(v.rpos_m));
        lines.push_back("RVEL " + Triple(v.rvel_m_s));
        // Besides rounding, different Euler angles can describe one rotation, so the typed angles
        // are kept as long as the matrix still equals the one they produced.
        const bool asGiven = v.arotGiven && SameRotation(v.rot, v.arotGivenRot);
        lines.push_back("AROT " + Triple(asGiven ? v.arotGiven_deg : phys::EulerAnglesFromMatrix(v.rot) * kDegPerRad));
        lines.push_back("VROT " + Triple(v.vrot_local_rad_s * kDegPerRad));
    }
    if (!v.propellants.empty()) {
        std::string line = "PRPLEVEL";
        for (std::size_t i = 0; i < v.propellants.size(); ++i) {
            const PropellantRecord& p = v.propellants[i];
            // The level is a fraction of the tank's capacity: 50 kg of 100 kg in tank 0 is written
            // "0:0.5". A tank with no capacity gets 0 rather than a division by zero.
            line += " " + std::to_string(i) + ":" +
                    FormatNumber(p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0);
        }
        lines.push_back(line);
    }
    std::string thrust;
    for (std::size_t i = 0; i < v.thrusters.size(); ++i) {
        // Idle thrusters can be left out because each pair carries its own index. When none fires
        // there is no line at all, since ReadLevels refuses a line without pairs.
        if (v.thrusters[i].level != 0)
            thrust += " " + std::to_string(i) + ":" + FormatNumber(v.thrusters[i].level);
    }
    if (!thrust.empty()) lines.push_back("THLEVEL" + thrust);
    const std::vector<ATTACHMENTHANDLE> own = v.AttachmentsOfKind(true);
    for (std::size_t c = 0; c < own.size(); ++c) {
        const AttachmentRecord* a = objects.Attachment(v, own[c]);
        const VesselRecord* parent = objects.Vessel(a->attached);
        if (!parent) continue;
        // The points are numbered by their place among the parent's points of this kind, not among
        // all its attachments; ApplyHostScenarioLine counts the same way.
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
        // The body name is the whole remainder after the first word, so it may contain blanks.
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
            // The body is looked up before the record is touched, so an unknown name leaves the
            // old reference and status in place.
            if (!found) return "unknown body \"" + bodyName + "\"";
            body = ObjectTable::HandleOf(*found);
        }
        flight.SetReference(v, body);
        v.status = status;
        // If POS came earlier, the vessel is placed now; otherwise the POS branch places it when
        // it finds status 1. KeepAttached follows because it may set the status back to 0.
        if (status == 1 && v.surfaceGiven) flight.PlaceLanded(v);
        KeepAttached(v, flight);
        return "";
    }
    Vec3 t;
    if (EqualNoCase(key, "RPOS") || EqualNoCase(key, "RVEL") || EqualNoCase(key, "AROT") || EqualNoCase(key, "VROT")) {
        if (!ReadTriple(rest, t)) return key + " needs three numbers";
        if (EqualNoCase(key, "RPOS")) v.rpos_m = t;
        if (EqualNoCase(key, "RVEL")) v.rvel_m_s = t;
        if (EqualNoCase(key, "AROT")) {
            v.arotGiven_deg = t;
            v.rot = phys::MatrixFromEulerAngles(t / kDegPerRad);
            // The matrix is kept as a second copy; HostScenarioLines compares it with v.rot to see
            // whether the typed angles still hold.
            v.arotGivenRot = v.rot;
            v.arotGiven = true;
        }
        if (EqualNoCase(key, "VROT")) v.vrot_local_rad_s = t / kDegPerRad;
        KeepAttached(v, flight);
        return "";
    }
    if (EqualNoCase(key, "POS")) {
        const char* p = rest.c_str();
        double lng, lat;
        if (!ReadNumber(p, lng) || !ReadNumber(p, lat) || !OnlyBlanks(p))
            return "POS needs two numbers: longitude (east) and latitude, degrees";
        // Only the latitude has bounds; a longitude such as 270 is taken as typed.
        if (lat < -90 || lat > 90) return "POS latitude must lie in -90 ... 90";
        v.surfLng_rad = lng / kDegPerRad;
        v.surfLat_rad = lat / kDegPerRad;
        v.posGivenLng_deg = lng;
        v.posGivenLat_deg = lat;
        // These are copies of the very radians stored above, so the exact comparison on saving
        // holds until something moves the vessel.
        v.posGivenLng_rad = v.surfLng_rad;
        v.posGivenLat_rad = v.surfLat_rad;
        v.posGiven = true;
        v.surfaceGiven = true;
        if (v.status == 1) flight.PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "HEADING")) {
        const char* p = rest.c_str();
        double hdg;
        if (!ReadNumber(p, hdg) || !OnlyBlanks(p)) return "HEADING needs one number, degrees";
        v.surfHeading_rad = hdg / kDegPerRad;
        v.headingGiven_deg = hdg;
        v.headingGiven_rad = v.surfHeading_rad;
        v.headingGiven = true;
        // A heading alone cannot place a vessel, so without a POS line it is just stored and used
        // when POS arrives.
        if (v.status == 1 && v.surfaceGiven) flight.PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "PRPLEVEL") || EqualNoCase(key, "THLEVEL")) {
        std::vector<std::pair<long, double>> levels;
        if (!ReadLevels(rest, levels)) return key + " needs index:level pairs";
        const bool tanks = EqualNoCase(key, "PRPLEVEL");
        // All pairs were parsed before this loop, so a malformed line changes no level. An index
        // beyond the vessel's tanks or thrusters is passed over without an error, and a repeated
        // index leaves the last level standing.
        for (const auto& [idx, level] : levels) {
            const std::size_t i = static_cast<std::size_t>(idx);
            if (tanks && i < v.propellants.size())
                v.propellants[i].mass_kg = ClampLevel(level) * v.propellants[i].maxMass_kg;
            if (!tanks && i < v.thrusters.size()) v.thrusters[i].level = ClampLevel(level);
        }
        return "";
    }
    if (EqualNoCase(key, "ATTACHED")) {
        // For "1:0,Station" the parent's point is 1, the vessel's own point is 0, and all text
        // after the comma is the parent's name.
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
        // ReadIndex gives no negative numbers, so the casts keep the values and comparing with the
        // sizes is enough.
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
