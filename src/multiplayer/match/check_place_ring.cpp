#include "multiplayer/match/check_place_ring.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/math/angles.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

// Three markers to a metre of the edge: 6 pi to a metre of radius.
constexpr float SegmentsPerMetreOfRadius = 18.849556f;
constexpr float TurnSpeed = 0.4f;      // radians a second
constexpr float MarkerScale = 0.003f;  // metres per pixel of the picture
constexpr int MarkerDepthBias = 7;

}  // namespace

int CheckPlaceRingSegments(float radius) {
    return std::max(2, static_cast<int>(radius * SegmentsPerMetreOfRadius));
}

void QueueCheckPlaceRing() {
    SideManager* sides = Sides();
    WorldBatches* batches = Installed<WorldBatches>::Find();
    EffectWorld* world = CurrentEffectWorld();
    if (!sides || !batches || !world || !IsMultiplayerGame()) return;
    const ScenarioRules& rules = sides->CurrentScenario().Rules;
    if (rules.GameType != MatchType::CheckPlace || !(rules.CheckPlaceRadius > 0)) return;
    int segments = CheckPlaceRingSegments(rules.CheckPlaceRadius);
    // The ring turns with the real clock, paused or not.
    const GameTimer* timer = FindGameTimer();
    float phase =
        timer ? float(std::fmod(timer->GlobalRealTime() * double(TurnSpeed), double(TwoPi))) : 0;
    TextureResource* picture =
        rules.TimeOnCheckPlace > 0 ? world->Pictures().Green : world->Pictures().Blue;
    if (!picture) return;
    BatchLook look;
    look.DepthBias = MarkerDepthBias;
    float width = float(picture->Width) * MarkerScale;
    float height = float(picture->Height) * MarkerScale;
    for (int i = 0; i < segments; ++i) {
        float angle = phase + TwoPi * float(i) / float(segments);
        Vector3 at = rules.CheckPlaceCenter + Vector3{std::cos(angle) * rules.CheckPlaceRadius, 0,
                                                      std::sin(angle) * rules.CheckPlaceRadius};
        batches->QueueBillboardEx(picture, at, width, height, look, false);
    }
}

}  // namespace w9
