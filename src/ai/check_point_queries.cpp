#include "ai/check_point_queries.h"

#include <algorithm>
#include <cmath>

#include "ai/side_queries.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float PointScale = 0.4f;
constexpr float SearchRadius = 5.0f;
constexpr float NoDistance = 1000000.0f;

bool CanWalk(const Level& level, const Monster& character, const Vector3& to) {
    return NavEdgeCost(level.Geometry(), character.Position(), to, WalkingBox(character)) <
           BlockedCost;
}

// The threat of the direction from the character to a check point: enemies ahead of it count,
// the nearer the path the more; enemies behind make it less exposed.
void Weigh(const Vector3& from, const Vector3& to, const Vector3& direction, const Vector3& enemy,
           float behindWeight, float& exposure, float& threat) {
    float k = Dot(Normalize(enemy - from), direction);
    if (k > 0) {
        float gap = DistanceToSegment(enemy, from, to - from).DistanceSquared;
        threat += gap >= 100 ? k * k : std::sqrt(100 - gap) + 5;
    } else {
        exposure -= behindWeight * k;
    }
}

}  // namespace

BoundingBox WalkingBox(const Monster& character) {
    BoundingBox box = character.CollisionBox();
    box.Min.Y += 0.1875f;
    box.Refresh();
    box.InflateXZ(-0.15f);
    return box;
}

bool CanWalkStraightTo(const Monster& character, const Vector3& from, const Vector3& to) {
    Level* level = CurrentLevel();
    return level && NavEdgeCost(level->Geometry(), from, to, WalkingBox(character)) < BlockedCost;
}

float PoseScale(const Monster& character) { return character.CollisionSize(); }

const CheckPoint* FindCheckPointAt(const Vector3& point, bool anyNearest) {
    Level* level = CurrentLevel();
    if (!level) return nullptr;
    if (!anyNearest) return level->FindNearestNavPoint(point, PointScale, SearchRadius);
    if (const CheckPoint* found =
            level->FindNearestNavPoint(point, PointScale, level->HalfExtent()))
        return found;
    const CheckPoint* best = nullptr;
    float bestDistance = 0;
    for (const auto& candidate : level->CheckPoints().Points()) {
        float distance = LengthSquared(candidate->StandPoint(PointScale) - point);
        if (!best || distance < bestDistance) best = candidate.get(), bestDistance = distance;
    }
    return best;
}

const CheckPoint* FindReachableCheckPoint(const Monster& character, bool anyNearest) {
    Level* level = CurrentLevel();
    if (!level) return nullptr;
    float scale = PoseScale(character);
    if (!anyNearest) return level->FindNearestNavPoint(character.Position(), scale, SearchRadius);
    const CheckPoint* first =
        level->FindNearestNavPoint(character.Position(), scale, level->HalfExtent());
    if (first && CanWalk(*level, character, first->StandPoint(scale))) return first;
    const CheckPoint* best = nullptr;
    float bestDistance = NoDistance;
    for (const auto& candidate : level->CheckPoints().Points()) {
        Vector3 stand = candidate->StandPoint(scale);
        float distance = LengthSquared(stand - character.Position());
        if (distance < bestDistance && CanWalk(*level, character, stand))
            best = candidate.get(), bestDistance = distance;
    }
    return best ? best : first;
}

const CheckPoint* FindCoverCheckPoint(const Vector3& threatPoint, const Monster& character,
                                      float minDistanceSq, float maxDistanceSq) {
    Level* level = CurrentLevel();
    if (!level) return nullptr;
    std::vector<Vector3> enemies;
    if (character.HasSide())
        for (int side = 0; side < SideCount(); ++side) {
            if (SideRelation(character.SideIndex(), side) != Relation::Enemy) continue;
            for (MonsterId id : SideMemberIds(side))
                if (Monster* enemy = FindMonsterById(id, true))
                    enemies.push_back(enemy->Position());
        }
    const Vector3& from = character.Position();
    float scale = PoseScale(character);
    float bestExposure = -NoDistance;
    float bestThreat = NoDistance;
    const CheckPoint* winner = nullptr;
    for (const auto& candidate : level->CheckPoints().Points()) {
        Vector3 offset = candidate->Position - from;
        float distance = LengthSquared(offset);
        if (distance < minDistanceSq || distance > maxDistanceSq) continue;
        Vector3 direction = Normalize(offset);
        float exposure = 0;
        float threat = 0;
        for (const Vector3& enemy : enemies)
            Weigh(from, candidate->Position, direction, enemy, 1, exposure, threat);
        Weigh(from, candidate->Position, direction, threatPoint, 5, exposure, threat);
        if (exposure < bestExposure || threat > bestThreat) continue;
        if (!CanWalk(*level, character, candidate->StandPoint(scale))) continue;
        winner = candidate.get();
        bestExposure = exposure;
        bestThreat = threat;
    }
    return winner;
}

namespace {

constexpr float HiddenSpotRange = 60.0f;      // metres
constexpr float UnwatchedSightRange = 20.0f;  // metres
constexpr float BodyEyeHeight = 0.8f;         // metres

Vector3 Lifted(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

bool VisibleWithin(const Level& level, const Vector3& from, const Vector3& to, float range) {
    return ClearDistanceWithin(level.Geometry(), from, to, range) < BlockedCost;
}

}  // namespace

std::vector<const CheckPoint*> CollectHiddenChildSpots(const Monster& character) {
    std::vector<const CheckPoint*> spots;
    Level* level = CurrentLevel();
    if (!level) return spots;
    float scale = PoseScale(character);
    const Vector3& from = character.Position();
    for (const auto& point : level->CheckPoints().Points()) {
        if (!VisibleWithin(*level, from, point->StandPoint(scale), HiddenSpotRange)) continue;
        for (const auto& child : point->Children) {
            if (child->Flags[1] == 0) continue;
            if (VisibleWithin(*level, from, child->StandPoint(scale), HiddenSpotRange)) continue;
            spots.insert(spots.begin(), child.get());
            break;
        }
    }
    return spots;
}

std::vector<const CheckPoint*> CollectUnwatchedChildSpots(const Monster& body,
                                                          const std::vector<MonsterId>& watchers,
                                                          float minDistanceSq,
                                                          float maxDistanceSq) {
    std::vector<const CheckPoint*> spots;
    Level* level = CurrentLevel();
    if (!level) return spots;
    float scale = PoseScale(body);
    Vector3 eyes = Lifted(body.Position(), BodyEyeHeight);
    for (const auto& point : level->CheckPoints().Points()) {
        float distance = LengthSquared(point->Position - body.Position());
        if (distance <= minDistanceSq || distance >= maxDistanceSq) continue;
        if (!VisibleWithin(*level, eyes, Lifted(point->StandPoint(scale), BodyEyeHeight),
                           UnwatchedSightRange))
            continue;
        for (const auto& child : point->Children) {
            if (child->Flags[1] == 0) continue;
            Vector3 stand = Lifted(child->StandPoint(scale), BodyEyeHeight);
            for (MonsterId id : watchers) {
                const Monster* watcher = FindMonsterById(id, false);
                if (watcher && !watcher->IsPointInSight(stand)) {
                    spots.insert(spots.begin(), child.get());
                    break;
                }
            }
        }
    }
    return spots;
}

const CheckPoint* FindNearestUnwatchedSpot(const Monster& body,
                                           const std::vector<MonsterId>& watchers) {
    const CheckPoint* nearest = nullptr;
    float best = 0;
    for (const CheckPoint* spot : CollectUnwatchedChildSpots(body, watchers, 2.25f, 400)) {
        float distance = LengthSquared(spot->Position - body.Position());
        if (!nearest || distance < best) nearest = spot, best = distance;
    }
    return nearest;
}

std::vector<const CheckPoint*> CollectVisibleOutdoorCheckPoints(const Monster& character,
                                                                float minDistanceSq) {
    std::vector<const CheckPoint*> spots;
    Level* level = CurrentLevel();
    if (!level) return spots;
    float scale = PoseScale(character);
    for (const auto& point : level->CheckPoints().Points()) {
        if (point->Room > 0) continue;
        if (LengthSquared(point->Position - character.Position()) <= minDistanceSq) continue;
        if (character.IsPointInSight(Lifted(point->StandPoint(scale), BodyEyeHeight)))
            spots.insert(spots.begin(), point.get());
    }
    return spots;
}

}  // namespace w9
