// run_events.h - what happened in a run, and when: the events the World
// notes as they happen (vessels a module creates or deletes, touchdowns,
// attachments made or released), for the run's summary.
//
// An event is noted where it happens, so it is rare by nature: noting one
// may allocate, and no step that has no event pays anything for the list.
#ifndef VHOST_RUN_EVENTS_H
#define VHOST_RUN_EVENTS_H

#include <string>
#include <vector>

namespace vhost {

struct RunEvent {
    double simt_s;       // simulation time of the event
    std::string vessel;  // the vessel it happened to
    std::string what;    // what happened, e.g. "created by Stargazer (class Baylid)"
};

using RunEvents = std::vector<RunEvent>;

}  // namespace vhost

#endif  // VHOST_RUN_EVENTS_H
