// The go-to orders: a planned route to a point, freely, cautiously, running, straight, or
// stopping short; a pause when there is no route.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// The behaviour of GoToPoint, GoToPointFreely, MoveNearPoint, WalkStraightTo,
// GoToPointCautiously, GoToPointOrPlace and RunToPoint.
OrderCallbacks GoToOrderCallbacks(CharacterOrderType type);

// A wait of 2 to 5 s where the character stands, after which an order without a route tries
// again.
void QueueRetryPause(Monster& character, Random& random);

// The makers put the new order in front of the list.
CharacterOrder& MakeGoToPointOrder(OrderList& list, const Vector3& point, int option);
CharacterOrder& MakeGoToPointFreelyOrder(OrderList& list, const Vector3& point, int option);
CharacterOrder& MakeMoveNearPointOrder(OrderList& list, const Vector3& point, int gait);
CharacterOrder& MakeGoToPointCautiouslyOrder(OrderList& list, const Vector3& point, int option);
CharacterOrder& MakeGoToPointOrPlaceOrder(OrderList& list, const Vector3& point, int option);
CharacterOrder& MakeRunToPointOrder(OrderList& list, const Vector3& point);

}  // namespace w9
