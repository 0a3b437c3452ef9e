#include "ai/orders/go_to_orders.h"

namespace w9 {

CharacterOrder& MakeGoToPointOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPoint, point, std::int32_t(option));
}

CharacterOrder& MakeGoToPointFreelyOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointFreely, point, std::int32_t(option));
}

CharacterOrder& MakeMoveNearPointOrder(OrderList& list, const Vector3& point, int gait) {
    return PushOrder(list, CharacterOrderType::MoveNearPoint, point, std::int32_t(gait));
}

CharacterOrder& MakeGoToPointCautiouslyOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointCautiously, point, std::int32_t(option));
}

CharacterOrder& MakeGoToPointOrPlaceOrder(OrderList& list, const Vector3& point, int option) {
    return PushOrder(list, CharacterOrderType::GoToPointOrPlace, point, std::int32_t(option));
}

CharacterOrder& MakeRunToPointOrder(OrderList& list, const Vector3& point) {
    return PushOrder(list, CharacterOrderType::RunToPoint, point, std::int32_t(0));
}

}  // namespace w9
