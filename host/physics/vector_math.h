// vector_math.h - the small value types of the physics library: a vector of
// three doubles and a 3x3 matrix, with the operations the models need.
//
// Equations
//   Dot(a, b) = a.x b.x + a.y b.y + a.z b.z
//   Cross(a, b) = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
//   RotX(a) = [1 0 0; 0 cos a -sin a; 0 sin a cos a]
//   RotY(a) = [cos a 0 sin a; 0 1 0; -sin a 0 cos a]
//   RotZ(a) = [cos a -sin a 0; sin a cos a 0; 0 0 1]
//   RotAxis(k, a) = I + sin a [k]x + (1 - cos a) [k]x^2   (Rodrigues, k unit)
//
// Assumptions and limitations
//   - The formulas are those of components and hold in any handedness; the
//     host's frames are left-handed (solar_system.h), where Cross() follows
//     the left-hand rule and a positive rotation turns a vector by +a about
//     the axis clockwise seen from the axis tip (RotY(a) turns +z toward
//     +x).  A rotation matrix maps between frames of one handedness.
//   - A rotation matrix has a frame's own axes as its columns, in the
//     coordinates of the outer frame: outer = R * own.
//   - Unit() of the zero vector is the zero vector.
#ifndef VHOST_PHYS_VECTOR_MATH_H
#define VHOST_PHYS_VECTOR_MATH_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vhost::phys {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(double s, const Vec3& a) { return Vec3{a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator/(const Vec3& a, double s) { return Vec3{a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }

constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// Bit for bit the same in every component (0 and -0 differ, a NaN is its
// own copy): a value computed from the same bits is the same, so an answer
// kept for them holds.  Without branching per component.
inline bool SameBits(const Vec3& a, const Vec3& b)
{
    std::uint64_t u[6];
    std::memcpy(u, &a.x, sizeof(double));
    std::memcpy(u + 1, &a.y, sizeof(double));
    std::memcpy(u + 2, &a.z, sizeof(double));
    std::memcpy(u + 3, &b.x, sizeof(double));
    std::memcpy(u + 4, &b.y, sizeof(double));
    std::memcpy(u + 5, &b.z, sizeof(double));
    return ((u[0] ^ u[3]) | (u[1] ^ u[4]) | (u[2] ^ u[5])) == 0;
}
inline Vec3 Unit(const Vec3& a)
{
    const double n = Norm(a);
    return n > 0 ? a / n : Vec3{};
}

struct Mat3 {
    double m[3][3];  // m[row][column]

    static constexpr Mat3 Identity() { return Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
    // The matrix whose columns are the three given vectors.
    static constexpr Mat3 FromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2)
    {
        return Mat3{{{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}}};
    }
    constexpr Vec3 Column(int c) const { return Vec3{m[0][c], m[1][c], m[2][c]}; }
    constexpr Mat3 Transposed() const
    {
        return Mat3{{{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]}}};
    }
};

constexpr Vec3 operator*(const Mat3& r, const Vec3& v)
{
    return Vec3{r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
                r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
                r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

constexpr Mat3 operator*(const Mat3& a, const Mat3& b)
{
    Mat3 p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return p;
}

inline Mat3 RotX(double a_rad)
{
    const double c = std::cos(a_rad), s = std::sin(a_rad);
    return Mat3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

inline Mat3 RotY(double a_rad)
{
    const double c = std::cos(a_rad), s = std::sin(a_rad);
    return Mat3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

inline Mat3 RotZ(double a_rad)
{
    const double c = std::cos(a_rad), s = std::sin(a_rad);
    return Mat3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// Rotation by a_rad about the unit axis k.
inline Mat3 RotAxis(const Vec3& k, double a_rad)
{
    const double c = std::cos(a_rad), s = std::sin(a_rad), t = 1 - c;
    return Mat3{{{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                 {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                 {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}}};
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_VECTOR_MATH_H
