// Neutral bodies of the models' operations that are not written yet.
#include "model/animation/ik_transform.h"

namespace w9 {

void IKTransformData::ApplyToClip(AnimationClip&, AnimationClip&) {}
void IKTransformData::PrepareFrame(AnimationClip&, int) {}
bool IKTransformData::NeedsUpdate(bool) const { return false; }

}  // namespace w9
