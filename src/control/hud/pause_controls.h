// The main HUD's side of the pause: its pause message, end-turn button and enemy-pause picture
// follow the pause, and the pause key works them.
#pragma once

namespace w9 {

// Shows, hides and blinks the three controls as the pause stands (in the main HUD only).
void UpdatePauseIndicators();
// The pause key: ends a pause through the end-turn button, or starts one through the pause
// button; the game's statistics count it.
void ClickPauseToggle();

}  // namespace w9
