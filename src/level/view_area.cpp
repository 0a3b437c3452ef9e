#include "level/view_area.h"

#include <cmath>

#include "level/geometry/level_geometry.h"

namespace w9 {

ViewArea ComputeViewArea(const LevelGeometry& level, const Vector3& eye, float heading,
                         float halfAngle, float range) {
    ViewArea area;
    area.Eye = eye;
    for (int i = 0; i < ViewAreaRays; ++i) {
        float share = static_cast<float>(i) / (ViewAreaRays - 1);
        float angle = heading - halfAngle + 2 * halfAngle * share;
        Vector3 end = eye + Vector3{std::sin(angle), 0, std::cos(angle)} * range;
        TraceResult result;
        area.Ends[i] = level.TraceSegment(eye, end, ViewAreaMask, trace_mode::SceneObjects, result)
                           ? result.Point
                           : end;
    }
    return area;
}

}  // namespace w9
