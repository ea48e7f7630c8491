// world_scenario.cpp - the host's own scenario lines of a vessel, the
// vessel status record, and the scenario line streams.
//
// The host's lines, in the order SaveDefaultState writes them:
//   STATUS Orbiting <body> | STATUS Landed <body>   (no body: just the word)
// a free vessel (or a landed one without a body):
//   RPOS x y z      position relative to the reference body, global axes, m
//   RVEL x y z      velocity relative to the reference body, global axes, m/s
//   AROT x y z      orientation angles (physics/rigid_body.h), degrees
//   VROT x y z      angular velocity in the vessel's axes, degrees/s
// a landed vessel:
//   POS lng lat     where it stands, degrees: longitude positive toward the
//                   east (the way the body's surface turns), latitude
//                   positive toward the body's north pole
//   HEADING h       compass heading of its +z axis, degrees (0 north, 90 east)
// then:
//   PRPLEVEL i:l .. every tank's level (mass / capacity), when it has tanks
//   THLEVEL i:l ..  every thruster whose level is not 0, when there is one
//   ATTACHED p:c,N  attached to vessel N: its child point p (index among
//                   N's child points), this vessel's to-parent point c
// The position lines of the vessel's kind are always written.  Numbers use
// "%.6f" (a negative zero is written as 0.000000), so that save, load and
// save give the same lines.  Loading accepts the keys in any case and in any
// order (a landed vessel without POS stands below its RPOS); a line with
// another key, a malformed value, an unknown body or parent is kept in the
// vessel's unparsed list with the reason and changes nothing.
//
// The status record carries the landed place the same way: surf_lng is
// positive toward the east.  (The host's equatorial coordinates,
// oapiGlobalToEqu, measure longitude as atan2(z, x) in an object's right-
// handed frame, which on a body turning about +y grows toward the west; the
// scenario's longitude is that angle's negative.)
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "physics/rigid_body.h"
#include "world.h"
#include "world_internal.h"
#include "text.h"

namespace vhost {

namespace {

constexpr double kDegPerRad = 57.295779513082320877;

double Clamp01(double level) { return level < 0 ? 0.0 : (level > 1 ? 1.0 : level); }

std::string Fixed6(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", x);
    std::string s = buf;
    if (s == "-0.000000") s = "0.000000";
    return s;
}

std::string Triple(const Vec3& v) { return Fixed6(v.x) + " " + Fixed6(v.y) + " " + Fixed6(v.z); }

// Reads a finite number at p; advances p past it.
bool ReadNumber(const char*& p, double& out)
{
    char* end = nullptr;
    const double x = std::strtod(p, &end);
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

// ---------------------------------------------------------------------------
// Vessel status record
// ---------------------------------------------------------------------------

void World::FillStatus(VesselRecord& v, VESSELSTATUS2& st)
{
    const Body* ref = ReferenceBody(v);
    st.flag = 0;
    st.rbody = ref ? HandleOf(*ref) : nullptr;
    st.base = nullptr;
    st.port = 0;
    st.status = v.status;
    st.rpos = ToVECTOR3(v.rpos_m);
    st.rvel = ToVECTOR3(v.rvel_m_s);
    st.vrot = ToVECTOR3(v.vrot_local_rad_s);
    st.arot = ToVECTOR3(phys::EulerAnglesFromMatrix(v.rot));
    st.surf_lng = st.surf_lat = st.surf_hdg = 0;
    if (v.status == 1) {
        st.surf_lng = v.surfLng_rad;
        st.surf_lat = v.surfLat_rad;
        st.surf_hdg = v.surfHeading_rad;
    }
    statusFuel_.clear();
    for (std::size_t i = 0; i < v.propellants.size(); ++i) {
        const PropellantRecord& p = v.propellants[i];
        statusFuel_.push_back({static_cast<DWORD>(i), p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0});
    }
    statusThrust_.clear();
    for (std::size_t i = 0; i < v.thrusters.size(); ++i)
        statusThrust_.push_back({static_cast<DWORD>(i), v.thrusters[i].level});
    st.nfuel = static_cast<DWORD>(statusFuel_.size());
    st.fuel = statusFuel_.empty() ? nullptr : statusFuel_.data();
    st.nthruster = static_cast<DWORD>(statusThrust_.size());
    st.thruster = statusThrust_.empty() ? nullptr : statusThrust_.data();
    if (st.nfuel) st.flag |= VS_FUELLIST;
    if (st.nthruster) st.flag |= VS_THRUSTLIST;
    st.ndockinfo = 0;
    st.dockinfo = nullptr;
    st.xpdr = v.transponderChannel;
}

void World::ApplyStatus(VesselRecord& v, const VESSELSTATUS2& st, bool lists)
{
    ObjectRecord* rbody = ObjectOf(st.rbody);
    v.surfaceRef = rbody && rbody->kind == ObjectRecord::Kind::Body ? st.rbody : nullptr;
    v.status = st.status == 1 ? 1 : 0;
    v.rpos_m = ToVec3(st.rpos);
    v.rvel_m_s = ToVec3(st.rvel);
    v.vrot_local_rad_s = ToVec3(st.vrot);
    v.rot = phys::MatrixFromEulerAngles(ToVec3(st.arot));
    v.transponderChannel = st.xpdr;
    if (v.status == 1) {
        v.surfLng_rad = st.surf_lng;
        v.surfLat_rad = st.surf_lat;
        v.surfHeading_rad = st.surf_hdg;
        v.surfaceGiven = true;
        PlaceLanded(v);
    }
    if (!lists) return;
    if (st.flag & VS_FUELRESET) {
        for (PropellantRecord& p : v.propellants) p.mass_kg = 0;
    }
    if ((st.flag & VS_FUELLIST) && st.fuel) {
        for (DWORD i = 0; i < st.nfuel; ++i) {
            const VESSELSTATUS2_FUELSPEC& f = st.fuel[i];
            if (f.idx < v.propellants.size())
                v.propellants[f.idx].mass_kg = Clamp01(f.level) * v.propellants[f.idx].maxMass_kg;
        }
    }
    if (st.flag & VS_THRUSTRESET) {
        for (ThrusterRecord& t : v.thrusters) t.level = 0;
    }
    if ((st.flag & VS_THRUSTLIST) && st.thruster) {
        for (DWORD i = 0; i < st.nthruster; ++i) {
            const VESSELSTATUS2_THRUSTSPEC& t = st.thruster[i];
            if (t.idx < v.thrusters.size()) v.thrusters[t.idx].level = Clamp01(t.level);
        }
    }
}

void World::GetStatusEx(OBJHANDLE vessel, void* status)
{
    if (log_.Recording()) LogHost(vessel, "GetStatusEx", {});
    VesselRecord* v = VesselOf(vessel);
    auto* st = static_cast<VESSELSTATUS2*>(status);
    if (!v || !st || st->version != 2) return;
    FillStatus(*v, *st);
}

// ---------------------------------------------------------------------------
// The host's own lines
// ---------------------------------------------------------------------------

std::vector<std::string> World::DefaultLines(VesselRecord& v) const
{
    std::vector<std::string> lines;
    const Body* ref = ReferenceBody(v);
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
            line += " " + logfmt::Int(static_cast<long long>(i)) + ":" +
                    Fixed6(p.maxMass_kg > 0 ? p.mass_kg / p.maxMass_kg : 0.0);
        }
        lines.push_back(line);
    }
    std::string thrust;
    for (std::size_t i = 0; i < v.thrusters.size(); ++i) {
        if (v.thrusters[i].level != 0)
            thrust += " " + logfmt::Int(static_cast<long long>(i)) + ":" + Fixed6(v.thrusters[i].level);
    }
    if (!thrust.empty()) lines.push_back("THLEVEL" + thrust);
    const std::vector<ATTACHMENTHANDLE> own = v.AttachmentsOfKind(true);
    for (std::size_t c = 0; c < own.size(); ++c) {
        const AttachmentRecord* a = v.Attachment(own[c]);
        VesselRecord* parent = VesselOf(a->attached);
        if (!parent) continue;
        const std::vector<ATTACHMENTHANDLE> points = parent->AttachmentsOfKind(false);
        for (std::size_t p = 0; p < points.size(); ++p) {
            if (points[p] == a->peer) {
                lines.push_back("ATTACHED " + logfmt::Int(static_cast<long long>(p)) + ":" +
                                logfmt::Int(static_cast<long long>(c)) + "," + parent->name);
            }
        }
    }
    return lines;
}

std::string World::ApplyDefaultLine(VesselRecord& v, const std::string& raw)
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
            auto it = bodyByName_.find(Lower(bodyName));
            if (it == bodyByName_.end()) return "unknown body \"" + bodyName + "\"";
            body = HandleOf(*it->second);
        }
        SetSurfaceRef(HandleOf(v), body);
        v.status = status;
        if (status == 1 && v.surfaceGiven) PlaceLanded(v);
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
        if (v.status == 1) PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "HEADING")) {
        const char* p = rest.c_str();
        double hdg;
        if (!ReadNumber(p, hdg) || !OnlyBlanks(p)) return "HEADING needs one number, degrees";
        v.surfHeading_rad = hdg / kDegPerRad;
        if (v.status == 1 && v.surfaceGiven) PlaceLanded(v);
        return "";
    }
    if (EqualNoCase(key, "PRPLEVEL") || EqualNoCase(key, "THLEVEL")) {
        std::vector<std::pair<long, double>> levels;
        if (!ReadLevels(rest, levels)) return key + " needs index:level pairs";
        const bool tanks = EqualNoCase(key, "PRPLEVEL");
        for (const auto& [idx, level] : levels) {
            const std::size_t i = static_cast<std::size_t>(idx);
            if (tanks && i < v.propellants.size())
                v.propellants[i].mass_kg = Clamp01(level) * v.propellants[i].maxMass_kg;
            if (!tanks && i < v.thrusters.size()) v.thrusters[i].level = Clamp01(level);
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
        auto it = vesselByName_.find(Lower(parentName));
        if (parentName.empty() || it == vesselByName_.end())
            return "no vessel \"" + parentName + "\" to attach to (a parent comes before its children)";
        VesselRecord& parent = *it->second;
        const std::vector<ATTACHMENTHANDLE> points = parent.AttachmentsOfKind(false);
        const std::vector<ATTACHMENTHANDLE> own = v.AttachmentsOfKind(true);
        if (static_cast<std::size_t>(parentIdx) >= points.size() || static_cast<std::size_t>(childIdx) >= own.size())
            return "no such attachment point";
        if (!Attach(parent, *parent.Attachment(points[static_cast<std::size_t>(parentIdx)]), v,
                    *v.Attachment(own[static_cast<std::size_t>(childIdx)])))
            return "the attachment point is taken or the vessel has a parent already";
        return "";
    }
    return "not a line of the vessel's class or of the host";
}

void World::ParseScenarioLineEx(OBJHANDLE vessel, char* line, void* status)
{
    (void)status;  // the World applies lines to the vessel directly
    if (log_.Recording()) LogHost(vessel, "ParseScenarioLineEx", {logfmt::Str(line)});
    VesselRecord* v = VesselOf(vessel);
    if (!v || !line) return;
    const std::string text = line;
    std::string why = ApplyDefaultLine(*v, text);
    if (!why.empty()) {
        v->unparsed.push_back(text);
        v->unparsedWhy.push_back(std::move(why));
    }
}

void World::SaveDefaultState(OBJHANDLE vessel, FILEHANDLE scn)
{
    if (log_.Recording()) LogHost(vessel, "SaveDefaultState", {files_.count(scn) ? "file" : (scn ? "unknown" : "null")});
    VesselRecord* v = VesselOf(vessel);
    FileObject* f = FileOf(scn);
    if (!v || !f || f->kind != FileObject::Kind::ScenarioWrite) return;
    for (std::string& line : DefaultLines(*v)) f->lines.push_back(std::move(line));
}

// ---------------------------------------------------------------------------
// Scenario streams
// ---------------------------------------------------------------------------

bool World::oapiReadScenario_nextline(FILEHANDLE scn, char*& line)
{
    if (log_.Recording()) LogOapi("oapiReadScenario_nextline", {files_.count(scn) ? "file" : (scn ? "unknown" : "null")});
    FileObject* f = FileOf(scn);
    if (!f || f->kind != FileObject::Kind::ScenarioRead || f->next >= f->lines.size()) return false;
    const std::string& text = f->lines[f->next++];
    f->current.assign(text.begin(), text.end());
    f->current.push_back('\0');
    line = f->current.data();
    return true;
}

void World::oapiWriteScenario_string(FILEHANDLE scn, const char* item, const char* string)
{
    if (log_.Recording()) LogOapi("oapiWriteScenario_string",
            {files_.count(scn) ? "file" : (scn ? "unknown" : "null"), logfmt::Str(item), logfmt::Str(string)});
    FileObject* f = FileOf(scn);
    if (!f || f->kind != FileObject::Kind::ScenarioWrite || !item) return;
    f->lines.push_back(std::string(item) + " " + (string ? string : ""));
}

}  // namespace vhost
