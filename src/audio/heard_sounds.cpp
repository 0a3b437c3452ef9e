#include "audio/heard_sounds.h"

#include <algorithm>

#include "ai/plans/plan.h"
#include "audio/footsteps.h"
#include "audio/sound_manager.h"
#include "control/camera.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// The automatic camera's event of a new sound heard.
constexpr int NewSoundEvent = 10;
constexpr float NewSoundSeconds = 3.0f;
constexpr float MarkerMoveChance = 0.1f;

}  // namespace

bool MarkHeardSource(std::vector<NoiseMarker>& markers, MonsterId source, const Vector3& position,
                     float random) {
    auto found = std::find_if(markers.begin(), markers.end(),
                              [&](const NoiseMarker& marker) { return marker.Source == source; });
    if (found != markers.end()) {
        if (random < MarkerMoveChance) found->MoveTo(position);
        found->TimeLeft = NoiseMarker::Lifetime;
        return false;
    }
    markers.insert(markers.begin(), NoiseMarker(source, position));
    return true;
}

void HearSoundAt(Vector3 point, float radius, Monster* source) {
    if (!source || !source->HasSide()) return;
    int local = LocalSideIndex();
    if (SideRelation(local, source->SideIndex()) != Relation::Enemy) return;
    if (source->VisibleToSide(local)) return;

    Monster* hearer = nullptr;
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() || member->IsDead()) continue;
        int side = member->SideIndex();
        if (side != local && SideRelation(local, side) != Relation::Friend) continue;
        float distance = VectorDistance(point, member->Position());
        if (HearsNoise(distance, radius, member->HearingFactor, SoundRandom().Unit())) {
            hearer = member;
            break;
        }
    }
    if (!hearer) return;

    Level* level = CurrentLevel();
    if (!level) return;
    if (!MarkHeardSource(level->NoiseMarkers(), source->Id(), source->Position(),
                         SoundRandom().Unit()))
        return;
    if (hearer->SideIndex() != local) return;
    // The camera looks at whoever made the noise, at about chest height.
    QueueAutoCameraEvent(NewSoundEvent, hearer->Id().Value, -1, NewSoundSeconds,
                         source->Position() + Vector3{0, 1, 0});
    PauseForCameraRule(NewSoundEvent);
}

void RaiseNoise(Monster* source, Vector3 point, float radius) {
    if (!source) return;
    NotifyHostilePlans(*source, radius);
    HearSoundAt(point, radius, source);
}

}  // namespace w9
