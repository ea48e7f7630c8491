// frames.h - rotation matrices and orientation angles of the host's objects.
//
// An object's rotation R has the object's own axes as its columns, in global
// coordinates: global = R * local + position.  Orientation angles (x, y, z)
// in radians describe R = Rz(z) * Ry(y) * Rx(x) with the right-handed
// elementary rotations
//   Rx(a) = [1 0 0; 0 cos a -sin a; 0 sin a cos a], and likewise Ry, Rz.
#ifndef VHOST_FRAMES_H
#define VHOST_FRAMES_H

#include "vessel_api.h"

namespace vhost {

struct Mat3 {
    double m[3][3];  // m[row][column]

    static Mat3 Identity();
    // The matrix whose columns are the three given axes.
    static Mat3 FromColumns(const VECTOR3& x, const VECTOR3& y, const VECTOR3& z);
    VECTOR3 Column(int c) const;
    Mat3 Transposed() const;
};

VECTOR3 operator*(const Mat3& r, const VECTOR3& v);
Mat3 operator*(const Mat3& a, const Mat3& b);

// R from orientation angles (radians) and back.  AnglesFromMatrix returns x
// and z in (-pi, pi] and y in [-pi/2, pi/2]; at y = +-pi/2 it sets x = 0.
Mat3 MatrixFromAngles(const VECTOR3& angles_rad);
VECTOR3 AnglesFromMatrix(const Mat3& r);

}  // namespace vhost

#endif  // VHOST_FRAMES_H
