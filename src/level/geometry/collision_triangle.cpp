#include "level/geometry/collision_triangle.h"

#include <cmath>

namespace w9 {

void CollisionTriangle::SetUpPlane() {
    Normal = Normalize(Cross(Vertex[1] - Vertex[0], Vertex[2] - Vertex[0]));
    D = -Dot(Normal, Vertex[0]);
}

bool CollisionTriangle::IntersectSegment(const Vector3& start, const Vector3& displacement,
                                         float& fraction) const {
    // Both ends strictly on one side: no crossing (the common case, without a division).
    float startSide = Dot(Normal, start) + D;
    float approach = Dot(Normal, displacement);
    float endSide = startSide + approach;
    if ((startSide > 0 && endSide > 0) || (startSide < 0 && endSide < 0)) return false;
    if (std::fabs(approach) < 0.000001f) return false;
    float t = -startSide / approach;
    if (t < 0 || t > 1) return false;
    Vector3 p = start + displacement * t;
    // The point lies inside when it is on the inner side of all three edges, for either
    // winding as seen along the normal.
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = Vertex[i];
        const Vector3& b = Vertex[(i + 1) % 3];
        if (Dot(Cross(b - a, p - a), Normal) < -1e-6f * LengthSquared(b - a)) return false;
    }
    fraction = t;
    return true;
}

CollisionTriangle MakeCollisionTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    CollisionTriangle triangle;
    triangle.Vertex[0] = a;
    triangle.Vertex[1] = b;
    triangle.Vertex[2] = c;
    triangle.SetUpPlane();
    return triangle;
}

}  // namespace w9
