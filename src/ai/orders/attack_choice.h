// The choice of an attack: a grenade at a group, a burst swept over several targets or an attack
// on one character, spread over the targets by how many members already attack each.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// Mode 2 forces the grenade attempt, 0 lets the hit chances decide, any other skips it. The
// chosen orders go in front of the list; false when none was chosen.
bool ChooseAttackOrder(Monster& character, MemberList& targets, int mode, OrderList& list,
                       Random& random);
// Every target's count (its extra field) becomes the number of the members' attacks on it.
void CountAttackers(const MemberList& members, MemberList& targets);
void CountOrderAttackers(const OrderList& orders, MemberList& targets);
// The character an attack order is aimed at, or null.
Monster* GetAttackOrderTarget(const CharacterOrder& order);
// Moves a thrown or fired aim point within a circle that grows with the distance and shrinks with
// the thrower's skill; a reused seed gives the same offset again.
void ScatterAimPoint(const Monster& shooter, Vector3& point, float& seed, bool reuse,
                     Random& random);

}  // namespace w9
