// world_view.cpp - the program's view of the World's vessels (world_view.h).
#include "world_view.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "physics/surface.h"
#include "world.h"

namespace vhost {

namespace {

// The body whose shadow the point is in: the shadow cylinder of Earth or
// the Moon (bodies of those names; anything else casts none); null in
// sunlight, and when there is no Sun.
const Body* ShadowOf(const ObjectTable& objects, const Vec3& pos_global_m)
{
    const Body* sun = objects.BodyNamedText("Sun");
    if (!sun) return nullptr;
    const Vec3 toSun = sun->pos_global_m - pos_global_m;
    const double sunDist_m = Norm(toSun);
    if (sunDist_m <= 0) return nullptr;
    const Vec3 u = toSun / sunDist_m;
    for (const char* name : {"Earth", "Moon"}) {
        const Body* b = objects.BodyNamedText(name);
        if (!b) continue;
        const Vec3 c = b->pos_global_m - pos_global_m;
        const double along_m = Dot(c, u);
        if (along_m <= 0 || along_m >= sunDist_m) continue;  // not between the point and the Sun
        if (Norm(c - u * along_m) < b->radius_m) return b;
    }
    return nullptr;
}

// Where over the body the vessel is, and its orbit about it (the fields
// lat_deg to inc_deg of f, from f's position and velocity).  The body's
// rotation is its current one (BodyRecord makes it so).
void OverBody(const Body& body, VesselFlight& f)
{
    const phys::EquatorialCoords equ = phys::EquatorialFromLocal(body.rot.Transposed() * f.pos_m);
    f.lat_deg = equ.lat_rad / phys::kRadPerDeg;
    f.lon_deg = equ.lng_rad / phys::kRadPerDeg;
    const double r = Norm(f.pos_m), gm = phys::kG_m3_kg_s2 * body.mass_kg;
    if (r <= 0 || gm <= 0) return;
    const double v2 = Dot(f.vel_m_s, f.vel_m_s);
    f.sma_m = 1 / (2 / r - v2 / gm);
    const Vec3 e = (f.pos_m * (v2 - gm / r) - f.vel_m_s * Dot(f.pos_m, f.vel_m_s)) / gm;
    f.ecc = Norm(e);
    // Angular momentum by the component formula: an eastward orbit's points
    // along the body's south pole, as an eastward spin's angular velocity
    // does, so the inclination is taken from the south pole.
    const Vec3 h = Cross(f.pos_m, f.vel_m_s);
    const double hn = Norm(h);
    if (hn > 0) {
        const double c = -Dot(h, body.rot.Column(1)) / hn;
        f.inc_deg = std::acos(std::clamp(c, -1.0, 1.0)) / phys::kRadPerDeg;
    }
}

}  // namespace

BodyState WorldView::Body(std::string_view name) const
{
    BodyState out;
    const vhost::Body* found = world_.Objects().BodyNamed(name);
    if (!found) return out;
    const vhost::Body& b = world_.BodyRecord(World::HandleOf(*found));
    out.present = true;
    out.radius_m = b.radius_m;
    out.pos_global_m = b.pos_global_m;
    out.rot = b.rot;
    return out;
}

std::uint64_t WorldView::VesselsVersion() const { return world_.Objects().LiveVesselsVersion(); }

OBJHANDLE WorldView::VesselNamed(std::string_view name) const
{
    const VesselRecord* v = world_.Objects().VesselNamed(name);
    return v ? World::HandleOf(*v) : nullptr;
}

const std::string& WorldView::Name(OBJHANDLE vessel) const { return world_.Record(vessel).name; }

const std::string& WorldView::ClassName(OBJHANDLE vessel) const { return world_.Record(vessel).className; }

int WorldView::HudMode(OBJHANDLE vessel) const { return world_.Record(vessel).view.hudMode; }

OBJHANDLE WorldView::Parent(OBJHANDLE vessel) const
{
    const AttachmentRecord* point = FlightModel::ParentPoint(world_.Record(vessel));
    return point ? point->attached : nullptr;
}

std::vector<UntakenLine> WorldView::UntakenLines(OBJHANDLE vessel) const
{
    const VesselRecord& v = world_.Record(vessel);
    std::vector<UntakenLine> lines;
    for (std::size_t i = 0; i < v.unparsed.size(); ++i)
        lines.push_back(UntakenLine{v.unparsed[i], i < v.unparsedWhy.size() ? v.unparsedWhy[i] : std::string()});
    return lines;
}

std::vector<KeptLine> WorldView::KeptLines(OBJHANDLE vessel) const
{
    std::vector<KeptLine> lines;
    for (const VesselRecord::KeptLine& kept : world_.Record(vessel).keptLines)
        lines.push_back(KeptLine{kept.text, kept.unknown});
    return lines;
}

VesselFlight WorldView::Flight(OBJHANDLE vessel) const
{
    const VesselRecord& v = world_.Record(vessel);
    const vhost::Body* ref = v.ReferenceBody();
    VesselFlight f;
    f.body = ref ? ref->name : "";
    f.landed = v.Landed();
    // The difference of the global values: to the global frame's precision
    // (a few 1e-5 m at Earth's distance from the Sun), where the relative
    // state the World keeps is exact.
    const Vec3 pos_global_m = world_.GlobalPosition(vessel);
    f.pos_m = pos_global_m - (ref ? ref->pos_global_m : Vec3{0, 0, 0});
    f.vel_m_s = world_.GlobalVelocity(vessel) - (ref ? ref->vel_global_m_s : Vec3{0, 0, 0});
    f.statePos_m = v.RelPos();
    f.stateVel_m_s = v.RelVel();
    f.angvel_rad_s = v.AngVel();
    f.altitude_m = world_.Altitude(vessel);
    if (ref) {
        f.groundSpeed_m_s = Norm(f.vel_m_s - Cross(ref->angvel_global_rad_s, f.pos_m));
        OverBody(world_.BodyRecord(World::HandleOf(*ref)), f);
    }
    f.emptyMass_kg = v.emptyMass_kg;
    for (const PropellantRecord& p : v.propellants) f.propellant_kg += p.mass_kg;
    f.sunlit = ShadowOf(world_.Objects(), pos_global_m) == nullptr;
    return f;
}

VesselLight WorldView::Light(OBJHANDLE vessel) const
{
    const VesselRecord& v = world_.Record(vessel);
    VesselLight light;
    light.landed = v.Landed();
    // A landed vessel's nights are not eclipses: no shadow is looked for.
    if (light.landed) return light;
    if (const vhost::Body* b = ShadowOf(world_.Objects(), world_.GlobalPosition(vessel))) light.shadowOf = b->name;
    return light;
}

}  // namespace vhost
