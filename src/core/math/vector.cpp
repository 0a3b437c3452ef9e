#include "core/math/vector.h"

namespace w9 {

SegmentDistance DistanceToSegment(const Vector3& point, const Vector3& start,
                                  const Vector3& direction) {
    float along = Dot(point - start, direction);
    float t = 0;
    if (along > 0) {
        float lengthSquared = LengthSquared(direction);
        t = along >= lengthSquared ? 1.0f : along / lengthSquared;
    }
    Vector3 closest = start + direction * t;
    return {DistanceSquared(point, closest), t, closest};
}

}  // namespace w9
