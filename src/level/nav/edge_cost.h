// What walking from one point to another costs on the level: the distance when a walker's box
// can be swept along the way and ground lies under it, BlockedCost when not. The detour variant
// walks round the piece that blocks, two corners deep.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"

namespace w9 {

class LevelGeometry;

// The distance, or BlockedCost when it is over the limit.
float CappedDistance(const Vector3& a, const Vector3& b, float limit);
// The distance, or BlockedCost when a ground trace between the points hits the level.
float ClearDistance(const LevelGeometry& level, const Vector3& from, const Vector3& to);
float ClearDistanceWithin(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                          float limit);

// BlockedCost when the box swept along the step is blocked or, for a step over 2 m, when no
// ground lies under its midpoint; otherwise the distance.
float NavEdgeCost(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                  const BoundingBox& box);
float NavEdgeCostWithin(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                        const BoundingBox& box, float limit);

// Doors on the way do not block: their switch indices are added to the door list. Where a
// piece blocks, the way goes round the corners of its box (grown by the walker's width), two
// corners deep at most; the corners of the cheapest way are added to the corner list. Over the
// limit, or with no way round, BlockedCost.
float NavEdgeCostWithDetour(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                            const BoundingBox& box, float limit, std::vector<std::int32_t>* doors,
                            std::vector<Vector3>* corners);

}  // namespace w9
