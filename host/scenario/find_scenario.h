// find_scenario.h - the scenario file a name on vessel-host's command line
// stands for.
#ifndef VHOST_FIND_SCENARIO_H
#define VHOST_FIND_SCENARIO_H

#include <string>
#include <vector>

#include "input/input_error.h"

namespace vhost {

// The paths a scenario name is looked for at, in order: the name as given
// (a path), then ROOT/Scenarios/NAME, then ROOT/Scenarios/NAME.scn when the
// name does not end in .scn (any case); each path once.  An empty name is
// the bundled mission, ROOT/Scenarios/Mission.scn.
std::vector<std::string> ScenarioCandidates(const std::string& given, const std::string& root);

// The first of the candidates that is a regular file; else the first that
// is there at all (a folder, a device: reading it says what it is).  Throws
// InputError under the given name when none is there, naming the folder and
// the names looked for in it (as excerpts): "Missionn: cannot read the
// scenario: No such file or directory; looked in ROOT/Scenarios for
// Missionn and Missionn.scn too".
std::string FindScenarioFile(const std::string& given, const std::string& root);

}  // namespace vhost

#endif  // VHOST_FIND_SCENARIO_H
