// Axis-aligned boxes: the bounds of models and bodies, and the box that segments are tested
// against.
#pragma once

#include <optional>

#include "core/math/vector.h"

namespace w9 {

struct BoundingBox {
    Vector3 Min;
    Vector3 Max;
    // Derived from the corners by every setter, and by Refresh after the corners are changed.
    float Height = 0;              // Max.Y - Min.Y
    float HorizontalDiagonal = 0;  // the length of Max - Min in x and z

    void Set(const Vector3& min, const Vector3& max);
    // The small box of a thing without a model: (-0.1, 0, -0.1) to (0.1, 0.1, 0.1).
    void SetDefault();
    // Grows the box by d in x and z (shrinks it for a negative d); a minimum that then lies above
    // its maximum becomes the maximum - 0.1.
    void InflateXZ(float d);
    void Refresh();

    Vector3 Centre() const { return (Min + Max) * 0.5f; }
    bool Contains(const Vector3& p) const;
};

// Whether the boxes overlap on all three axes; touching counts.
bool Intersects(const BoundingBox& a, const BoundingBox& b);
// The overlap of the boxes (the larger minimum and the smaller maximum per axis), or none.
std::optional<BoundingBox> Intersect(const BoundingBox& a, const BoundingBox& b);

struct CenteredBox {
    Vector3 Min;
    Vector3 Max;
    Vector3 Centre;       // refreshed by Update
    Vector3 HalfExtents;  // refreshed by Update

    void Update();
    // The separating-axis test of the segment midpoint +- halfSegment against the box.
    bool IntersectsSegment(const Vector3& midpoint, const Vector3& halfSegment) const;
};

}  // namespace w9
