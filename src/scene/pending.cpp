// Neutral bodies of the scene's operations that are not written yet.
#include "scene/scene_frame.h"

namespace w9 {

void DrawSmokeClouds() {}
void EndBoundEffects() {}
bool SettleEffects() { return false; }
void LoadEffectPictures() {}
void LoadQuestionMarker() {}

}  // namespace w9
