#include "level/geometry/oriented_box.h"

#include <algorithm>
#include <cmath>

namespace w9 {

OrientedBox OrientedBox::FromBox(const BoundingBox& box) {
    OrientedBox result;
    result.Centre = box.Centre();
    Vector3 half = (box.Max - box.Min) * 0.5f;
    result.HalfExtent[0] = half.X;
    result.HalfExtent[1] = half.Y;
    result.HalfExtent[2] = half.Z;
    result.Min = box.Min;
    result.Max = box.Max;
    return result;
}

OrientedBox OrientedBox::Swept(const BoundingBox& box, const Vector3& from, const Vector3& to) {
    Vector3 step = to - from;
    Vector3 along = Normalize(Vector3{step.X, 0, step.Z});
    if (IsZeroVector(along)) along = {1, 0, 0};
    Vector3 up{0, 1, 0};
    Vector3 side = Cross(up, along);
    Vector3 size = box.Max - box.Min;
    float halfWidth = std::max(size.X, size.Z) * 0.5f;
    float horizontal = Length(Vector3{step.X, 0, step.Z});
    Vector3 offset = box.Centre();  // the box centre relative to the walker's position
    Vector3 axis[3] = {along, up, side};
    float half[3] = {horizontal * 0.5f + halfWidth, size.Y * 0.5f + std::fabs(step.Y) * 0.5f,
                     halfWidth};
    return Make((from + to) * 0.5f + offset, axis, half);
}

OrientedBox OrientedBox::Make(const Vector3& centre, const Vector3 (&axis)[3],
                              const float (&halfExtent)[3]) {
    OrientedBox result;
    result.Centre = centre;
    for (int i = 0; i < 3; ++i) {
        result.Axis[i] = axis[i];
        result.HalfExtent[i] = halfExtent[i];
    }
    result.RefreshBounds();
    return result;
}

void OrientedBox::RefreshBounds() {
    Vector3 reach;
    for (int i = 0; i < 3; ++i) {
        reach.X += std::fabs(Axis[i].X) * HalfExtent[i];
        reach.Y += std::fabs(Axis[i].Y) * HalfExtent[i];
        reach.Z += std::fabs(Axis[i].Z) * HalfExtent[i];
    }
    Min = Centre - reach;
    Max = Centre + reach;
}

bool OrientedBox::Contains(const Vector3& point) const {
    Vector3 d = point - Centre;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Dot(d, Axis[i])) > HalfExtent[i]) return false;
    return true;
}

bool OrientedBox::OverlapsTriangle(const CollisionTriangle& triangle) const {
    for (int axis = 0; axis < 3; ++axis) {
        auto get = [axis](const Vector3& v) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; };
        float low =
            std::min({get(triangle.Vertex[0]), get(triangle.Vertex[1]), get(triangle.Vertex[2])});
        float high =
            std::max({get(triangle.Vertex[0]), get(triangle.Vertex[1]), get(triangle.Vertex[2])});
        if (high < get(Min) || low > get(Max)) return false;
    }
    return true;
}

namespace {

// Whether the axis separates the box from the triangle (vertices relative to the centre).
bool Separates(const OrientedBox& box, const Vector3 (&v)[3], const Vector3& axis) {
    if (LengthSquared(axis) < 1e-12f) return false;
    float p0 = Dot(v[0], axis), p1 = Dot(v[1], axis), p2 = Dot(v[2], axis);
    float radius = 0;
    for (int i = 0; i < 3; ++i) radius += box.HalfExtent[i] * std::fabs(Dot(box.Axis[i], axis));
    float low = std::min({p0, p1, p2}), high = std::max({p0, p1, p2});
    return low > radius || high < -radius;
}

}  // namespace

bool OrientedBox::TouchesTriangle(const CollisionTriangle& triangle) const {
    Vector3 v[3] = {triangle.Vertex[0] - Centre, triangle.Vertex[1] - Centre,
                    triangle.Vertex[2] - Centre};
    for (const Vector3& axis : Axis)
        if (Separates(*this, v, axis)) return false;
    if (Separates(*this, v, triangle.Normal)) return false;
    Vector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (const Vector3& axis : Axis)
        for (const Vector3& edge : edges)
            if (Separates(*this, v, Cross(axis, edge))) return false;
    return true;
}

bool OrientedBox::TouchesTriangle(const CollisionTriangle& triangle, Vector3& contact) const {
    if (!TouchesTriangle(triangle)) return false;
    contact = ClosestPointOnTriangle(Centre, triangle);
    return true;
}

Vector3 ClosestPointOnTriangle(const Vector3& p, const CollisionTriangle& triangle) {
    const Vector3& a = triangle.Vertex[0];
    const Vector3& b = triangle.Vertex[1];
    const Vector3& c = triangle.Vertex[2];
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace w9
