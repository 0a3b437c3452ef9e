// The quest program's side of a talk: the character's dialogue runs over the talk screen, and
// each exchange waits until the player answers or clicks on.
#pragma once

#include <optional>
#include <string_view>

#include "script/script_host.h"

namespace w9 {

// Enters the room of the character's dialogue name and runs the dialogue to its end; the speaker's
// name is what the program reads as the speaker's.
void RunCharacterDialogue(std::string_view roomName, std::string_view speakerName);

// The talk screen shows the other's text and the answers, and the game's frames run until the
// player answers (the index of the chosen answer) or, without answers, clicks on (0). None when
// no talk screen is shown or the game is closing.
std::optional<int> WaitForDialogueChoice(const ScriptDialogue& dialogue, bool withAnswer);

}  // namespace w9
