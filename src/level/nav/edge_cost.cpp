#include "level/nav/edge_cost.h"

#include <algorithm>

#include "level/geometry/level_geometry.h"
#include "level/nav/nav_graph.h"

namespace w9 {

namespace {

// A step longer than this needs ground under its middle.
constexpr float GroundCheckLength = 2.0f;
constexpr int MaxDetourDepth = 2;

bool GroundUnderMiddle(const LevelGeometry& level, const Vector3& from, const Vector3& to) {
    Vector3 middle = (from + to) * 0.5f;
    return level.GroundBelow(middle + Vector3{0, 1, 0}, 3.0f).has_value();
}

float WalkCost(const LevelGeometry& level, const Vector3& from, const Vector3& to,
               const BoundingBox& box, std::vector<std::int32_t>* doors,
               const CollisionTriangle** blocker) {
    if (level.SweepBox(from, to, box, blocker, nullptr, doors)) return BlockedCost;
    float distance = VectorDistance(from, to);
    if (distance > GroundCheckLength && !GroundUnderMiddle(level, from, to)) return BlockedCost;
    return distance;
}

struct Detour {
    float Cost = BlockedCost;
    std::vector<Vector3> Corners;
    std::vector<std::int32_t> Doors;
};

Detour FindDetour(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                  const BoundingBox& box, float limit, int depth) {
    Detour best;
    const CollisionTriangle* blocker = nullptr;
    float direct = WalkCost(level, from, to, box, &best.Doors, &blocker);
    if (direct < BlockedCost) {
        best.Cost = direct <= limit ? direct : BlockedCost;
        return best;
    }
    if (depth >= MaxDetourDepth || !blocker || blocker->Piece < 0) return {};
    BoundingBox piece = level.PieceBounds(blocker->Piece);
    float grow = std::max(box.Max.X - box.Min.X, box.Max.Z - box.Min.Z);
    piece.InflateXZ(grow);
    float y = from.Y;
    const Vector3 cornerPoints[4] = {{piece.Min.X, y, piece.Min.Z},
                                     {piece.Min.X, y, piece.Max.Z},
                                     {piece.Max.X, y, piece.Max.Z},
                                     {piece.Max.X, y, piece.Min.Z}};
    for (const Vector3& corner : cornerPoints) {
        Vector3 at = ProjectPointToGround(level, corner + Vector3{0, 1, 0});
        std::vector<std::int32_t> firstDoors;
        float first = WalkCost(level, from, at, box, &firstDoors, nullptr);
        if (first >= limit || first >= BlockedCost) continue;
        Detour rest = FindDetour(level, at, to, box, limit - first, depth + 1);
        if (rest.Cost >= BlockedCost || first + rest.Cost >= best.Cost) continue;
        best.Cost = first + rest.Cost;
        best.Corners.assign(1, at);
        best.Corners.insert(best.Corners.end(), rest.Corners.begin(), rest.Corners.end());
        best.Doors = std::move(firstDoors);
        for (std::int32_t door : rest.Doors)
            if (std::find(best.Doors.begin(), best.Doors.end(), door) == best.Doors.end())
                best.Doors.push_back(door);
    }
    if (best.Cost > limit) return {};
    return best;
}

}  // namespace

float CappedDistance(const Vector3& a, const Vector3& b, float limit) {
    float distance = VectorDistance(a, b);
    return distance > limit ? BlockedCost : distance;
}

float ClearDistance(const LevelGeometry& level, const Vector3& from, const Vector3& to) {
    TraceResult result;
    if (level.TraceSegment(from, to, trace_mask::Ground, trace_mode::None, result))
        return BlockedCost;
    return VectorDistance(from, to);
}

float ClearDistanceWithin(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                          float limit) {
    if (VectorDistance(from, to) > limit) return BlockedCost;
    return ClearDistance(level, from, to);
}

float NavEdgeCost(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                  const BoundingBox& box) {
    return WalkCost(level, from, to, box, nullptr, nullptr);
}

float NavEdgeCostWithin(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                        const BoundingBox& box, float limit) {
    if (VectorDistance(from, to) > limit) return BlockedCost;
    return NavEdgeCost(level, from, to, box);
}

float NavEdgeCostWithDetour(const LevelGeometry& level, const Vector3& from, const Vector3& to,
                            const BoundingBox& box, float limit, std::vector<std::int32_t>* doors,
                            std::vector<Vector3>* corners) {
    Detour detour = FindDetour(level, from, to, box, limit, 0);
    if (detour.Cost >= BlockedCost) return BlockedCost;
    if (doors)
        for (std::int32_t door : detour.Doors)
            if (std::find(doors->begin(), doors->end(), door) == doors->end())
                doors->push_back(door);
    if (corners) corners->insert(corners->end(), detour.Corners.begin(), detour.Corners.end());
    return detour.Cost;
}

}  // namespace w9
