// Small services of world set-up that other parts of the game call again.
#pragma once

namespace w9 {

// The on-screen message log starts empty, laid out for the screen size.
void ResetMessagePanel();
// The two temporary saves that a new game starts with, empty.
void CreateTemporarySaves();
void DeleteTemporarySaves();

}  // namespace w9
