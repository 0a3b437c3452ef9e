// Neutral bodies of the scene's operations that are not written yet.
#include "scene/scene_frame.h"

namespace w9 {

void UpdateLightLists() {}
void DrawLights(float) {}
void DrawSmokeClouds() {}
void EndBoundEffects() {}
bool SettleEffects() { return false; }
void RecreateLightManager() {}
void LoadEffectPictures() {}
void CreateMuzzleFlashes() {}
void LoadQuestionMarker() {}
void DeleteMarkersAndFlashes() {}

}  // namespace w9
