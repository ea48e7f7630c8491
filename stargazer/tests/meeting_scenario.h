// meeting_scenario.h - the meeting of the spacecraft and the ground station,
// shared by the ground link's tests and the host's end-to-end tests: a
// transfer started there completes in a little over 20 s.
#ifndef STARGAZER_TESTS_MEETING_SCENARIO_H
#define STARGAZER_TESTS_MEETING_SCENARIO_H

namespace stargazer_test {

// The ground station at its place in Florida and the spacecraft 500 km
// straight above it, drifting with Earth's surface, its +z axis pointing
// down at the station.
inline constexpr char kMeetingScenario[] =
    "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.5200\nEND_ENVIRONMENT\n"
    "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n"
    "BEGIN_SHIPS\n"
    "Stargazer:Stargazer\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS -4952361.311548 -1851154.797513 4388407.658323\n"
    "  RVEL 251.1 -331.3 143.6\n"
    "  AROT 164.370527 48.455068 180.000000\n"
    "  VROT 0 0 0\n"
    "END\n"
    "Outpost:Outpost\n"
    "  STATUS Landed Earth\n"
    "  POS -80.604000 28.608000\n"
    "  HEADING 90.000000\n"
    "END\n"
    "END_SHIPS\n";

}  // namespace stargazer_test

#endif  // STARGAZER_TESTS_MEETING_SCENARIO_H
