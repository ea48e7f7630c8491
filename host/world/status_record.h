// status_record.h - a vessel's state as the version-2 status record that
// GetStatusEx fills and oapiCreateVesselEx reads.
//
// The record carries the position and velocity relative to the reference
// body, the orientation angles (physics/rigid_body.h) and the angular
// velocity, the landed place (surf_lng positive toward the east, as in the
// scenario lines), every tank's level and every thruster's level.
#ifndef VHOST_STATUS_RECORD_H
#define VHOST_STATUS_RECORD_H

#include <vector>

#include "flight_model.h"
#include "object_table.h"
#include "records.h"

namespace vhost {

// The lists a filled record points into; they stay valid until the next
// fill with the same lists.
struct StatusLists {
    std::vector<VESSELSTATUS2_FUELSPEC> fuel;
    std::vector<VESSELSTATUS2_THRUSTSPEC> thrust;
};

// Fills every field of st from the vessel (its version is left alone).
void FillStatus(const VesselRecord& v, FlightModel& flight, VESSELSTATUS2& st, StatusLists& lists);

// Takes the vessel's place, motion and transponder channel from st (a landed
// vessel then stands where the record says); with lists, its tank and
// thruster levels too (as the record's flags say).
void ApplyStatus(VesselRecord& v, const VESSELSTATUS2& st, bool lists, const ObjectTable& objects);

}  // namespace vhost

#endif  // VHOST_STATUS_RECORD_H
