// packed_vec3.h - Vec3 arithmetic two numbers at a time, for the per-step
// loops of the integrator and the ephemerides: a vector's x and y side by
// side in one register, its z alone, and pairs of numbers (two squared
// lengths, two square roots, two quotients) in one register.
//
// Every operation is the IEEE operation the scalar expression makes, in the
// same order, lane by lane, so every result is the scalar expression's to
// the bit:
//   a + b, a - b, a * s, a / s    per component
//   Dot(a, b)                     (a.x b.x + a.y b.y) + a.z b.z
//   Dots(a, b, c, d)              (Dot(a, b), Dot(c, d))
// (A NaN stays a NaN; which of two NaNs' payloads a sum carries is the
// processor's choice, as in the scalar code.)
//
// Two implementations with the same names: sse2 (every x86-64 processor,
// and the 32-bit Windows build, -msse2 -mfpmath=sse) and scalar (one number
// at a time, for any other processor).  packed is the one the build uses;
// both are compiled where SSE2 is, so that the tests hold one to the other.
// (A build with VHOST_PHYS_PACKED_SCALAR defined takes the scalar one
// everywhere: its outputs are the same to the bit.)
//
// Assumptions and limitations
//   - No fused multiply-add: a * b + c stays a product rounded and a sum
//     rounded.  A build for a processor that has one (-mfma, -march=...)
//     would let the compiler contract them and is refused below.
//   - The rounding mode and the handling of subnormals are the processor's
//     one setting for both lanes and for scalar code alike (the host never
//     changes them).
#ifndef VHOST_PHYS_PACKED_VEC3_H
#define VHOST_PHYS_PACKED_VEC3_H

#include "vector_math.h"

#if defined(__FMA__) || defined(__FMA4__)
#error "built for fused multiply-add: the compiler could contract a * b + c and change the host's numbers"
#endif

#if !defined(VHOST_PHYS_PACKED_SCALAR) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define VHOST_PHYS_PACKED_SSE2 1
#include <emmintrin.h>
#else
#define VHOST_PHYS_PACKED_SSE2 0
#endif

namespace vhost::phys {

// One number at a time.
namespace scalar {

// Two numbers side by side: first and second.
struct Pair {
    double first, second;
};
// One number for both lanes (a factor of every component).
struct Splat {
    double value;
    explicit Splat(double v) : value(v) {}
};
// A vector held for packed arithmetic.
struct Packed3 {
    double x, y, z;
    Packed3() = default;
    explicit Packed3(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    Vec3 Unpacked() const { return Vec3{x, y, z}; }
};

inline Pair PairOf(double first, double second) { return Pair{first, second}; }
inline double First(const Pair& p) { return p.first; }
inline double Second(const Pair& p) { return p.second; }
inline Splat FirstSplat(const Pair& p) { return Splat(p.first); }
inline Splat SecondSplat(const Pair& p) { return Splat(p.second); }
inline Pair operator+(const Pair& a, const Pair& b) { return Pair{a.first + b.first, a.second + b.second}; }
inline Pair operator*(const Pair& a, const Pair& b) { return Pair{a.first * b.first, a.second * b.second}; }
inline Pair operator/(const Pair& a, const Pair& b) { return Pair{a.first / b.first, a.second / b.second}; }
inline Pair Sqrt(const Pair& p) { return Pair{std::sqrt(p.first), std::sqrt(p.second)}; }

inline Packed3 operator+(const Packed3& a, const Packed3& b)
{
    Packed3 r;
    r.x = a.x + b.x;
    r.y = a.y + b.y;
    r.z = a.z + b.z;
    return r;
}
inline Packed3 operator-(const Packed3& a, const Packed3& b)
{
    Packed3 r;
    r.x = a.x - b.x;
    r.y = a.y - b.y;
    r.z = a.z - b.z;
    return r;
}
inline Packed3 operator*(const Packed3& a, const Splat& s)
{
    Packed3 r;
    r.x = a.x * s.value;
    r.y = a.y * s.value;
    r.z = a.z * s.value;
    return r;
}
inline Packed3 operator/(const Packed3& a, const Splat& s)
{
    Packed3 r;
    r.x = a.x / s.value;
    r.y = a.y / s.value;
    r.z = a.z / s.value;
    return r;
}
inline double Dot(const Packed3& a, const Packed3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Pair Dots(const Packed3& a, const Packed3& b, const Packed3& c, const Packed3& d)
{
    return Pair{Dot(a, b), Dot(c, d)};
}

}  // namespace scalar

#if VHOST_PHYS_PACKED_SSE2
// Two numbers at a time (SSE2).
namespace sse2 {

struct Pair {
    __m128d v;  // first in the low lane
};
struct Splat {
    __m128d v;  // the number in both lanes
    explicit Splat(double s) : v(_mm_set1_pd(s)) {}
    explicit Splat(__m128d both) : v(both) {}
};
struct Packed3 {
    __m128d xy;  // x in the low lane
    double z;
    Packed3() = default;
    explicit Packed3(const Vec3& a) : xy(_mm_loadu_pd(&a.x)), z(a.z) {}
    Packed3(__m128d xy_, double z_) : xy(xy_), z(z_) {}
    Vec3 Unpacked() const
    {
        Vec3 r;
        _mm_storeu_pd(&r.x, xy);
        r.z = z;
        return r;
    }
};

inline Pair PairOf(double first, double second) { return Pair{_mm_set_pd(second, first)}; }
inline double First(const Pair& p) { return _mm_cvtsd_f64(p.v); }
inline double Second(const Pair& p) { return _mm_cvtsd_f64(_mm_unpackhi_pd(p.v, p.v)); }
inline Splat FirstSplat(const Pair& p) { return Splat(_mm_unpacklo_pd(p.v, p.v)); }
inline Splat SecondSplat(const Pair& p) { return Splat(_mm_unpackhi_pd(p.v, p.v)); }
inline Pair operator+(const Pair& a, const Pair& b) { return Pair{_mm_add_pd(a.v, b.v)}; }
inline Pair operator*(const Pair& a, const Pair& b) { return Pair{_mm_mul_pd(a.v, b.v)}; }
inline Pair operator/(const Pair& a, const Pair& b) { return Pair{_mm_div_pd(a.v, b.v)}; }
inline Pair Sqrt(const Pair& p) { return Pair{_mm_sqrt_pd(p.v)}; }

inline Packed3 operator+(const Packed3& a, const Packed3& b) { return Packed3(_mm_add_pd(a.xy, b.xy), a.z + b.z); }
inline Packed3 operator-(const Packed3& a, const Packed3& b) { return Packed3(_mm_sub_pd(a.xy, b.xy), a.z - b.z); }
inline Packed3 operator*(const Packed3& a, const Splat& s)
{
    return Packed3(_mm_mul_pd(a.xy, s.v), a.z * _mm_cvtsd_f64(s.v));
}
inline Packed3 operator/(const Packed3& a, const Splat& s)
{
    return Packed3(_mm_div_pd(a.xy, s.v), a.z / _mm_cvtsd_f64(s.v));
}
inline double Dot(const Packed3& a, const Packed3& b)
{
    const __m128d p = _mm_mul_pd(a.xy, b.xy);
    return (_mm_cvtsd_f64(p) + _mm_cvtsd_f64(_mm_unpackhi_pd(p, p))) + a.z * b.z;
}
inline Pair Dots(const Packed3& a, const Packed3& b, const Packed3& c, const Packed3& d)
{
    const __m128d ab = _mm_mul_pd(a.xy, b.xy), cd = _mm_mul_pd(c.xy, d.xy);
    const __m128d xs = _mm_unpacklo_pd(ab, cd), ys = _mm_unpackhi_pd(ab, cd);
    const __m128d zs = _mm_mul_pd(_mm_set_pd(c.z, a.z), _mm_set_pd(d.z, b.z));
    return Pair{_mm_add_pd(_mm_add_pd(xs, ys), zs)};
}

}  // namespace sse2
namespace packed = sse2;
#else
namespace packed = scalar;
#endif

}  // namespace vhost::phys

#endif  // VHOST_PHYS_PACKED_VEC3_H
