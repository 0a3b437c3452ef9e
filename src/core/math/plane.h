// Planes for culling and picking: the points p with dot(Normal, p) + D = 0. The normal's side is
// the positive one.
#pragma once

#include "core/math/vector.h"

namespace w9 {

struct Plane {
    Vector3 Normal;
    float D = 0;

    // The plane through three points, facing the side from which a, b, c turn clockwise in this
    // left-handed space (the normal is cross(b - a, c - a), made unit length). Degenerate points
    // give a zero normal.
    static Plane FromPoints(const Vector3& a, const Vector3& b, const Vector3& c) {
        Vector3 normal = Normalize(Cross(b - a, c - a));
        return {normal, -Dot(normal, a)};
    }
    static Plane FromPointNormal(const Vector3& point, const Vector3& normal) {
        return {normal, -Dot(normal, point)};
    }

    // The signed distance of the point (for a unit normal), positive on the normal's side.
    float Distance(const Vector3& point) const { return Dot(Normal, point) + D; }

    friend bool operator==(const Plane&, const Plane&) = default;
};

}  // namespace w9
