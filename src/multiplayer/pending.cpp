// Neutral bodies of the network game's and the recorder's operations that are not written yet.
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"

namespace w9 {

bool NetworkHoldsSimulation() { return false; }

}  // namespace w9
