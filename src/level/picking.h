// Finding what lies under a point of the screen: the camera's ray through the point traced
// against the level and its models. The caller passes the view it drew with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "level/geometry/trace.h"

namespace w9 {

class LevelGeometry;

struct ScreenView {
    Matrix4 View;
    Matrix4 Projection;
    float Width = 1;  // pixels
    float Height = 1;
    float Reach = 500;  // how far the ray goes, metres
};

struct ScreenRay {
    Vector3 Start;  // on the near plane
    Vector3 End;    // Reach metres further along the ray
};

inline constexpr std::uint32_t CursorPointMask =
    trace_mask::SolidClasses | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread13;
// A picked point stands this far in front of the surface it hit.
inline constexpr float PickStandOff = 0.02f;

ScreenRay RayThroughScreenPoint(const ScreenView& view, float x, float y);

// The trace of the ray through the screen point; pieces hidden by the floor cut-away are always
// passed.
bool TraceScreenPoint(const LevelGeometry& level, const ScreenView& view, float x, float y,
                      std::uint32_t mask, std::int32_t mode, TraceResult& result);

struct WorldPick {
    bool OnModel = false;  // true: the point lies just before a model
    bool Hit = false;      // false: nothing under the point at all
    Vector3 Point;
    std::int32_t Model = -1;
};
// The cursor's point in the world: just before the model it is on (a character, a scene object
// or a thing on the ground), or the level surface.
WorldPick PickWorldPoint(const LevelGeometry& level, const ScreenView& view, float x, float y);

// The nearest model under the screen point that the filter accepts and no solid level surface
// hides; -1 when none.
std::int32_t PickModel(const LevelGeometry& level, const ScreenView& view, float x, float y,
                       const std::function<bool(std::int32_t handle)>& accept);

// Where the segment enters the box, as a share of its length (0 when it starts inside).
std::optional<float> SegmentEntersBox(const Vector3& from, const Vector3& to, const Vector3& min,
                                      const Vector3& max);

// A member of a side as the cursor can meet it: its id and its box in the world.
struct PickTarget {
    std::int32_t Id = -1;
    Vector3 Min;
    Vector3 Max;
};
// The member whose box the ray through the screen point enters first, before any solid surface
// of the level (pieces cut away by the floor cut-away are passed); -1 when none.
std::int32_t FindSideMemberUnderCursor(const LevelGeometry& level, const ScreenView& view, float x,
                                       float y, std::span<const PickTarget> side);

}  // namespace w9
