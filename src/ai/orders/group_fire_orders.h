// Fire and throw orders aimed at groups and points: a grenade at the middle of targets, a burst
// swept over several, fire along a line, a launcher shot and a throw at a point.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// The behaviour of GrenadeAtGroup, SweepFireAtGroup, FireAlongLine, LauncherShotAtPoint and
// ThrowAtPoint.
OrderCallbacks GroupFireOrderCallbacks(CharacterOrderType type);

}  // namespace w9
