// Neutral bodies of the scene's operations that are not written yet.
#include "scene/effects/effect_world.h"
#include "scene/scene_frame.h"
#include "scene/shadows/shadow_casters.h"

namespace w9 {

void EndBoundEffects() {}
void LoadEffectPictures() {}
void LoadQuestionMarker() {}
std::vector<ModelInstance*> GroundObjectShadowModels(bool) { return {}; }

}  // namespace w9
