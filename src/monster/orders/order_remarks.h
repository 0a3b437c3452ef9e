// What a character answers to an order of the player: now and then a confirmation, always a
// word when it cannot do it. The kind of the last order is kept for the remarks that follow.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class Monster;

// Stored values of the kinds of orders that characters answer.
enum class OrderRemark : int { Fire = 0, Move = 1, Melee = 2, Use = 3, Launcher = 4 };

// The chance that the character confirms an order of the kind; a move within 5 m is never
// confirmed.
float ConfirmationChance(OrderRemark kind, float distance);
void SayOrderConfirmation(OrderRemark kind, Monster& character, const Vector3& target);
void SayImpossibleToPerform(OrderRemark kind, Monster& character);

}  // namespace w9
