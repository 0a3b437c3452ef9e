// Neutral bodies of the scene's operations that are not written yet.
#include "scene/scene_frame.h"

namespace w9 {

void UpdateLightLists() {}
void DrawLights(float) {}
void DrawSmokeClouds() {}
void EndBoundEffects() {}
bool SettleEffects() { return false; }
void RecreateLightManager() {}
std::int32_t AddFlashLight(const Vector3&, const Vector4&, float) { return -1; }
void SetFlashLight(std::int32_t, const Vector3&, float) {}
void ReleaseFlashLight(std::int32_t) {}
void BreakLampsOnPath(const Vector3&, const Vector3&) {}
void LoadEffectPictures() {}
void LoadQuestionMarker() {}

}  // namespace w9
