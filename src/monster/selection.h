// The main selected character: the one the player's orders and the camera follow.
#pragma once

namespace w9 {

// When the main character is planning moves, its plan becomes its action queue.
void FinishMainCharacterPlanning();
// Selects the main character again, so that a new screen shows it.
void ReselectMainCharacter();
// Whether the local side has members the main HUD could show.
bool LocalSideHasMembers();

}  // namespace w9
