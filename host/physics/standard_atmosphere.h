// standard_atmosphere.h - Earth's air by the U.S. Standard Atmosphere, 1976
// (NOAA-S/T 76-1562, U.S. Government Printing Office, Washington D.C.,
// 1976): density, pressure and temperature at a geometric altitude.
//
// Equations (Z geometric altitude, H geopotential altitude)
//   0 <= Z <= 86 km, the standard's seven layers of linear molecular-scale
//   temperature in geopotential altitude:
//     H = r0 Z / (r0 + Z),                     r0 = 6356.766 km
//     T_M = T_b + L_b (H - H_b)
//     P = P_b (T_b / T_M)^(g0 M0 / (R* L_b))  (L_b != 0)
//     P = P_b exp(-g0 M0 (H - H_b) / (R* T_b)) (L_b = 0)
//     rho = P M0 / (R* T_M)
//     with g0 = 9.80665 m/s^2, M0 = 28.9644 kg/kmol, R* = 8314.32 J/(kmol K),
//     P_0 = 101325 Pa, T_0 = 288.15 K and the layers' bases H_b (km') and
//     gradients L_b (K/km'):  0 -6.5, 11 0, 20 +1.0, 32 +2.8, 47 0,
//     51 -2.8, 71 -2.0 (to 84.852 km', which is Z = 86 km); each base's
//     T_b and P_b follow from the layer below.  The kinetic temperature is
//     T = T_M (M / M0), with M / M0 = 1 below 80 km and taken linear from 1
//     at 80 km to 0.999579 at 86 km (the end points of the standard's
//     Table 8, whose values between lie within 1e-4 of that line).
//   86 < Z <= 1000 km: the standard's Table I densities and pressures at
//     the heights of kUpperTable (standard_atmosphere.cpp), interpolated in
//     the logarithm by a cubic: on each interval the Hermite cubic of ln rho
//     (and of ln P) with the slope at each height that the standard's own
//     physics gives there,
//       d ln P / dZ = -g M / (R* T)                     (hydrostatic)
//       d ln rho / dZ = d ln P / dZ + d ln M / dZ - d ln T / dZ,
//     g = g0 (r0 / (r0 + Z))^2, M = rho R* T / P the mean molecular weight of
//     the table's numbers (its rate from the parabola through the height
//     and its neighbours), T and dT / dZ the standard's equations.  The
//     kinetic temperature from the standard's defining equations:
//       86-91 km   T = 186.8673 K
//       91-110 km  T = 263.1905 - 76.3232 sqrt(1 - ((Z - 91) / -19.9429)^2)
//       110-120 km T = 240 + 12 (Z - 110)                      (K, Z in km)
//       120-1000   T = 1000 - 640 exp(-0.01875 (Z - 120) (r0 + 120) / (r0 + Z))
//   Above 1000 km there is no air (density and pressure 0; the temperature
//   of 1000 km, the exospheric 1000 K).  Below 0 the values at 0.
//
// Assumptions and limitations
//   - One mid-latitude, moderate-solar-activity atmosphere: no weather,
//     winds, seasons, latitude, or the solar cycle (which moves the density
//     at 400 km by a factor of ten).
//   - Between the tabulated heights the interpolated air is in hydrostatic
//     balance to 1 % (its weight between two heights is the fall of its
//     pressure; standard_atmosphere_test), the worst at 90-110 km; a
//     straight line in the logarithm over the same heights would be out of
//     balance by up to 10 % and off the standard by up to 7 %.
//   - Altitude is the caller's (the host's: above the mean radius of its
//     spherical Earth, where the standard's is above sea level).
//   - Allocates nothing; a density costs a look-up of its interval by the
//     2 km band it lies in and one exponential above 86 km, a power or an
//     exponential below.
#ifndef VHOST_PHYS_STANDARD_ATMOSPHERE_H
#define VHOST_PHYS_STANDARD_ATMOSPHERE_H

namespace vhost::phys {

struct AirState {
    double density_kg_m3 = 0;
    double pressure_pa = 0;
    double temperature_k = 0;
};

// Heights of the model, m.
constexpr double kStandardAtmosphereLayersTop_m = 86000.0;
constexpr double kStandardAtmosphereTop_m = 1000000.0;

// The air at a geometric altitude (m).
AirState StandardAtmosphere1976(double alt_m);

// Its density alone (the flight model's need every sub-step), kg/m^3.
double StandardDensity1976_kg_m3(double alt_m);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_STANDARD_ATMOSPHERE_H
