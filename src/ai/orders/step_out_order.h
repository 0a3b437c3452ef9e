// The step out to fire: a move to a spot from which a target can be hit.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

OrderCallbacks StepOutOrderCallbacks();
// A step aside to a spot from which the line to the target (or, without one, to the point) is
// clear, in front of the list; false when the line is clear already or no spot within three
// steps serves.
bool MakeStepOutToFireOrder(Monster& character, Monster* target, Vector3 point, OrderList& list,
                            Random& random);
// A step out to a spot from which the character can hit the target, in front of the list; false
// when there is none.
bool MakeStepOutToFireOrderAt(Monster& character, Monster& target, OrderList& list, Random& random);

}  // namespace w9
