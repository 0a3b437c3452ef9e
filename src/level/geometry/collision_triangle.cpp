#include "level/geometry/collision_triangle.h"

#include <cmath>

namespace w9 {

void CollisionTriangle::SetUpPlane() {
    Normal = Normalize(Cross(Vertex[1] - Vertex[0], Vertex[2] - Vertex[0]));
    D = -Dot(Normal, Vertex[0]);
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
