// meeting_scenario.h - the meeting of the spacecraft and the ground station,
// shared by the ground link's tests and the host's end-to-end tests: a
// transfer started there completes in a little over 20 s.
#ifndef STARGAZER_TESTS_MEETING_SCENARIO_H
#define STARGAZER_TESTS_MEETING_SCENARIO_H

namespace stargazer_test {

// The ground station at its place in Florida and the spacecraft 500 km
// straight above it (in the left-handed J2000 ecliptic frame, Earth turned
// to the date), drifting with Earth's surface, its +z axis pointing down at
// the station and its +y axis north.
inline constexpr char kMeetingScenario[] =
    "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.5200\nEND_ENVIRONMENT\n"
    "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n"
    "BEGIN_SHIPS\n"
    "Stargazer:Stargazer\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS -4958151.141457 4388477.278896 -1835449.390393\n"
    "  RVEL 250.084667 143.634340 -332.137483\n"
    "  AROT 65.956251 49.031962 29.870597\n"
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
