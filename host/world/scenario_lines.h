// scenario_lines.h - the host's own scenario lines of a vessel: free
// functions over the object table and the flight model, so that they are
// read and written the same way with or without a World.
//
// The host's lines, in the order HostScenarioLines writes them:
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
// then the kept lines (below).  Read, not written:
//   FUEL l          every tank's level, the older form of PRPLEVEL (saved
//                   as PRPLEVEL)
// An attached vessel is written as orbiting, with the place it has at its
// parent's point; loaded, it stands there again whatever its own position
// lines say (the parent comes first in a scenario, so that the place comes
// from the parent's loaded state).
// The position lines of the vessel's kind are always written.  Numbers are
// written in the fewest digits that read back as the same double
// (FormatNumber; a negative zero as 0), so that save, load and save give
// the same lines.  Loading accepts the keys in any case and in any
// order (a landed vessel without POS stands below its RPOS, which the World
// sees to at the end of loading); a malformed value, an unknown body or
// parent is refused with the reason and changes nothing.
//
// Kept lines: a line with another key is not modelled but kept, trimmed and
// otherwise as read, in the vessel's keptLines, and written back after the
// host's own lines: the simulator's own lines the host does not model
// (NAVFREQ, XPDR, DOCKINFO, IDS, AFCMODE, NAVMODE, RCSMODE, ALT) and any
// other, which is marked unknown.  Their values are not read.  A line that
// holds a control character (text.h, FindControl) is refused instead.
//
// Frames: docs/architecture.md, "Frames".  AROT 0 0 0 puts the vessel's
// axes along the global ones; the POS longitude is the one oapiGlobalToEqu
// gives on the body; VROT follows the frames' left-hand rule.
#ifndef VHOST_SCENARIO_LINES_H
#define VHOST_SCENARIO_LINES_H

#include <string>
#include <string_view>
#include <vector>

#include "flight_model.h"
#include "object_table.h"
#include "records.h"

namespace vhost {

// The host's own lines for the vessel, in order.
std::vector<std::string> HostScenarioLines(const VesselRecord& v, const ObjectTable& objects);

// Applies one of the host's own lines to the vessel, or keeps a line that
// is none of them: "" when applied or kept, otherwise the reason it was
// refused (nothing changed then).
std::string ApplyHostScenarioLine(VesselRecord& v, std::string_view line, const ObjectTable& objects,
                                  FlightModel& flight);

}  // namespace vhost

#endif  // VHOST_SCENARIO_LINES_H
