// Plays one event of a game record into the running game.
#pragma once

#include "multiplayer/replay/recorded_events.h"

namespace w9 {

// A message is applied as it arrived, an action event sets the character's queue, a pause
// event the pause flags, a game function call runs with its seed, a position puts the
// character there. An event that names no living character has no effect.
void PlayRecordedEvent(const RecordedEvent& event);

}  // namespace w9
