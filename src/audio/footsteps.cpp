#include "audio/footsteps.h"

#include <fmt/format.h>

#include "audio/game_sounds.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"

namespace w9 {

namespace {

// A near miss at no delay is heard at once; the sound carries this far.
constexpr float NearMissAtOnce = 0.01f;
constexpr float NearMissHearing = 10.0f;
constexpr float CloseCallChance = 0.2f;

// Metres, by pose row (lying, crouching, standing) and movement class.
constexpr float NoiseTable[3][8] = {
    {10, 0, 0, 0, 0, 10, 0, 0},
    {8, 16, 0, 8, 8, 0, 2, 0},
    {16, 16, 30, 16, 16, 0, 8, 20},
};

}  // namespace

bool IsStepDue(float phase, float previousPhase) {
    return phase < previousPhase || (phase > 0.5f && previousPhase <= 0.5f);
}

std::optional<FootstepSound> ChooseFootstep(const SoundTables& tables, int movementClass, int pose,
                                            int material, int variant, bool& rightFoot) {
    if (pose < 0 || pose > 2) pose = 2;
    std::string path = "Steps\\";
    int row = 1;
    if (movementClass == 1 || movementClass == 2) {
        path += "Run\\";
        row = 0;
    } else if (pose == 0) {
        path += "Lay\\";
        row = 3;
    } else if (pose == 1) {
        path += "Sit\\";
        row = 2;
    } else {
        path += "Stand\\";
    }
    if (material < 0 || material >= SurfaceMaterialCount) return std::nullopt;
    const StepSoundRow& steps = tables.Steps[row];
    int index = steps.ItemOfMaterial[material];
    if (index < 0 || index >= static_cast<int>(steps.Items.size())) return std::nullopt;
    const StepSoundItem& item = steps.Items[index];
    if (item.Folder.empty()) return std::nullopt;
    int count = std::max(item.FileCount, 1);
    int n = count == 1 ? 1 : (std::max(variant, 0) % count) + 1;
    bool wasRight = rightFoot;
    rightFoot = !rightFoot;
    FootstepSound sound;
    sound.Name = fmt::format("{}{}_{}{}.wav", path, item.Folder, wasRight ? "right" : "left", n);
    sound.MinDistance = pose == 0 ? 0.3f : 0.6f;
    int column = movementClass >= 0 && movementClass < 8 ? movementClass : 0;
    sound.NoiseRadius = NoiseTable[pose][column];
    sound.HearingRange = std::max(sound.NoiseRadius, 10.0f);
    return sound;
}

std::optional<FootstepSound> StepFootstep(FootstepState& state, float phase,
                                          const SoundTables& tables, int movementClass, int pose,
                                          int material, bool& rightFoot) {
    if (!IsStepDue(phase, state.PreviousPhase)) {
        state.PreviousPhase = phase;
        return std::nullopt;
    }
    std::optional<FootstepSound> sound =
        ChooseFootstep(tables, movementClass, pose, material, state.Variant, rightFoot);
    if (sound) state.PreviousPhase = phase;
    return sound;
}

SoundEvent NearMissEvent(float distance, int kind) {
    bool bullet = kind == 1;
    if (distance > 4.0f) return bullet ? SoundEvent::BulletNearFar : SoundEvent::ShotNearFar;
    return bullet ? SoundEvent::BulletNearNear : SoundEvent::ShotNearNear;
}

void ReactToNearMiss(Monster& character, float delay, const Vector3& point, int kind,
                     bool wasTarget) {
    if (!character.IsLocalSide()) return;
    SoundEvent list = NearMissEvent(VectorDistance(point, character.Position()), kind);
    if (delay < NearMissAtOnce && &character == MainSelectedCharacter()) {
        EmitSoundAt(CurrentSoundTables().PickEvent(list), point, NearMissHearing, 0, nullptr);
        return;
    }
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    NearMissRecord record{character.Id(), point, list, wasTarget};
    CreateEffectTimer(
        *world, TimerKind::OwnsData, delay, [record] { OnNearMissTimer(record); }, false, false);
}

void OnNearMissTimer(const NearMissRecord& record) {
    Monster* character = FindMonsterById(record.Character);
    if (!character || !character->IsLocalSide()) return;
    if (record.WasTarget && SoundRandom().Unit() < CloseCallChance)
        character->SayPhrase("Close Call ");
    if (character == MainSelectedCharacter())
        EmitSoundAt(CurrentSoundTables().PickEvent(record.List), record.Point, NearMissHearing, 0,
                    nullptr);
}

bool HearsNoise(float distance, float radius, float hearingFactor, float random) {
    float g = radius * hearingFactor;
    if (g <= 0.0f || distance >= g) return false;
    if (distance < g / 2.0f) return true;
    return random > 2.0f * (distance - g / 2.0f) / g;
}

}  // namespace w9
