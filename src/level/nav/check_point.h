// Check points: the level's marks where characters stand, take cover, climb or pass through.
// A mark has a position and two axes along the outward normals of the obstacle it sits at; a
// walker of width s stands at position + s x (axis 1 + axis 2) / 2, its stand point.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

// Stored values of the two flag bytes.
enum class CheckPointFlag : std::uint8_t {
    Clear = 0,
    Set = 1,
};

struct CheckPoint {
    std::int32_t Id = -1;  // -1 for a point that is not one of the level's
    Vector3 Position;
    Vector3 Axis[2];
    // The first is set and cleared by re-planning; the second marks a usable spot. A computer
    // side may use an entry only when both are set.
    std::uint8_t Flags[2] = {0, 0};
    std::int32_t Occupancy = 0;
    std::int32_t Room = 0;     // 0 outdoors
    std::int32_t Ladder = -1;  // the ladder this point is an end of
    std::int32_t Node = -1;    // its node in the level's graph
    // Entry points: the places from which the point is reached with a special motion.
    std::vector<std::unique_ptr<CheckPoint>> Children;

    Vector3 StandPoint(float scale) const {
        return Position + (Axis[0] + Axis[1]) * (scale * 0.5f);
    }
    // A character of that pose scale stands closer than 0.8 x the scale to the stand point.
    bool HoldsCharacter(const Vector3& characterPosition, float poseScale) const;
    bool UsableByComputer() const { return Flags[0] != 0 && Flags[1] != 0; }

    // A copy with copies of the children.
    std::unique_ptr<CheckPoint> Clone() const;
};

// The level's check points in file order.
class CheckPointSet {
public:
    void Clear() {
        m_Points.clear();
        m_ById.clear();
    }
    // A point's id and entry points are final once it is added: the set indexes them.
    CheckPoint& Add(std::unique_ptr<CheckPoint> point);
    const std::vector<std::unique_ptr<CheckPoint>>& Points() const { return m_Points; }
    std::size_t Size() const { return m_Points.size(); }

    // The point or one of the children with that id; null when none.
    const CheckPoint* FindById(std::int32_t id) const;
    CheckPoint* EditById(std::int32_t id) {
        return const_cast<CheckPoint*>(std::as_const(*this).FindById(id));
    }
    // The point whose stand point for the scale lies nearest to the position, within the
    // radius; null when none.
    const CheckPoint* FindNearest(const Vector3& position, float scale, float radius) const;
    // Appends every point within the radius of the position not already in the list.
    void CollectNear(const Vector3& position, float radius,
                     std::vector<const CheckPoint*>& list) const;

private:
    void Index(CheckPoint& point);

    std::vector<std::unique_ptr<CheckPoint>> m_Points;
    // Each id to its first point in file order (a point before its entry points): a level holds
    // thousands of points, and edges and plans look them up by id.
    std::unordered_map<std::int32_t, CheckPoint*> m_ById;
};

}  // namespace w9
