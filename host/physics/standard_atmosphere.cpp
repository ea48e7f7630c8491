// standard_atmosphere.cpp - the U.S. Standard Atmosphere, 1976: its layers to
// 86 km and its tabulated upper atmosphere.
#include "standard_atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace vhost::phys {

namespace {

// ---- The layers to 86 km (the standard's section 1.2) ----------------------
constexpr double kR0_m = 6356766.0;                                 // effective Earth radius of the geopotential
constexpr double kG0_m_s2 = 9.80665;                                // sea-level gravity
constexpr double kM0_kg_kmol = 28.9644;                             // sea-level mean molecular weight
constexpr double kRStar_J_kmol_K = 8314.32;                         // gas constant
constexpr double kGM_R = kG0_m_s2 * kM0_kg_kmol / kRStar_J_kmol_K;  // K per geopotential m

struct Layer {
    double base_m;      // H_b, geopotential m
    double gradient;    // L_b, K per geopotential m
    double baseTemp_k;  // T_b (molecular-scale)
    double basePressure_pa;
};

constexpr std::size_t kLayerCount = 7;
constexpr std::array<double, kLayerCount + 1> kLayerBase_m{0, 11000, 20000, 32000, 47000, 51000, 71000, 84852};
constexpr std::array<double, kLayerCount> kLayerGradient{-6.5e-3, 0, 1.0e-3, 2.8e-3, 0, -2.8e-3, -2.0e-3};

// The layers' base temperatures and pressures, each from the layer below
// (T_0 = 288.15 K, P_0 = 101325 Pa).
std::array<Layer, kLayerCount> MakeLayers()
{
    std::array<Layer, kLayerCount> layers{};
    double t_k = 288.15, p_pa = 101325.0;
    for (std::size_t i = 0; i < kLayerCount; ++i) {
        layers[i] = Layer{kLayerBase_m[i], kLayerGradient[i], t_k, p_pa};
        const double thick_m = kLayerBase_m[i + 1] - kLayerBase_m[i];
        const double top_k = t_k + kLayerGradient[i] * thick_m;
        p_pa = kLayerGradient[i] == 0 ? p_pa * std::exp(-kGM_R * thick_m / t_k)
                                      : p_pa * std::pow(t_k / top_k, kGM_R / kLayerGradient[i]);
        t_k = top_k;
    }
    return layers;
}

const std::array<Layer, kLayerCount>& Layers()
{
    static const std::array<Layer, kLayerCount> layers = MakeLayers();
    return layers;
}

// The molecular-scale temperature and the pressure at a geometric altitude
// within the layers (0 to 86 km).
void LayerAir(double alt_m, double& tm_k, double& p_pa)
{
    const double h_m = kR0_m * alt_m / (kR0_m + alt_m);
    const std::array<Layer, kLayerCount>& layers = Layers();
    std::size_t i = kLayerCount - 1;
    while (i > 0 && h_m < layers[i].base_m) --i;
    const Layer& l = layers[i];
    tm_k = l.baseTemp_k + l.gradient * (h_m - l.base_m);
    p_pa = l.gradient == 0 ? l.basePressure_pa * std::exp(-kGM_R * (h_m - l.base_m) / l.baseTemp_k)
                           : l.basePressure_pa * std::pow(l.baseTemp_k / tm_k, kGM_R / l.gradient);
}

// M / M0 between 80 and 86 km (the standard's Table 8 end points).
double MolecularWeightRatio(double alt_m)
{
    constexpr double kFrom_m = 80000.0, kRatioAt86 = 0.999579;
    if (alt_m <= kFrom_m) return 1.0;
    return 1.0 + (kRatioAt86 - 1.0) * (alt_m - kFrom_m) / (kStandardAtmosphereLayersTop_m - kFrom_m);
}

// ---- 86 to 1000 km: the standard's Table I ---------------------------------
struct Tabulated {
    double alt_km, density_kg_m3, pressure_pa;
};
// Geometric altitude, density and pressure as the standard tabulates them.
constexpr std::size_t kUpperCount = 24;
constexpr std::array<Tabulated, kUpperCount> kUpperTable{{
    {86, 6.958e-6, 3.7338e-1},   {90, 3.416e-6, 1.8359e-1},   {100, 5.604e-7, 3.2011e-2},  {110, 9.708e-8, 7.1042e-3},
    {120, 2.222e-8, 2.5382e-3},  {130, 8.152e-9, 1.2505e-3},  {140, 3.831e-9, 7.2028e-4},  {150, 2.076e-9, 4.5422e-4},
    {160, 1.233e-9, 3.0395e-4},  {170, 7.815e-10, 2.1210e-4}, {180, 5.194e-10, 1.5271e-4}, {190, 3.581e-10, 1.1266e-4},
    {200, 2.541e-10, 8.4736e-5}, {250, 6.073e-11, 2.4767e-5}, {300, 1.916e-11, 8.7704e-6}, {350, 7.014e-12, 3.4498e-6},
    {400, 2.803e-12, 1.4518e-6}, {450, 1.184e-12, 6.4468e-7}, {500, 5.215e-13, 3.0236e-7}, {600, 1.137e-13, 8.2130e-8},
    {700, 3.070e-14, 3.1908e-8}, {800, 1.136e-14, 1.7036e-8}, {900, 5.759e-15, 1.0873e-8}, {1000, 3.561e-15, 7.5138e-9},
}};

// The standard's kinetic temperature above 86 km (its section 1.3) and its
// rate with height, K/km (continuous at the joints of the segments).
constexpr double kR0_km = kR0_m / 1000;
constexpr double kEllipseA_k = -76.3232, kEllipseB_km = -19.9429;
constexpr double kExosphereLambda_per_km = 0.01875;

double UpperTemperature_k(double alt_km)
{
    if (alt_km <= 91) return 186.8673;
    if (alt_km <= 110) {
        const double x = (alt_km - 91) / kEllipseB_km;
        return 263.1905 + kEllipseA_k * std::sqrt(1 - x * x);
    }
    if (alt_km <= 120) return 240 + 12 * (alt_km - 110);
    const double xi_km = (alt_km - 120) * (kR0_km + 120) / (kR0_km + alt_km);
    return 1000 - 640 * std::exp(-kExosphereLambda_per_km * xi_km);
}

double UpperTemperatureRate_k_km(double alt_km)
{
    if (alt_km <= 91) return 0;
    if (alt_km <= 110) {
        const double x = (alt_km - 91) / kEllipseB_km;
        return -kEllipseA_k * x / (kEllipseB_km * std::sqrt(1 - x * x));
    }
    if (alt_km <= 120) return 12;
    const double xi_km = (alt_km - 120) * (kR0_km + 120) / (kR0_km + alt_km);
    const double dxi = (kR0_km + 120) * (kR0_km + 120) / ((kR0_km + alt_km) * (kR0_km + alt_km));
    return 640 * kExosphereLambda_per_km * std::exp(-kExosphereLambda_per_km * xi_km) * dxi;
}

// The logarithms of the tabulated densities and pressures with their slopes
// (per km) at the tabulated heights.  The pressure's slope is the
// hydrostatic one, -g M / (R* T), the density's that with the rates of the
// temperature and the mean molecular weight, d ln rho = d ln P + d ln M -
// d ln T, at each height: M = rho R* T / P from the table's own numbers
// (its rate the slope at the middle point of the parabola through the
// height and its neighbours, the chord's at the ends), T and its rate the
// standard's equations, g = g0 (r0 / (r0 + Z))^2.
struct LogCurves {
    std::array<double, kUpperCount> density{}, densitySlope{}, pressure{}, pressureSlope{};
};

LogCurves MakeCurves()
{
    LogCurves c;
    std::array<double, kUpperCount> logM{};
    for (std::size_t i = 0; i < kUpperCount; ++i) {
        const Tabulated& t = kUpperTable[i];
        c.density[i] = std::log(t.density_kg_m3);
        c.pressure[i] = std::log(t.pressure_pa);
        logM[i] = std::log(t.density_kg_m3 * kRStar_J_kmol_K * UpperTemperature_k(t.alt_km) / t.pressure_pa);
    }
    const auto chord = [&](std::size_t i) {
        return (logM[i + 1] - logM[i]) / (kUpperTable[i + 1].alt_km - kUpperTable[i].alt_km);
    };
    for (std::size_t i = 0; i < kUpperCount; ++i) {
        double logMRate = 0;
        if (i == 0) {
            logMRate = chord(0);
        } else if (i + 1 == kUpperCount) {
            logMRate = chord(i - 1);
        } else {
            const double h0 = kUpperTable[i].alt_km - kUpperTable[i - 1].alt_km;
            const double h1 = kUpperTable[i + 1].alt_km - kUpperTable[i].alt_km;
            logMRate = (h1 * chord(i - 1) + h0 * chord(i)) / (h0 + h1);
        }
        const double z_km = kUpperTable[i].alt_km;
        const double t_k = UpperTemperature_k(z_km);
        const double g = kG0_m_s2 * (kR0_km / (kR0_km + z_km)) * (kR0_km / (kR0_km + z_km));
        const double molecularWeight = std::exp(logM[i]);
        c.pressureSlope[i] = -g * molecularWeight / (kRStar_J_kmol_K * t_k) * 1000;
        c.densitySlope[i] = c.pressureSlope[i] + logMRate - UpperTemperatureRate_k_km(z_km) / t_k;
    }
    return c;
}

// Each interval's two cubics in power form, in the fraction s (0 to 1) of
// the interval: ln = c0 + s (c1 + s (c2 + s c3)), from the Hermite form
// (H the interval in km): c0 = y0, c1 = H m0, c2 = 3 (y1 - y0) - H (2 m0 +
// m1), c3 = 2 (y0 - y1) + H (m0 + m1).
struct Segment {
    double base_m = 0, perSpan_1_m = 0;
    std::array<double, 4> logDensity{}, logPressure{};
};
using Segments = std::array<Segment, kUpperCount - 1>;

std::array<double, 4> PowerForm(double y0, double m0, double y1, double m1, double span_km)
{
    return {y0, span_km * m0, 3 * (y1 - y0) - span_km * (2 * m0 + m1), 2 * (y0 - y1) + span_km * (m0 + m1)};
}

Segments MakeSegments()
{
    const LogCurves c = MakeCurves();
    Segments segments;
    for (std::size_t i = 0; i + 1 < kUpperCount; ++i) {
        const double span_km = kUpperTable[i + 1].alt_km - kUpperTable[i].alt_km;
        Segment& g = segments[i];
        g.base_m = kUpperTable[i].alt_km * 1000;
        g.perSpan_1_m = 1 / (span_km * 1000);
        g.logDensity = PowerForm(c.density[i], c.densitySlope[i], c.density[i + 1], c.densitySlope[i + 1], span_km);
        g.logPressure =
            PowerForm(c.pressure[i], c.pressureSlope[i], c.pressure[i + 1], c.pressureSlope[i + 1], span_km);
    }
    return segments;
}

// The intervals' cubics, and the interval of each 2 km band of altitude
// from 86 km to 1000 km (every tabulated height is a whole number of 2 km,
// so a band lies within one interval).
constexpr double kBand_m = 2000.0;
constexpr int kFirstBand = 43;           // 86 km
constexpr std::size_t kBandCount = 458;  // to 1000 km, its own band included

struct UpperAir {
    Segments segments;
    std::array<unsigned char, kBandCount> bandSegment{};
};

UpperAir MakeUpperAir()
{
    UpperAir air;
    air.segments = MakeSegments();
    std::size_t i = 0;
    for (std::size_t b = 0; b < kBandCount; ++b) {
        const double bandStart_km = static_cast<double>(static_cast<int>(b) + kFirstBand) * (kBand_m / 1000);
        while (i + 2 < kUpperCount && kUpperTable[i + 1].alt_km <= bandStart_km) ++i;
        air.bandSegment[b] = static_cast<unsigned char>(i);
    }
    return air;
}

// Made as the program starts (no static object of the host reads the air).
const UpperAir kUpperAir = MakeUpperAir();

// The interval of the table that holds the altitude (m, above 86 km and at
// most 1000 km): a height at a tabulated one is in the interval it starts,
// 1000 km in the last.  (The band's index, the altitude over 2 km rounded
// down, is exact: a quotient just below a whole number never rounds up to
// it here.)
const Segment& SegmentAt(double alt_m)
{
    const auto band = static_cast<std::size_t>(static_cast<int>(alt_m / kBand_m) - kFirstBand);
    return kUpperAir.segments[kUpperAir.bandSegment[band]];
}

double Cubic(const std::array<double, 4>& c, double s) { return c[0] + s * (c[1] + s * (c[2] + s * c[3])); }

}  // namespace

AirState StandardAtmosphere1976(double alt_m)
{
    alt_m = std::max(alt_m, 0.0);
    AirState air;
    if (alt_m > kStandardAtmosphereLayersTop_m && alt_m <= kStandardAtmosphereTop_m) {
        const Segment& g = SegmentAt(alt_m);
        const double s = (alt_m - g.base_m) * g.perSpan_1_m;
        air.density_kg_m3 = std::exp(Cubic(g.logDensity, s));
        air.pressure_pa = std::exp(Cubic(g.logPressure, s));
        air.temperature_k = UpperTemperature_k(alt_m / 1000);
        return air;
    }
    if (alt_m > kStandardAtmosphereTop_m) {
        air.temperature_k = UpperTemperature_k(kStandardAtmosphereTop_m / 1000);
        return air;
    }
    // The layers (and a height that is not a number).
    double tm_k = 0, p_pa = 0;
    LayerAir(alt_m, tm_k, p_pa);
    air.pressure_pa = p_pa;
    air.density_kg_m3 = p_pa * kM0_kg_kmol / (kRStar_J_kmol_K * tm_k);
    air.temperature_k = tm_k * MolecularWeightRatio(alt_m);
    return air;
}

double StandardDensity1976_kg_m3(double alt_m)
{
    if (alt_m > kStandardAtmosphereLayersTop_m && alt_m <= kStandardAtmosphereTop_m) {
        const Segment& g = SegmentAt(alt_m);
        return std::exp(Cubic(g.logDensity, (alt_m - g.base_m) * g.perSpan_1_m));
    }
    if (alt_m > kStandardAtmosphereTop_m) return 0.0;
    return StandardAtmosphere1976(alt_m).density_kg_m3;
}

}  // namespace vhost::phys
