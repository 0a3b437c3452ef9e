// The steps a walking character is heard to make.
#include "audio/footsteps.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "level/loaded_levels.h"
#include "model/animation/motion_data.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

void MonsterMotion::UpdateFootsteps(const Vector3&) {
    if (!CurrentLevel()) return;
    Monster& self = SelfOf(*this);
    const MotionData* motion = self.Motion();
    float phase = motion ? motion->GetPhase() : -1.0f;
    DecodedMotion gait = DecodeMoveAnimation(self.LastAnimationState());

    MonsterRegistry* registry = Characters();
    bool aloneRightFoot = false;  // a character without a registry, as in tests
    bool& rightFoot = registry ? registry->RightFoot : aloneRightFoot;
    FootstepState state{PreviousWalkPhase, self.RandomTag()};
    std::optional<FootstepSound> step =
        StepFootstep(state, phase, CurrentSoundTables(), int(gait.Mode), int(self.CurrentPose()),
                     self.SurfaceMaterial(), rightFoot);
    PreviousWalkPhase = state.PreviousPhase;
    if (!step) return;
    if (SoundManager* sounds = CurrentSoundManager())
        sounds->PlaySoundAt(step->Name, self.Position(), step->MinDistance, step->HearingRange,
                            step->NoiseRadius, &self, false, false);
}

}  // namespace w9
