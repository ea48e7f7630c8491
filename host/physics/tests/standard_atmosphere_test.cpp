// The U.S. Standard Atmosphere, 1976: density, pressure and temperature at
// the standard's own tabulated heights (its Table I, geometric altitude),
// the joint at 86 km, and the model's bounds.
#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "physics/standard_atmosphere.h"

namespace vhost::phys {
namespace {

TEST(StandardAtmosphereTest, MatchesTheStandardsTableAtItsHeights)
{
    // Table I of NOAA-S/T 76-1562: the layers' values to 86 km come from
    // the equations, those above from the interpolated table; every one
    // within 1 % (density, pressure) and 0.05 % (temperature).
    const struct {
        double alt_km, density_kg_m3, pressure_pa, temperature_k;
    } table[] = {
        {0, 1.2250, 1.01325e5, 288.150},      {1, 1.1117, 8.9876e4, 281.651},
        {2, 1.0066, 7.9501e4, 275.154},       {5, 7.3643e-1, 5.4048e4, 255.676},
        {10, 4.1351e-1, 2.6500e4, 223.252},   {11, 3.6480e-1, 2.2700e4, 216.774},
        {15, 1.9476e-1, 1.2111e4, 216.650},   {20, 8.8910e-2, 5.5293e3, 216.650},
        {25, 4.0084e-2, 2.5492e3, 221.552},   {30, 1.8410e-2, 1.1970e3, 226.509},
        {32, 1.3555e-2, 8.8906e2, 228.490},   {40, 3.9957e-3, 2.8714e2, 250.350},
        {50, 1.0269e-3, 7.9779e1, 270.650},   {60, 3.0968e-4, 2.1958e1, 247.021},
        {70, 8.2829e-5, 5.2209, 219.585},     {80, 1.8458e-5, 1.0524, 198.639},
        {86, 6.958e-6, 3.7338e-1, 186.87},    {90, 3.416e-6, 1.8359e-1, 186.87},
        {100, 5.604e-7, 3.2011e-2, 195.08},   {110, 9.708e-8, 7.1042e-3, 240.00},
        {120, 2.222e-8, 2.5382e-3, 360.00},   {130, 8.152e-9, 1.2505e-3, 469.27},
        {140, 3.831e-9, 7.2028e-4, 559.63},   {150, 2.076e-9, 4.5422e-4, 634.39},
        {160, 1.233e-9, 3.0395e-4, 696.29},   {170, 7.815e-10, 2.1210e-4, 747.57},
        {180, 5.194e-10, 1.5271e-4, 790.07},  {190, 3.581e-10, 1.1266e-4, 825.31},
        {200, 2.541e-10, 8.4736e-5, 854.56},  {250, 6.073e-11, 2.4767e-5, 941.33},
        {300, 1.916e-11, 8.7704e-6, 976.01},  {350, 7.014e-12, 3.4498e-6, 990.06},
        {400, 2.803e-12, 1.4518e-6, 995.83},  {450, 1.184e-12, 6.4468e-7, 998.22},
        {500, 5.215e-13, 3.0236e-7, 999.24},  {600, 1.137e-13, 8.2130e-8, 999.85},
        {700, 3.070e-14, 3.1908e-8, 999.99},  {800, 1.136e-14, 1.7036e-8, 1000.00},
        {900, 5.759e-15, 1.0873e-8, 1000.00}, {1000, 3.561e-15, 7.5138e-9, 1000.00},
    };
    for (const auto& row : table) {
        const AirState air = StandardAtmosphere1976(row.alt_km * 1000);
        EXPECT_NEAR(air.density_kg_m3 / row.density_kg_m3, 1, 0.01) << row.alt_km << " km";
        EXPECT_NEAR(air.pressure_pa / row.pressure_pa, 1, 0.01) << row.alt_km << " km";
        EXPECT_NEAR(air.temperature_k / row.temperature_k, 1, 5e-4) << row.alt_km << " km";
        EXPECT_EQ(StandardDensity1976_kg_m3(row.alt_km * 1000), air.density_kg_m3) << row.alt_km << " km";
    }
}

TEST(StandardAtmosphereTest, IsContinuousAndFallsWithHeightToItsTop)
{
    // Every 50 m from the ground to 1000 km: the density and pressure fall,
    // by no more than the layers' or the table's local steps allow (no
    // jump at 86 km, where the layers meet the table, nor between the
    // tabulated heights).
    AirState last = StandardAtmosphere1976(0);
    for (int i = 1; i <= 20000; ++i) {
        const double alt_m = i * 50.0;
        const AirState air = StandardAtmosphere1976(alt_m);
        ASSERT_LT(air.density_kg_m3, last.density_kg_m3) << alt_m << " m";
        ASSERT_LT(air.pressure_pa, last.pressure_pa) << alt_m << " m";
        // The scale height is never below 5 km: 50 m lose at most 1 %.
        ASSERT_GT(air.density_kg_m3, 0.99 * last.density_kg_m3) << alt_m << " m";
        ASSERT_GT(air.pressure_pa, 0.99 * last.pressure_pa) << alt_m << " m";
        ASSERT_NEAR(air.temperature_k, last.temperature_k, 1.0) << alt_m << " m";
        last = air;
    }
    // Across the joint at 86 km.
    const AirState below = StandardAtmosphere1976(85999.999), above = StandardAtmosphere1976(86000.001);
    EXPECT_NEAR(above.density_kg_m3 / below.density_kg_m3, 1, 1e-3);
    EXPECT_NEAR(above.pressure_pa / below.pressure_pa, 1, 1e-3);
}

TEST(StandardAtmosphereTest, BetweenTheTabulatedHeightsTheAirWeighsWhatThePressureFalls)
{
    // Above 86 km the density and pressure are interpolated apart, each in
    // its logarithm: between two tabulated heights the air's weight,
    // integral of rho g dz with g = g0 (r0 / (r0 + z))^2, must be the fall of
    // the pressure, as in the standard.  A straight line in the logarithm
    // misses that by up to 10 % (110-120 km), a cubic with its slopes from
    // the neighbouring values alone by 2.2 % there; with the slopes of the
    // standard's physics it is within 1 %.
    const double heights_km[] = {86,  90,  100, 110, 120, 130, 140, 150, 160, 170, 180, 190,
                                 200, 250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000};
    for (std::size_t i = 0; i + 1 < std::size(heights_km); ++i) {
        const double z0 = heights_km[i] * 1000, z1 = heights_km[i + 1] * 1000;
        constexpr int kParts = 200;  // Simpson's rule
        double weight_pa = 0;
        for (int j = 0; j <= kParts; ++j) {
            const double z = z0 + (z1 - z0) * j / kParts;
            const double g = 9.80665 * std::pow(6356766.0 / (6356766.0 + z), 2);
            const double w = j == 0 || j == kParts ? 1 : (j % 2 ? 4 : 2);
            weight_pa += w * StandardDensity1976_kg_m3(z) * g;
        }
        weight_pa *= (z1 - z0) / kParts / 3;
        const double fall_pa = StandardAtmosphere1976(z0).pressure_pa - StandardAtmosphere1976(z1).pressure_pa;
        EXPECT_NEAR(weight_pa / fall_pa, 1, 0.01) << heights_km[i] << " to " << heights_km[i + 1] << " km";
    }
}

TEST(StandardAtmosphereTest, HasNoAirAboveItsTopAndTheGroundsAirBelowTheGround)
{
    const AirState ground = StandardAtmosphere1976(0);
    const struct {
        double alt_m, density_kg_m3, pressure_pa, temperature_k;
    } cases[] = {
        {1000000.5, 0, 0, 1000},
        {4e7, 0, 0, 1000},
        {-100, ground.density_kg_m3, ground.pressure_pa, 288.15},
    };
    for (const auto& c : cases) {
        const AirState air = StandardAtmosphere1976(c.alt_m);
        EXPECT_EQ(air.density_kg_m3, c.density_kg_m3) << c.alt_m << " m";
        EXPECT_EQ(air.pressure_pa, c.pressure_pa) << c.alt_m << " m";
        EXPECT_NEAR(air.temperature_k, c.temperature_k, 1e-3) << c.alt_m << " m";
        EXPECT_EQ(StandardDensity1976_kg_m3(c.alt_m), c.density_kg_m3) << c.alt_m << " m";
    }
    EXPECT_TRUE(std::isnan(StandardDensity1976_kg_m3(std::nan(""))));
}

}  // namespace
}  // namespace vhost::phys
