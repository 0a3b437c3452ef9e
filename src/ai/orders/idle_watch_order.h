// The everyday life of a character that is not fighting: standing at check points, strolling,
// meeting friends and watching the player's characters.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

OrderCallbacks IdleWatchCallbacks();
// An idle watch in front of the list.
CharacterOrder& MakeIdleWatchOrder(OrderList& list);
// The character's queue holds a meeting, or a mate's queue holds one with it.
bool HasMeetAction(const Monster& character);
// Jolts the watcher into moving on at once.
void AlertIdleWatch(CharacterOrder& order);

}  // namespace w9
