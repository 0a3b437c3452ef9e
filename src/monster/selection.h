// The main selected character: the one the player's orders and the camera follow.
#pragma once

#include "scene/light_maps/vision_overlays.h"

namespace w9 {

class Monster;

// The main selected character, or null (also while the one selected lies dying).
Monster* MainSelectedCharacter();
// The character is the one selected, living or not.
bool IsMainSelected(const Monster& character);
// Makes the character (or none) the main selected one, leaving the highlights alone; ignored
// while an item is carried outside the shop.
void SelectMainCharacter(Monster* character);
// The player changed the main selection: its portrait flashes.
bool PortraitFlash();

// When the main character is planning moves, its plan becomes its action queue.
void FinishMainCharacterPlanning();
// Selects the main character again, so that a new screen shows it.
void ReselectMainCharacter();
// Whether the local side has members the main HUD could show.
bool LocalSideHasMembers();
// The eyes of the main selected character; false when there is none.
bool MainCharacterEyes(EyeState& eyes);

}  // namespace w9
