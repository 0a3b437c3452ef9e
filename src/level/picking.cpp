#include "level/picking.h"

#include <algorithm>
#include <limits>

#include "level/geometry/level_geometry.h"

namespace w9 {

std::optional<float> SegmentEntersBox(const Vector3& from, const Vector3& to, const Vector3& min,
                                      const Vector3& max) {
    float enter = 0, leave = 1;
    const float start[3] = {from.X, from.Y, from.Z};
    const float end[3] = {to.X, to.Y, to.Z};
    const float low[3] = {min.X, min.Y, min.Z};
    const float high[3] = {max.X, max.Y, max.Z};
    for (int axis = 0; axis < 3; ++axis) {
        float d = end[axis] - start[axis];
        if (d == 0) {
            if (start[axis] < low[axis] || start[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float a = (low[axis] - start[axis]) / d;
        float b = (high[axis] - start[axis]) / d;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

ScreenRay RayThroughScreenPoint(const ScreenView& view, float x, float y) {
    Matrix4 unproject = Inverse(view.View * view.Projection);
    float nx = 2 * x / view.Width - 1;
    float ny = 1 - 2 * y / view.Height;
    Vector3 nearPoint = TransformCoord({nx, ny, 0}, unproject);
    Vector3 farPoint = TransformCoord({nx, ny, 1}, unproject);
    Vector3 direction = Normalize(farPoint - nearPoint);
    return {nearPoint, nearPoint + direction * view.Reach};
}

bool TraceScreenPoint(const LevelGeometry& level, const ScreenView& view, float x, float y,
                      std::uint32_t mask, std::int32_t mode, TraceResult& result) {
    ScreenRay ray = RayThroughScreenPoint(view, x, y);
    return level.TraceSegment(ray.Start, ray.End, mask | trace_mask::SkipCutAway, mode, result);
}

WorldPick PickWorldPoint(const LevelGeometry& level, const ScreenView& view, float x, float y) {
    ScreenRay ray = RayThroughScreenPoint(view, x, y);
    TraceResult result;
    WorldPick pick;
    if (!level.TraceSegment(ray.Start, ray.End, CursorPointMask | trace_mask::SkipCutAway,
                            trace_mode::All, result)) {
        pick.Point = ray.End;
        return pick;
    }
    pick.Hit = true;
    pick.Model = result.Model;
    pick.OnModel = result.Model >= 0;
    pick.Point =
        pick.OnModel ? result.Point - Normalize(ray.End - ray.Start) * PickStandOff : result.Point;
    return pick;
}

namespace {

// Where the ray meets the first solid surface that is not cut away; its own end when it meets none.
Vector3 EndAtFirstWall(const LevelGeometry& level, const ScreenRay& ray) {
    TraceResult wall;
    if (level.TraceSegment(ray.Start, ray.End, trace_mask::SolidClasses | trace_mask::SkipCutAway,
                           trace_mode::None, wall))
        return wall.Point;
    return ray.End;
}

}  // namespace

std::int32_t PickModel(const LevelGeometry& level, const ScreenView& view, float x, float y,
                       const std::function<bool(std::int32_t handle)>& accept) {
    ScreenRay ray = RayThroughScreenPoint(view, x, y);
    Vector3 end = EndAtFirstWall(level, ray);
    std::int32_t best = -1;
    float bestFraction = 2;
    level.ForEachModelOnSegment(ray.Start, end, [&](std::int32_t handle, float fraction) {
        if (fraction < bestFraction && accept(handle)) {
            best = handle;
            bestFraction = fraction;
        }
    });
    return best;
}

std::int32_t FindSideMemberUnderCursor(const LevelGeometry& level, const ScreenView& view, float x,
                                       float y, std::span<const PickTarget> side) {
    ScreenRay ray = RayThroughScreenPoint(view, x, y);
    Vector3 end = EndAtFirstWall(level, ray);
    std::int32_t best = -1;
    float nearest = std::numeric_limits<float>::max();
    for (const PickTarget& member : side) {
        std::optional<float> at = SegmentEntersBox(ray.Start, end, member.Min, member.Max);
        if (at && *at < nearest) {
            nearest = *at;
            best = member.Id;
        }
    }
    return best;
}

}  // namespace w9
