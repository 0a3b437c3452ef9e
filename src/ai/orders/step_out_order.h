// The step out to fire: a move to a spot from which a target can be hit.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

OrderCallbacks StepOutOrderCallbacks();
// A step out to a spot from which the character can hit the target, in front of the list; false
// when there is none.
bool MakeStepOutToFireOrderAt(Monster& character, Monster& target, OrderList& list);

}  // namespace w9
