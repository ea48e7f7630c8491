// rigid_body.cpp - Euler's equations, attitude propagation and orientation
// angles.
#include "rigid_body.h"

#include <cmath>

#include "constants.h"

namespace vhost::phys {

namespace {

// R [w]x: the derivative of the rotation matrix.
Mat3 RotationRate(const Mat3& r, const Vec3& w)
{
    const Mat3 skew{{{0, -w.z, w.y}, {w.z, 0, -w.x}, {-w.y, w.x, 0}}};
    return r * skew;
}

Mat3 AddScaled(const Mat3& a, const Mat3& b, double s)
{
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = a.m[i][j] + b.m[i][j] * s;
    return out;
}

double AccelAbout(double inertia, double net_torque) { return inertia > 0 ? net_torque / inertia : 0.0; }

// How close sin b may come to +-1 before b is taken as +-pi/2.
constexpr double kGimbalLockMargin = 1e-12;

}  // namespace

Vec3 AngularAcceleration_body(const Vec3& inertia_kg_m2, const Vec3& angvel_body_rad_s, const Vec3& torque_body_nm)
{
    const Vec3& w = angvel_body_rad_s;
    const Vec3 h{inertia_kg_m2.x * w.x, inertia_kg_m2.y * w.y, inertia_kg_m2.z * w.z};
    const Vec3 net = torque_body_nm - Cross(w, h);
    return Vec3{AccelAbout(inertia_kg_m2.x, net.x), AccelAbout(inertia_kg_m2.y, net.y),
                AccelAbout(inertia_kg_m2.z, net.z)};
}

void StepAttitude(const Vec3& pmi_m2, double mass_kg, const Vec3& torque_body_nm, double dt_s, AttitudeState& state)
{
    const Vec3 inertia = InertiaFromPmi_kg_m2(pmi_m2, mass_kg);
    const double h = dt_s;
    const Mat3& r0 = state.rot_body_to_global;
    const Vec3& w0 = state.angvel_body_rad_s;

    const Mat3 k1r = RotationRate(r0, w0);
    const Vec3 k1w = AngularAcceleration_body(inertia, w0, torque_body_nm);
    const Vec3 w2 = w0 + k1w * (0.5 * h);
    const Mat3 k2r = RotationRate(AddScaled(r0, k1r, 0.5 * h), w2);
    const Vec3 k2w = AngularAcceleration_body(inertia, w2, torque_body_nm);
    const Vec3 w3 = w0 + k2w * (0.5 * h);
    const Mat3 k3r = RotationRate(AddScaled(r0, k2r, 0.5 * h), w3);
    const Vec3 k3w = AngularAcceleration_body(inertia, w3, torque_body_nm);
    const Vec3 w4 = w0 + k3w * h;
    const Mat3 k4r = RotationRate(AddScaled(r0, k3r, h), w4);
    const Vec3 k4w = AngularAcceleration_body(inertia, w4, torque_body_nm);

    Mat3 r1 = r0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r1.m[i][j] += (k1r.m[i][j] + 2 * k2r.m[i][j] + 2 * k3r.m[i][j] + k4r.m[i][j]) * (h / 6);
    Reorthonormalise(r1);
    state.rot_body_to_global = r1;
    state.angvel_body_rad_s = w0 + (k1w + 2 * k2w + 2 * k3w + k4w) * (h / 6);
}

void Reorthonormalise(Mat3& r)
{
    const Vec3 z = Unit(r.Column(2));
    const Vec3 x_raw = r.Column(0);
    const Vec3 x = Unit(x_raw - z * Dot(x_raw, z));
    r = Mat3::FromColumns(x, Cross(z, x), z);
}

Mat3 MatrixFromEulerAngles(const Vec3& angles_rad)
{
    return RotZ(angles_rad.z) * RotY(angles_rad.y) * RotX(angles_rad.x);
}

Vec3 EulerAnglesFromMatrix(const Mat3& r)
{
    // R = RotZ(c) RotY(b) RotX(a): R[2][0] = -sin b, R[2][1] = sin a cos b,
    // R[2][2] = cos a cos b, R[1][0] = sin c cos b, R[0][0] = cos c cos b.
    const double sb = -r.m[2][0];
    if (sb >= 1.0 - kGimbalLockMargin || sb <= -1.0 + kGimbalLockMargin) {
        // cos b = 0: only a - c (or a + c) is defined; with a = 0,
        // R[0][1] = -sin c and R[1][1] = cos c.
        return Vec3{0.0, sb > 0 ? kPi / 2 : -kPi / 2, std::atan2(-r.m[0][1], r.m[1][1])};
    }
    return Vec3{std::atan2(r.m[2][1], r.m[2][2]), std::asin(sb), std::atan2(r.m[1][0], r.m[0][0])};
}

}  // namespace vhost::phys
