// Small vectors of floats. Space is in metres with y up and left-handed; points are row vectors
// that multiply matrices from the left (see matrix.h).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace w9 {

struct Vector2 {
    float X = 0, Y = 0;

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
    constexpr Vector2 operator+(const Vector2& o) const { return {X + o.X, Y + o.Y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {X - o.X, Y - o.Y}; }
    constexpr Vector2 operator*(float s) const { return {X * s, Y * s}; }
    constexpr Vector2 operator/(float s) const { return {X / s, Y / s}; }
    constexpr Vector2 operator-() const { return {-X, -Y}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
};

struct Vector3 {
    float X = 0, Y = 0, Z = 0;

    constexpr void Set(float x, float y, float z) { X = x, Y = y, Z = z; }

    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
    constexpr Vector3 operator+(const Vector3& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr Vector3 operator*(float s) const { return {X * s, Y * s, Z * s}; }
    constexpr Vector3 operator/(float s) const { return {X / s, Y / s, Z / s}; }
    constexpr Vector3 operator-() const { return {-X, -Y, -Z}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
};

// A homogeneous point, or a plane (X, Y, Z normal and W the offset: a point p lies on it when
// dot(normal, p) + W = 0).
struct Vector4 {
    float X = 0, Y = 0, Z = 0, W = 0;

    friend constexpr bool operator==(const Vector4&, const Vector4&) = default;
    constexpr Vector3 Xyz() const { return {X, Y, Z}; }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

constexpr float Dot(const Vector2& a, const Vector2& b) { return a.X * b.X + a.Y * b.Y; }
constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// Component by component.
constexpr Vector3 Multiply(const Vector3& a, const Vector3& b) {
    return {a.X * b.X, a.Y * b.Y, a.Z * b.Z};
}

constexpr float LengthSquared(const Vector2& v) { return Dot(v, v); }
constexpr float LengthSquared(const Vector3& v) { return Dot(v, v); }
inline float Length(const Vector2& v) { return std::sqrt(LengthSquared(v)); }
inline float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }

// The vector scaled to length 1; the zero vector stays zero.
inline Vector3 Normalize(const Vector3& v) {
    float length = Length(v);
    return length > 0 ? v / length : Vector3{};
}
inline Vector2 Normalize(const Vector2& v) {
    float length = Length(v);
    return length > 0 ? v / length : Vector2{};
}

constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

inline float VectorDistance(const Vector3& a, const Vector3& b) { return Length(b - a); }
constexpr float DistanceSquared(const Vector3& a, const Vector3& b) { return LengthSquared(b - a); }

// Whether x, y and z each differ by at most the tolerance.
constexpr bool VectorsWithin(const Vector3& a, const Vector3& b, float tolerance) {
    auto near = [tolerance](float p, float q) { return (p > q ? p - q : q - p) <= tolerance; };
    return near(a.X, b.X) && near(a.Y, b.Y) && near(a.Z, b.Z);
}

constexpr bool IsZeroVector(const Vector3& v) { return v.X == 0 && v.Y == 0 && v.Z == 0; }

// a + s x b.
constexpr Vector3 VectorAddScaled(const Vector3& a, const Vector3& b, float s) { return a + b * s; }

// An approximate 1 / sqrt(x), a little cheaper than the exact one; bodies use it where their
// results, shared with peers, were tuned to it, so its constants must stay as they are.
inline float FastInverseSqrt(float x) {
    std::uint32_t bits = (0xBE800000u - std::bit_cast<std::uint32_t>(x)) >> 1;
    float y0 = std::bit_cast<float>(bits);
    return y0 * (1.47f - 0.47f * x * y0 * y0);
}

inline Vector3 NormalizeVectorFast(const Vector3& v) {
    return v * FastInverseSqrt(LengthSquared(v));
}

// Normalises the vector in place with FastInverseSqrt and returns its approximate old length.
inline float NormalizeVectorFastLength(Vector3& v) {
    float factor = FastInverseSqrt(LengthSquared(v));
    v *= factor;
    return 1.0f / factor;
}

// The squared distance from the point to the segment start + t x direction, t in [0, 1].
struct SegmentDistance {
    float DistanceSquared;
    float T;
    Vector3 Closest;
};
SegmentDistance DistanceToSegment(const Vector3& point, const Vector3& start,
                                  const Vector3& direction);

}  // namespace w9
