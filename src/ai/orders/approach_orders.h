// Orders that move a character with respect to another character or a thing of the level:
// approach, chase, single steps, picking up a ground object, leaving the sector.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// The behaviour of ApproachCharacter, ChaseCharacter, StepFacingCharacter, StepToPoint,
// PickUpGroundObject and LeaveSector.
OrderCallbacks ApproachOrderCallbacks(CharacterOrderType type);

CharacterOrder& MakeApproachCharacterOrder(OrderList& list, MonsterId character);
CharacterOrder& MakeChaseCharacterOrder(OrderList& list, MonsterId character);
// One step to the point, facing the character, or facing back to where the step starts.
CharacterOrder& MakeStepFacingCharacterOrder(OrderList& list, const Vector3& point,
                                             MonsterId character);
CharacterOrder& MakeStepToPointOrder(OrderList& list, const Vector3& point);
CharacterOrder& MakePickUpGroundObjectOrder(OrderList& list, int groundObject,
                                            const Vector3& position);
CharacterOrder& MakeLeaveSectorOrder(OrderList& list, const ExitRectangle& exit);

}  // namespace w9
