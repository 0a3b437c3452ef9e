#include "core/math/box.h"

#include <algorithm>
#include <cmath>

namespace w9 {

void BoundingBox::Set(const Vector3& min, const Vector3& max) {
    Min = min;
    Max = max;
    Refresh();
}

void BoundingBox::SetDefault() { Set({-0.1f, 0, -0.1f}, {0.1f, 0.1f, 0.1f}); }

void BoundingBox::InflateXZ(float d) {
    Min.X -= d, Min.Z -= d;
    Max.X += d, Max.Z += d;
    if (Min.X > Max.X) Min.X = Max.X - 0.1f;
    if (Min.Z > Max.Z) Min.Z = Max.Z - 0.1f;
    Refresh();
}

void BoundingBox::Refresh() {
    Height = Max.Y - Min.Y;
    HorizontalDiagonal = std::hypot(Max.X - Min.X, Max.Z - Min.Z);
}

bool BoundingBox::Contains(const Vector3& p) const {
    return p.X >= Min.X && p.X <= Max.X && p.Y >= Min.Y && p.Y <= Max.Y && p.Z >= Min.Z &&
           p.Z <= Max.Z;
}

bool Intersects(const BoundingBox& a, const BoundingBox& b) {
    return a.Min.X <= b.Max.X && b.Min.X <= a.Max.X && a.Min.Y <= b.Max.Y && b.Min.Y <= a.Max.Y &&
           a.Min.Z <= b.Max.Z && b.Min.Z <= a.Max.Z;
}

std::optional<BoundingBox> Intersect(const BoundingBox& a, const BoundingBox& b) {
    if (!Intersects(a, b)) return std::nullopt;
    BoundingBox overlap;
    overlap.Set(
        {std::max(a.Min.X, b.Min.X), std::max(a.Min.Y, b.Min.Y), std::max(a.Min.Z, b.Min.Z)},
        {std::min(a.Max.X, b.Max.X), std::min(a.Max.Y, b.Max.Y), std::min(a.Max.Z, b.Max.Z)});
    return overlap;
}

void CenteredBox::Update() {
    Centre = (Min + Max) * 0.5f;
    HalfExtents = Max - Centre;
}

bool CenteredBox::IntersectsSegment(const Vector3& midpoint, const Vector3& halfSegment) const {
    Vector3 d = midpoint - Centre;
    Vector3 a{std::fabs(halfSegment.X), std::fabs(halfSegment.Y), std::fabs(halfSegment.Z)};
    const Vector3& e = HalfExtents;
    // The box's own axes.
    if (std::fabs(d.X) > e.X + a.X) return false;
    if (std::fabs(d.Y) > e.Y + a.Y) return false;
    if (std::fabs(d.Z) > e.Z + a.Z) return false;
    // The segment's direction crossed with each axis.
    const Vector3& w = halfSegment;
    if (std::fabs(d.Y * w.Z - d.Z * w.Y) > e.Y * a.Z + e.Z * a.Y) return false;
    if (std::fabs(d.Z * w.X - d.X * w.Z) > e.X * a.Z + e.Z * a.X) return false;
    if (std::fabs(d.X * w.Y - d.Y * w.X) > e.X * a.Y + e.Y * a.X) return false;
    return true;
}

}  // namespace w9
