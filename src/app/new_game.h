// Starting a new game and entering a sector, as the command queue carries them out.
#pragma once

namespace w9 {

// Loads the sector's level (kept from an earlier visit, or fresh) and puts the player there;
// with fightKind 1 the squad was ambushed.
void EnterSector(int sector, int fightKind);
// The new game of the game type: the clock, the quest program, the first level and the screen.
// A start that finds no sector goes back to the main menu.
void StartNewGame();

}  // namespace w9
