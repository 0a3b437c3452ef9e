// Neutral bodies of the game's sound operations that are not written yet.
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"

namespace w9 {

void RaiseNoise(Monster*, Vector3, float) {}

}  // namespace w9
