// A box turned in space: the bodies' boxes, a walker's box swept along a step, the box of a hit
// piece. Tests against collision triangles use separating axes.
#pragma once

#include "core/math/box.h"
#include "core/math/vector.h"
#include "level/geometry/collision_triangle.h"

namespace w9 {

struct OrientedBox {
    Vector3 Min;  // the corners of the axis-aligned box that holds it
    Vector3 Max;
    Vector3 Centre;
    Vector3 Axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit, at right angles
    float HalfExtent[3] = {0, 0, 0};

    // An axis-aligned box as an oriented one.
    static OrientedBox FromBox(const BoundingBox& box);
    // The box (relative to a walker's position) swept from one position to another: its first
    // axis runs along the horizontal step, its second is up.
    static OrientedBox Swept(const BoundingBox& box, const Vector3& from, const Vector3& to);
    // Centre, axes and half extents given; Min and Max are derived.
    static OrientedBox Make(const Vector3& centre, const Vector3 (&axis)[3],
                            const float (&halfExtent)[3]);

    void RefreshBounds();
    bool Contains(const Vector3& point) const;

    // The quick screen before TouchesTriangle: the bounds overlap the triangle's bounds.
    bool OverlapsTriangle(const CollisionTriangle& triangle) const;
    // Whether the box and the triangle share a point (separating-axis test); the contact is the
    // point of the triangle nearest the box centre.
    bool TouchesTriangle(const CollisionTriangle& triangle, Vector3& contact) const;
    bool TouchesTriangle(const CollisionTriangle& triangle) const;
};

// The point of the triangle nearest to p.
Vector3 ClosestPointOnTriangle(const Vector3& p, const CollisionTriangle& triangle);

}  // namespace w9
