// rigid_body.h - attitude of a vessel: rotation matrix and angular velocity
// under torque, and the orientation angles of a rotation matrix.
//
// Equations (body frame b = the vessel's own axes, assumed principal axes)
//   Inertia: I = m diag(pmi), pmi the principal moments per unit mass (m^2),
//   m the mass (kg), as the vessel sets them.
//   Euler's equations:  I dw/dt = tau - w x (I w)
//   Attitude kinematics: dR/dt = R [w]x   (R: body axes as columns, global)
//   Method: classical fourth-order Runge-Kutta on (R, w) with the torque held
//   over the step, then R is re-orthonormalised (below).
//   Re-orthonormalisation: Gram-Schmidt on the columns in the order z, x, y:
//     z' = unit(z), x' = unit(x - (x.z') z'), y' = z' x x'.
//   Orientation angles (a, b, c), radians: R = RotZ(c) RotY(b) RotX(a), the
//   host's orientation angles (x first, then y, then z): a and c in
//   (-pi, pi], b = asin(-R[2][0]) in [-pi/2, pi/2]; where |sin b| is within
//   1e-12 of 1 (only a - c or a + c is defined) b = +-pi/2 and a = 0.
//
// Assumptions and limitations
//   - The vessel axes are the principal axes; no products of inertia.
//   - Mass and moments are constant over a step (propellant use changes them
//     between steps only; the rate of change of inertia is not modelled).
//   - An axis with a moment of inertia of 0 or less (a vessel that has set no
//     moments, or no mass) takes no angular acceleration about it: its rate is
//     held rather than becoming infinite.
//   - No gravity-gradient or aerodynamic torques unless the caller adds them
//     to tau.  Allocates nothing.
#ifndef VHOST_PHYS_RIGID_BODY_H
#define VHOST_PHYS_RIGID_BODY_H

#include "vector_math.h"

namespace vhost::phys {

struct AttitudeState {
    Mat3 rot_body_to_global = Mat3::Identity();
    Vec3 angvel_body_rad_s;
};

// Principal moments of inertia (kg m^2) from moments per unit mass and mass.
inline Vec3 InertiaFromPmi_kg_m2(const Vec3& pmi_m2, double mass_kg) { return pmi_m2 * mass_kg; }

// Angular acceleration of Euler's equations, body frame.
Vec3 AngularAcceleration_body(const Vec3& inertia_kg_m2, const Vec3& angvel_body_rad_s, const Vec3& torque_body_nm);

// Advances the attitude over dt_s under the body-frame torque.
void StepAttitude(const Vec3& pmi_m2, double mass_kg, const Vec3& torque_body_nm, double dt_s, AttitudeState& state);

// Makes r orthonormal with determinant +1, keeping its z column's direction.
void Reorthonormalise(Mat3& r);

// Orientation angles (a, b, c) and the rotation matrix they give.
Mat3 MatrixFromEulerAngles(const Vec3& angles_rad);
Vec3 EulerAnglesFromMatrix(const Mat3& r);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_RIGID_BODY_H
