// The step out to fire: a move to a spot from which a target can be hit.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

OrderCallbacks StepOutOrderCallbacks();

}  // namespace w9
