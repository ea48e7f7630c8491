// world_view.h - what the program reads of a World's vessels: who they are,
// how they fly, what their loading left untaken.
//
// The program (scenario files, outputs, the run) drives the World through
// world.h and reads its vessels through this view alone; neither it nor its
// headers reach into the World's rooms (records, object table, flight model
// ...), so those can change without the program noticing.  A view is made
// by World::View, holds nothing but the World, and works while the World
// lives.  It changes nothing a module or a saved scenario could see: reading
// a landed vessel places it where the date puts it, as any reader of the
// World does.  A handle that was never a vessel's throws
// std::invalid_argument (a deleted vessel's still answers).  The header
// brings the events the World notes too (run_events.h, World::Events).
#ifndef VHOST_WORLD_VIEW_H
#define VHOST_WORLD_VIEW_H

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "physics/vector_math.h"
#include "run_events.h"
#include "vessel_api.h"

namespace vhost {

class World;

// A vessel's flight at the World's time.
struct VesselFlight {
    std::string body;     // the reference body's name; "" without one
    bool landed = false;  // standing on the surface of its reference body
    // Relative to the reference body, in global axes (docs/architecture.md,
    // "Frames"): the vessel's global position and velocity less the body's.
    // Without a body, global.
    phys::Vec3 pos_m{0, 0, 0};
    phys::Vec3 vel_m_s{0, 0, 0};
    // Its position and velocity relative to the reference body as its state
    // holds them (exact: what the scenario's RPOS and RVEL gave), and its
    // spin in its own axes (rad/s).
    phys::Vec3 statePos_m{0, 0, 0};
    phys::Vec3 stateVel_m_s{0, 0, 0};
    phys::Vec3 angvel_rad_s{0, 0, 0};
    // As GetAltitude answers a module (a test's override included), but not
    // a module's call, so not in the call log.
    double altitude_m = 0;
    // Relative to the ground below, which turns with the body (0 without a
    // body).
    double groundSpeed_m_s = 0;
    // Where over the body: the latitude and longitude of the point below, in
    // the body's own axes (those of oapiGlobalToEqu), degrees; NaN without a
    // body.
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    double lat_deg = kNone, lon_deg = kNone;
    // The two-body orbit about the reference body of a point with this
    // position and velocity: semi-major axis (negative when unbound),
    // eccentricity, and inclination to the body's equator (0 to 180 degrees,
    // an eastward orbit below 90); NaN without a body.
    double sma_m = kNone, ecc = kNone, inc_deg = kNone;
    // Its own masses: attached vessels are left out; the propellant of all
    // its tanks.
    double emptyMass_kg = 0;
    double propellant_kg = 0;
    // Not in the shadow of Earth or the Moon: a cylinder of the body's radius
    // behind it, away from the Sun (no penumbra, a point Sun; lit when there
    // is no Sun).
    bool sunlit = true;
};

// Whether a vessel stands on its body and whose shadow it is in, as its
// Flight states them, without the rest of the flight (so cheap enough to be
// asked for every vessel in every step; allocates nothing).
struct VesselLight {
    bool landed = false;
    // The body whose shadow a free vessel is in (Earth or the Moon); empty
    // in sunlight and for a landed vessel.  The body's own name, valid while
    // the World lives.
    std::string_view shadowOf;
};

// A celestial body at the World's time, global frame.
struct BodyState {
    bool present = false;  // the World has a body of that name
    double radius_m = 0;
    phys::Vec3 pos_global_m{0, 0, 0};
    // Its own axes as columns (global = rot * body), as its surface turns.
    phys::Mat3 rot{};
};

// A scenario line the host was left to take and did not, with the reason
// ("" when none was given).
struct UntakenLine {
    std::string text;
    std::string why;
};

// A scenario line of a vessel that neither its class nor the host models,
// kept to be written back as it was read; unknown: not one of the
// simulator's own lines either (warned about).
struct KeptLine {
    std::string text;
    bool unknown = false;
};

class WorldView {
public:
    explicit WorldView(World& world) : world_(world) {}

    // Changes whenever a vessel becomes live or goes: while it stays, the
    // live vessels (World::Vessels) are the same.
    std::uint64_t VesselsVersion() const;
    // The live vessel of that name, without regard to case (live vessels'
    // names differ so); null if none.
    OBJHANDLE VesselNamed(std::string_view name) const;

    const std::string& Name(OBJHANDLE vessel) const;
    const std::string& ClassName(OBJHANDLE vessel) const;
    // The display mode its callbacks set last (HUD_ORBIT until they set one).
    int HudMode(OBJHANDLE vessel) const;
    // The vessel it is attached to by its to-parent point, or null.
    OBJHANDLE Parent(OBJHANDLE vessel) const;
    // Its scenario lines that neither its class nor the host took, in the
    // order read.
    std::vector<UntakenLine> UntakenLines(OBJHANDLE vessel) const;
    // Its kept scenario lines, in the order read.
    std::vector<KeptLine> KeptLines(OBJHANDLE vessel) const;
    VesselFlight Flight(OBJHANDLE vessel) const;
    VesselLight Light(OBJHANDLE vessel) const;
    // The body of that name (exact, as the solar system names them).
    BodyState Body(std::string_view name) const;

private:
    World& world_;
};

}  // namespace vhost

#endif  // VHOST_WORLD_VIEW_H
