// The difficulty of the game, kept in "GameComplexity.w9c".
#pragma once

namespace w9 {

// Reads the level (1 when the file is missing) and applies it.
void LoadGameComplexity();

}  // namespace w9
