// The attack on one character: a melee attack, a thrown bayonet or one fire action.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

OrderCallbacks AttackCharacterCallbacks();

}  // namespace w9
