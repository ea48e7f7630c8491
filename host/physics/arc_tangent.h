// arc_tangent.h - the two-argument arc tangent of the host's own, for the
// longitude and latitude of equatorial coordinates (surface.h), at less than
// half the cost of the C library's std::atan2 (about 60 instructions a call
// on the build machine, against 137): a fast path, worth 6 % of
// vessel-host's frame in the transfer and 2.5 % in the eclipse
// (docs/performance.md).
// The plain version is std::atan2 itself; arc_tangent_test holds the two
// within the bound below over a sweep of every direction and magnitude, and
// to the bit at the special values.
//
// Equations (ArcTan2(y, x): the angle of the point (x, y) from +x, toward +y,
// in [-pi, pi])
//   octant        t = min(|x|, |y|) / max(|x|, |y|), in (0, 1], and
//                   |y| <= |x|, x > 0:  atan t       |y| > |x|, x > 0:  pi/2 - atan t
//                   |y| <= |x|, x < 0:  pi - atan t  |y| > |x|, x < 0:  pi/2 + atan t
//                 with the sign of y
//   small t       t < 7.5/64: atan t from its Taylor series to t^17 (the
//                 terms left out are below 2^-59 t)
//   the others    c = i/64 the nearest 64th to t (i = 8 ... 64, exact),
//                 u = (t - c) / (1 + t c), |u| <= 1/128 (t - c exact):
//                   atan t = atan c + atan u,
//                 atan c from a table, as the sum of two doubles (to 2^-106),
//                 atan u from its Taylor series to u^7 (the terms left out
//                 are below 2^-66)
//   the sum       pi/2 and pi in two parts; the octant's multiple of pi/2
//                 and the table's first part add exactly into a sum and its
//                 rounding error (no product in it, so no fused
//                 multiply-add can change it), the small parts after that
// Limitation: each value is within 2 units in the last place of the
// library's std::atan2 and 1.5 of the exact angle (the rounding of t, up to
// twice an ulp of the angle where t lies just above a power of two, and of
// the sum); not always the same to the bit.  Measured over 42 million pairs
// of every direction and magnitude: at most 1 apart from the library's (in
// 8 in 100 values, the same to the bit in the others); over 60,000 of them
// against the angle to 120 bits, at most 1.35 from it.  The bound needs
// each operation rounded to double (SSE2, as both the Linux and the 32-bit
// Windows build compute), no extended precision.  Zero, infinite and
// not-a-number arguments take the library's (so the special values, signed
// zeros and the quadrants of the zeros, are the library's), and so does a t
// below the smallest double (1e-300 and 1e+300, say).
#ifndef VHOST_PHYS_ARC_TANGENT_H
#define VHOST_PHYS_ARC_TANGENT_H

namespace vhost::phys {

double ArcTan2(double y, double x);

}  // namespace vhost::phys

#endif  // VHOST_PHYS_ARC_TANGENT_H
