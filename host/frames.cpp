// frames.cpp - rotation matrices and orientation angles.
#include "frames.h"

#include <cmath>

namespace vhost {

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
}  // namespace

Mat3 Mat3::Identity()
{
    return Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

Mat3 Mat3::FromColumns(const VECTOR3& x, const VECTOR3& y, const VECTOR3& z)
{
    return Mat3{{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
}

VECTOR3 Mat3::Column(int c) const { return VECTOR3{m[0][c], m[1][c], m[2][c]}; }

Mat3 Mat3::Transposed() const
{
    Mat3 t{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m[c][r];
    return t;
}

VECTOR3 operator*(const Mat3& r, const VECTOR3& v)
{
    return VECTOR3{r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
                   r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
                   r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

Mat3 operator*(const Mat3& a, const Mat3& b)
{
    Mat3 p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return p;
}

Mat3 MatrixFromAngles(const VECTOR3& angles_rad)
{
    const double ca = std::cos(angles_rad.x), sa = std::sin(angles_rad.x);
    const double cb = std::cos(angles_rad.y), sb = std::sin(angles_rad.y);
    const double cc = std::cos(angles_rad.z), sc = std::sin(angles_rad.z);
    const Mat3 rx{{{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}}};
    const Mat3 ry{{{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}}};
    const Mat3 rz{{{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}}};
    return rz * ry * rx;
}

VECTOR3 AnglesFromMatrix(const Mat3& r)
{
    // R = Rz(c) Ry(b) Rx(a): R[2][0] = -sin b, R[2][1] = sin a cos b,
    // R[2][2] = cos a cos b, R[1][0] = sin c cos b, R[0][0] = cos c cos b.
    const double sb = -r.m[2][0];
    if (sb >= 1.0 - 1e-12 || sb <= -1.0 + 1e-12) {
        // cos b = 0: only a - c (or a + c) is defined; take a = 0.
        const double b = sb > 0 ? kHalfPi : -kHalfPi;
        const double c = std::atan2(-r.m[0][1], r.m[1][1]);
        return VECTOR3{0.0, b, c};
    }
    return VECTOR3{std::atan2(r.m[2][1], r.m[2][2]), std::asin(sb), std::atan2(r.m[1][0], r.m[0][0])};
}

}  // namespace vhost
