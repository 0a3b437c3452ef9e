#include "monster/placement.h"

#include <utility>

#include "core/math/matrix.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"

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

}  // namespace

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
