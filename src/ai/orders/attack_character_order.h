// The attack on one character: a melee attack, a thrown bayonet or one fire action.
#pragma once

#include "ai/orders/character_order.h"
#include "monster/pose.h"

namespace w9 {

enum class TriggerMode : int;

OrderCallbacks AttackCharacterCallbacks();
// Seconds the character would take to fire at the target in the aim mode and pattern, from the
// pose (-1: as it stands); 5 while its weapon is not ready.
float EstimateFireTime(Monster& character, Monster& target, FireMode aimMode, TriggerMode pattern,
                       int pose, MoveMode mode);

}  // namespace w9
