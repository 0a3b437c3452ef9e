// Neutral bodies of the quest state's operations that are not written yet.
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"

namespace w9 {

void AddWorldFunctions(GameFunctionTable&) {}

}  // namespace w9
