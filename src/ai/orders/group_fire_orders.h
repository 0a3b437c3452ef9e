// Fire and throw orders aimed at groups and points: a grenade at the middle of targets, a burst
// swept over several, fire along a line, a launcher shot and a throw at a point.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// The behaviour of GrenadeAtGroup, SweepFireAtGroup, FireAlongLine, LauncherShotAtPoint and
// ThrowAtPoint.
OrderCallbacks GroupFireOrderCallbacks(CharacterOrderType type);
// Fire, or with aimingOnly only aim, along a 4 m line across the point, in front of the list.
void MakeFireAlongLineOrder(OrderList& list, Monster& character, const Vector3& point,
                            bool aimingOnly);

}  // namespace w9
