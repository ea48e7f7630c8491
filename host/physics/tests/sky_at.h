// sky_at.h - the bodies' states at a date for the physics tests, from one
// solar system the tests share (its ephemerides keep their samples).
#ifndef VHOST_PHYS_TESTS_SKY_AT_H
#define VHOST_PHYS_TESTS_SKY_AT_H

#include <gtest/gtest.h>

#include "physics/constants.h"
#include "physics/solar_system.h"

namespace vhost::phys::testing {

inline BodyStates StatesAt(double mjd)
{
    static SolarSystem sky;
    BodyStates s;
    EXPECT_TRUE(sky.StatesAt(mjd, s)) << "MJD " << mjd;
    return s;
}

inline BodyState BodyAt(std::size_t body, double mjd) { return StatesAt(mjd)[body]; }

}  // namespace vhost::phys::testing

#endif  // VHOST_PHYS_TESTS_SKY_AT_H
