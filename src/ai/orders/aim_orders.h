// Aim and watch orders: turning to a point and aiming, and keeping a point covered for a while.
#pragma once

#include "ai/orders/character_order.h"
#include "monster/actions/action_records.h"

namespace w9 {

// The behaviour of AimAtPoint and WatchPoint.
OrderCallbacks AimOrderCallbacks(CharacterOrderType type);
// A WatchPoint order at the point in front of the list.
CharacterOrder& MakeWatchPointOrder(OrderList& list, const Vector3& point);
CharacterOrder& MakeAimAtPointOrder(OrderList& list, const Vector3& point, FireMode aimMode);

}  // namespace w9
