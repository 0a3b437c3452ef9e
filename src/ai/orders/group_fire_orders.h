// Fire and throw orders aimed at groups and points: a grenade at the middle of targets, a burst
// swept over several, fire along a line, a launcher shot and a throw at a point.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

struct CheckPoint;

// The behaviour of GrenadeAtGroup, SweepFireAtGroup, FireAlongLine, LauncherShotAtPoint and
// ThrowAtPoint.
OrderCallbacks GroupFireOrderCallbacks(CharacterOrderType type);
// Fire, or with aimingOnly only aim, along a 4 m line across the check point's stand point (or,
// without one, the point), in front of the list. False, with the weapons reviewed, when the
// weapon in hand is not ready.
bool MakeFireAlongLineOrder(OrderList& list, Monster& character, const CheckPoint* point,
                            const Vector3& fallback, bool aimingOnly);
bool MakeFireAlongLineOrder(OrderList& list, Monster& character, const Vector3& point,
                            bool aimingOnly);
// A grenade thrown at the point once; then the thrower moves away to the other point.
CharacterOrder& MakeThrowAtPointOrder(OrderList& list, const Vector3& target,
                                      const Vector3& afterwards);

}  // namespace w9
