// A character in a fight: fire orders and the fire step, shots and projectiles in flight, grenade
// throws and launches, melee, and the hits it takes.
#pragma once

#include "core/math/vector.h"
#include "items/body.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
struct ActionNode;

class MonsterCombat {
public:
    // The executors of the weapon, throw and melee kinds.
    bool ExecuteFireAt(ActionNode& node, float slice);
    bool ExecuteFireAtCharacter(ActionNode& node, float slice);
    bool ExecuteThrowGrenade(ActionNode& node, float slice);
    bool ExecuteLaunchGrenade(ActionNode& node, float slice);
    bool ExecuteAim(ActionNode& node, float slice);
    bool ExecuteReload(ActionNode& node, float slice);
    bool ExecuteMeleeAttack(ActionNode& node, float slice);
    bool ExecuteReLock(ActionNode& node, float slice);
    bool ExecuteWeaponCommand(ActionNode& node, float slice);

    bool IsInMeleeReach(const Monster& target) const;
    // Whether a point still serves as the aim point of an order at the target: no target, a
    // target within 1.5 m, or a point within the narrow cone round the direction to the target.
    bool IsPointOnTargetLine(const Monster* target, const Vector3& point) const;

    // Rounds fired by the character that are still flying; never below 0.
    int ProjectilesInFlight = 0;
    float BlastShock = 0;
    float ExplDistance = 0;
    bool WarnedByShot = false;
};

}  // namespace w9
