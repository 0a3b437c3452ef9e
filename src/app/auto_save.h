// The automatic saves of a running game, counted in game time.
#pragma once

namespace w9 {

void RunAutoSaveStep(float gameFrameTime);

}  // namespace w9
