// physics_expect.h - comparisons of vectors and matrices for the physics
// tests, reporting both values on failure.
#ifndef VHOST_PHYS_TESTS_PHYSICS_EXPECT_H
#define VHOST_PHYS_TESTS_PHYSICS_EXPECT_H

#include <cmath>

#include <gtest/gtest.h>

#include "physics/vector_math.h"

namespace vhost::phys::testing {

// The tolerance is absolute, in the vectors' own unit, and bounds the length of the difference,
// not each component: a difference of (3, 4, 0) counts as 5.
inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, double tol)
{
    const double err = Norm(actual - expected);
    // Inclusive, so a tolerance of 0 accepts equal vectors; a NaN distance compares false and
    // fails.
    if (err <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") differs from (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") by " << err << " > " << tol;
}

// Judges by the largest difference of a single element, so nine elements each off by 1e-3 still
// count as 1e-3.
inline ::testing::AssertionResult MatNear(const Mat3& actual, const Mat3& expected, double tol)
{
    double err = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) err = std::fmax(err, std::fabs(actual.m[i][j] - expected.m[i][j]));
    if (err <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "matrices differ by " << err << " > " << tol;
}

inline ::testing::AssertionResult IsRotation(const Mat3& r, double tol)
{
    const Mat3 p = r.Transposed() * r;
    double err = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) err = std::fmax(err, std::fabs(p.m[i][j] - (i == j ? 1.0 : 0.0)));
    // The triple product of the columns is the determinant. Orthonormal columns alone would let a
    // reflection through: diag(1, 1, -1) gives err 0 but det -1.
    const double det = Dot(r.Column(0), Cross(r.Column(1), r.Column(2)));
    if (err <= tol && std::fabs(det - 1) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a rotation: |R^T R - I| = " << err << ", det = " << det;
}

}  // namespace vhost::phys::testing

#endif  // VHOST_PHYS_TESTS_PHYSICS_EXPECT_H
