#include "ai/orders/approach_orders.h"

namespace w9 {

CharacterOrder& MakeApproachCharacterOrder(OrderList& list, MonsterId character) {
    return PushOrder(list, CharacterOrderType::ApproachCharacter, {}, character);
}

CharacterOrder& MakeChaseCharacterOrder(OrderList& list, MonsterId character) {
    return PushOrder(list, CharacterOrderType::ChaseCharacter, {}, character);
}

CharacterOrder& MakePickUpGroundObjectOrder(OrderList& list, int groundObject,
                                            const Vector3& position) {
    return PushOrder(list, CharacterOrderType::PickUpGroundObject, position,
                     GroundObjectRef{groundObject});
}

CharacterOrder& MakeLeaveSectorOrder(OrderList& list, const ExitRectangle& exit) {
    return PushOrder(list, CharacterOrderType::LeaveSector, {}, exit);
}

}  // namespace w9
