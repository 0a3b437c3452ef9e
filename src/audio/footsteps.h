// The sounds of characters' steps and of shots passing near them: when a walking character's
// cycle sounds a step, which file the step plays for the pose and the surface, how far its noise
// carries; and which list a near miss draws from.
#pragma once

#include <optional>
#include <string>

#include "audio/sound_tables.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

// What a character keeps for its steps.
struct FootstepState {
    // The walk-cycle phase seen at the last movement step.
    float PreviousPhase = 0.0f;
    // Drawn once, 1 to 10: which numbered file of a folder the character uses.
    int Variant = 1;
};

// A step sounds when the cycle began again or its middle was crossed.
bool IsStepDue(float phase, float previousPhase);

struct FootstepSound {
    std::string Name;  // below "Sounds\\"
    float MinDistance = 0.6f;
    float NoiseRadius = 0.0f;
    float HearingRange = 10.0f;
};

// The step of a character of that pose (0 lying, 1 crouching, 2 standing; any other counts as
// standing) at that movement class on that surface; the left/right flag, shared by all
// characters, flips. None when the surface or its folder is missing.
std::optional<FootstepSound> ChooseFootstep(const SoundTables& tables, int movementClass, int pose,
                                            int material, int variant, bool& rightFoot);

// One movement step of a walking character: the step to play, if one is due. The previous phase
// is kept when a due step could not be played, so that it is due again.
std::optional<FootstepSound> StepFootstep(FootstepState& state, float phase,
                                          const SoundTables& tables, int movementClass, int pose,
                                          int material, bool& rightFoot);

// The list a shot passing at that distance from a character draws from (kind 1 is a bullet).
SoundEvent NearMissEvent(float distance, int kind);

// A shot passed near a character of the local side: the point of its path closest to the
// character, the delay until it is heard there, its kind and whether the character was aimed at.
// The main selected character hears a bullet or shot sound; one that was aimed at may remark.
void ReactToNearMiss(Monster& character, float delay, const Vector3& point, int kind,
                     bool wasTarget);

// What a near miss keeps until its delay has passed.
struct NearMissRecord {
    MonsterId Character;
    Vector3 Point;
    SoundEvent List = SoundEvent::None;
    bool WasTarget = false;
};
void OnNearMissTimer(const NearMissRecord& record);

// Whether a character at that distance from a noise hears it: surely within half the radius
// (scaled by its hearing), never beyond it, and in between with a chance falling linearly;
// random is uniform in [0, 1).
bool HearsNoise(float distance, float radius, float hearingFactor, float random);

}  // namespace w9
