#include "level/picking.h"

#include "level/geometry/level_geometry.h"

namespace w9 {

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
                            trace_mode::SceneObjects, result)) {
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

std::int32_t PickModel(const LevelGeometry& level, const ScreenView& view, float x, float y,
                       const std::function<bool(std::int32_t handle)>& accept) {
    ScreenRay ray = RayThroughScreenPoint(view, x, y);
    TraceResult wall;
    Vector3 end = ray.End;
    if (level.TraceSegment(ray.Start, end, trace_mask::SolidClasses | trace_mask::SkipCutAway,
                           trace_mode::None, wall))
        end = wall.Point;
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

}  // namespace w9
