// gravity_field.cpp - point masses and the reference body's J2, relative to
// the reference body.
#include "gravity_field.h"

#include <cmath>

#include "constants.h"

namespace vhost::phys {

namespace {

// GM d / |d|^3: the pull toward a body at offset d.
Vec3 PullToward(const Vec3& d_m, double gm_m3_s2)
{
    const double d2 = Dot(d_m, d_m);
    return d_m * (gm_m3_s2 / (d2 * std::sqrt(d2)));
}

// The bodies' GM (GetBodyConstants's), by body index.
static_assert(kBodyCount == 3 && kSun == 0 && kEarth == 1 && kMoon == 2, "the table's order");
constexpr std::array<double, kBodyCount> kGm_m3_s2{kSunGM_m3_s2, kEarthGM_m3_s2, kMoonGM_m3_s2};

}  // namespace

Oblateness OblatenessOf(std::size_t body)
{
    switch (body) {
    case kEarth:
        return Oblateness{kEarthJ2, kEarthJ2Radius_m};
    case kMoon:
        return Oblateness{kMoonJ2, kMoonJ2Radius_m};
    default:
        return Oblateness{};
    }
}

ReferenceView ViewFromOffsets(std::size_t ref, const std::array<Vec3, kBodyCount>& offset_m)
{
    ReferenceView view;
    view.ref = ref;
    std::size_t i = 0;
    for (std::size_t k = 0; k < kBodyCount; ++k) {
        if (k == ref) continue;
        view.others[i++] = ReferenceView::Other{k, kGm_m3_s2[k], offset_m[k], PullToward(offset_m[k], kGm_m3_s2[k])};
    }
    return view;
}

ReferenceView ViewFrom(std::size_t ref, const BodyPositions& pos_global_m)
{
    std::array<Vec3, kBodyCount> offset_m;
    for (std::size_t k = 0; k < kBodyCount; ++k) offset_m[k] = pos_global_m[k] - pos_global_m[ref];
    return ViewFromOffsets(ref, offset_m);
}

ReferenceFigure FigureOf(const GravityModel& model, std::size_t ref, const Vec3& angvel_global_rad_s)
{
    ReferenceFigure f;
    f.gm_m3_s2 = kGm_m3_s2[ref];
    f.pole = Unit(-angvel_global_rad_s);
    const Oblateness o = OblatenessOf(ref);
    if (model.oblateness) f.j2GmR2_m5_s2 = o.j2 * f.gm_m3_s2 * o.radius_m * o.radius_m;
    return f;
}

Vec3 OblatenessAcceleration_m_s2(const ReferenceFigure& figure, const Vec3& rho_m)
{
    ReferenceFigure pointMass = figure;
    pointMass.j2GmR2_m5_s2 = 0;
    return CentralAcceleration_m_s2(figure, rho_m) - CentralAcceleration_m_s2(pointMass, rho_m);
}

}  // namespace vhost::phys
