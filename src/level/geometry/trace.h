// What a trace through the level selects and what it reports. A mask chooses classes of level
// triangles and whether models count; a mode is ANDed with a model's object flags to choose
// which models do.
#pragma once

#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

struct CollisionTriangle;

namespace trace_mask {
inline constexpr std::uint32_t SolidClasses = 0x1F;   // bits 0 to 4: solid triangles
inline constexpr std::uint32_t Solid = 1u << 0;       // class 0 alone: walls, floors, doors
inline constexpr std::uint32_t SeeThrough = 1u << 5;  // fences, grates
inline constexpr std::uint32_t Class7 = 1u << 7;      // the triangles of class 7
inline constexpr std::uint32_t Panes = 1u << 8;
inline constexpr std::uint32_t PassThrough = 1u << 9;      // leaves
inline constexpr std::uint32_t Models = 1u << 10;          // model instances in the grid, by box
inline constexpr std::uint32_t ModelsByMesh = 1u << 11;    // the models' meshes instead of boxes
inline constexpr std::uint32_t CameraBlockers = 1u << 15;  // the solid triangles
inline constexpr std::uint32_t SkipCutAway = 1u << 18;     // pieces hidden by the floor cut-away
// The triangle classes the mask bits 0 to 9 select.
inline constexpr std::uint32_t TriangleClasses = 0x3FF;
// Bits that the game's masks carry and no trace reads; they keep the masks' stored values.
inline constexpr std::uint32_t Unread12 = 1u << 12;
inline constexpr std::uint32_t Unread13 = 1u << 13;
inline constexpr std::uint32_t Unread14 = 1u << 14;
inline constexpr std::uint32_t Unread16 = 1u << 16;

// Masks with names of their own among the game's callers.
inline constexpr std::uint32_t Ground = SolidClasses | Class7;
inline constexpr std::uint32_t GroundProbe = Ground | SeeThrough | Unread12;
inline constexpr std::uint32_t LevelOnly = GroundProbe | Panes | PassThrough;
inline constexpr std::uint32_t LevelAndModels = LevelOnly | Models | ModelsByMesh;
inline constexpr std::uint32_t Sweep = SolidClasses | SeeThrough | Panes;
static_assert(Ground == 159 && GroundProbe == 4287 && LevelOnly == 0x13BF &&
              LevelAndModels == 0x1FBF);
}  // namespace trace_mask

// Which models a trace with bit 10 considers: the mode ANDed with their object flags.
namespace trace_mode {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Characters = 1;
inline constexpr std::int32_t SceneObjects = 2;
inline constexpr std::int32_t GroundObjects = 4;
inline constexpr std::int32_t All = -1;
}  // namespace trace_mode

struct TraceResult {
    bool Hit = false;
    float Fraction = 1;  // of the segment, at the nearest hit
    Vector3 Point;
    Vector3 Normal;
    const CollisionTriangle* Triangle = nullptr;  // null for a model hit
    std::int32_t Piece = -1;
    std::int32_t Material = -1;
    std::int32_t Model = -1;  // the handle of the hit model, -1 for level geometry
};

}  // namespace w9
