// Neutral bodies of the scene's operations that are not written yet.
#include "scene/scene_frame.h"

namespace w9 {

void StartEffectFrame() {}
void StepWorldEffects(float, float) {}
void UpdateSky(float) {}
void RefreshSkyNow() {}
bool SkyHorizonColour(unsigned&) { return false; }
void DrawScenePass() {}
void UpdateLightLists() {}
void DrawLights(float) {}
void DrawSmokeClouds() {}
void ResetLevelLights() {}
void ClearEffects() {}
void EndBoundEffects() {}
bool SettleEffects() { return false; }
void RecreateLightManager() {}
void CreateEffectWorld() {}
void DeleteEffectWorld() {}
void LoadEffectPictures() {}
void CreateLightsAndSky() {}
void DeleteSkyAndLights() {}
void CreateMuzzleFlashes() {}
void LoadQuestionMarker() {}
void DeleteMarkersAndFlashes() {}

}  // namespace w9
