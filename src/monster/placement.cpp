#include "monster/placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "ai/check_point_queries.h"
#include "core/math/angles.h"
#include "core/math/matrix.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

// How far beyond the wanted distance a character still counts as near enough.
constexpr float NearEnoughSlack = 0.1f;
constexpr int SpotCount = 10;
constexpr float SpotStep = 0.62831855f;  // 36 degrees

// The spot dropped onto the ground from 1 above; without a level it stays where it is.
Vector3 OnGround(const Vector3& spot) {
    const Level* level = CurrentLevel();
    if (!level) return spot;
    return ProjectPointToGround(level->Geometry(), spot + Vector3{0, 1, 0});
}

// A group's member not placed yet stands here.
constexpr float Unplaced = -1000000.0f;
// Stand places higher than this are roofs and upper floors, never an entry.
constexpr float HighestSpot = 5.0f;
// Placed members keep this far apart, squared.
constexpr float MemberSpacingSq = 2.25f;
constexpr int TracedAttempts = 200;
constexpr float TraceAbove = 2.2f;
constexpr float TraceBelow = 197.8f;
constexpr std::uint32_t PlacementGroundMask = trace_mask::SolidClasses | trace_mask::Unread13;

bool InRing(const Vector3& at, const Vector3& point, float innerSq, float outerSq) {
    float distance = LengthSquared(at - point);
    return distance >= innerSq && distance <= outerSq;
}

void StandFacing(Monster& character, const Vector3& at, const Vector3& point) {
    character.SetPosition(at);
    character.SetOrientation({0, HeadingTo(at, point), 0});
}

const CheckPoint* TakeRandomSpot(std::vector<const CheckPoint*>& candidates) {
    auto at = candidates.begin() + RandomInt(static_cast<int>(candidates.size()));
    const CheckPoint* spot = *at;
    candidates.erase(at);
    return spot;
}

void RemoveSpotsNear(std::vector<const CheckPoint*>& candidates, const Monster& character,
                     float radiusSq) {
    float scale = PoseScale(character);
    std::erase_if(candidates, [&](const CheckPoint* spot) {
        return LengthSquared(spot->StandPoint(scale) - character.Position()) < radiusSq;
    });
}

bool IsPlaced(const Monster& character) { return character.Position().X != Unplaced; }

// Every unplaced member, in group order, takes random candidates until one it can stand on.
void PlaceOnSpots(const std::vector<Monster*>& members, std::vector<const CheckPoint*> candidates,
                  const Vector3& point) {
    for (Monster* character : members) {
        if (IsPlaced(*character)) continue;
        while (!candidates.empty()) {
            const CheckPoint* spot = TakeRandomSpot(candidates);
            Vector3 stand = spot->StandPoint(PoseScale(*character));
            if (!character->CanStandAt(stand, false)) continue;
            StandFacing(*character, stand, point);
            RemoveSpotsNear(candidates, *character, MemberSpacingSq);
            break;
        }
    }
}

bool ReachesPoint(Monster& character, const Vector3& point) {
    if (LengthSquared(character.Position() - point) <= 0) return true;
    return !character.PlanMove(point, int(character.CurWalkType()), true, 0).empty();
}

// The last resort: random points of the ring dropped onto the ground.
void PlaceByTracing(const Level& level, Monster& character, const Vector3& point, float inner,
                    float outer) {
    for (int attempt = 0; attempt < TracedAttempts; ++attempt) {
        float angle = 2 * std::numbers::pi_v<float> * RandomUnit();
        float radius = inner + (outer - inner) * RandomUnit();
        Vector3 at{point.X + radius * std::cos(angle), point.Y, point.Z + radius * std::sin(angle)};
        TraceResult hit;
        if (!level.TraceSegment(at + Vector3{0, TraceAbove, 0}, at - Vector3{0, TraceBelow, 0},
                                PlacementGroundMask, trace_mode::None, hit))
            continue;
        bool last = attempt == TracedAttempts - 1;
        if (!character.CanStandAt(hit.Point, false) && !last) continue;
        StandFacing(character, hit.Point, point);
        if (ReachesPoint(character, point)) return;
    }
}

}  // namespace

void PlaceGroupAroundPoint(const std::vector<MonsterId>& group, const Vector3& point,
                           float innerRadius, float outerRadius) {
    const Level* level = CurrentLevel();
    MonsterRegistry* registry = Characters();
    if (!level || !registry) return;
    std::vector<Monster*> members;
    for (MonsterId id : group)
        if (Monster* character = registry->Find(id)) members.push_back(character);
    if (members.empty()) return;
    std::vector<Vector3> before;
    for (Monster* character : members) {
        before.push_back(character->Position());
        character->SetPosition({Unplaced, 0, 0});
    }

    float innerSq = innerRadius * innerRadius;
    float outerSq = outerRadius * outerRadius;
    std::vector<const CheckPoint*> free;
    for (const auto& spot : level->CheckPoints().Points())
        if (spot->Occupancy < 1 && spot->Position.Y < HighestSpot &&
            InRing(spot->Position, point, innerSq, outerSq))
            free.push_back(spot.get());
    PlaceOnSpots(members, std::move(free), point);

    auto unplaced = [&] {
        return std::any_of(members.begin(), members.end(),
                           [](const Monster* c) { return !IsPlaced(*c); });
    };
    if (unplaced()) {
        std::vector<const CheckPoint*> taken;
        for (const auto& spot : level->CheckPoints().Points()) {
            if (spot->Occupancy <= 0 || spot->Position.Y >= HighestSpot ||
                !InRing(spot->Position, point, innerSq, outerSq))
                continue;
            bool crowded = std::any_of(members.begin(), members.end(), [&](const Monster* c) {
                return IsPlaced(*c) && LengthSquared(spot->StandPoint(PoseScale(*c)) -
                                                     c->Position()) < MemberSpacingSq;
            });
            if (!crowded) taken.push_back(spot.get());
        }
        PlaceOnSpots(members, std::move(taken), point);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        Monster& character = *members[i];
        if (IsPlaced(character)) continue;
        PlaceByTracing(*level, character, point, innerRadius, outerRadius);
        // Where no trace found ground the member keeps its place rather than vanish.
        if (!IsPlaced(character)) character.SetPosition(before[i]);
    }
}

void PlaceGroupAtSectorEntry(const std::vector<MonsterId>& group, bool attack) {
    const Level* level = CurrentLevel();
    StratWorld* world = StrategicWorld();
    if (!level || !world) return;
    const StratSector* sector = world->Sector(level->SectorIndex());
    const SectorPlace* entry = sector ? sector->PickPlace(attack ? 2 : 1) : nullptr;
    if (!entry) return;
    PlaceGroupAroundPoint(group, entry->Centre, 0.3f * entry->Radius, 1.8f * entry->Radius);
}

bool IsWithinDistance(const Monster& character, const Monster& target, float distance) {
    float actual = VectorDistance(character.GetQueuedEndPosition(), target.Position());
    return actual - distance <= NearEnoughSlack;
}

void PlaceMonsterAt(Monster& character, const Vector3& spot, bool force) {
    if (force || !character.AppendMoveTo(spot, 0, 0)) character.SetPosition(spot);
}

bool MoveNearTarget(Monster& character, const Monster& target, float distance, bool place,
                    bool fallback) {
    const Vector3& centre = target.Position();
    Vector3 away = character.GetQueuedEndPosition() - centre;
    float actual = Length(away);
    if (actual - distance <= NearEnoughSlack) return true;

    Vector3 first{away.X * distance / actual, 0, away.Z * distance / actual};
    Vector3 spot = centre;
    for (int i = 0; i < SpotCount; ++i) {
        spot = OnGround(centre + TransformCoord(first, Matrix4::RotationY(float(i) * SpotStep)));
        if (!target.IsPointInSight(spot)) continue;
        ActionList plan = character.PlanMove(spot, int(character.CurWalkType()), false, 0);
        if (plan.empty()) continue;
        if (place) {
            plan.clear();
            character.CancelActions(CancelScope::All);
            character.SetPosition(spot);
        } else {
            character.EnqueueActions(std::move(plan));
        }
        return true;
    }
    if (!fallback) return false;
    character.CancelActions(CancelScope::All);
    character.SetPosition(spot);
    return true;
}

}  // namespace w9
