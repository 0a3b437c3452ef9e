// Talks between the main character and another character.
#pragma once

#include "world/monster_id.h"

namespace w9 {

// Opens the talk screen when both the speaker and the partner of a talk are set; answers
// whether it did.
bool StartTalkWhenReady();
// The speaker of the player's side has come to the partner: the talk window opens.
void StartTalk(MonsterId speaker, MonsterId partner);

}  // namespace w9
