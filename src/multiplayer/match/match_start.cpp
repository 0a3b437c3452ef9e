#include "multiplayer/match/match_start.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "core/base/log.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/level_geometry.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_placing.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// Items are let go this far above the ground found under their place, and fall onto it.
constexpr float DropHeight = 0.3f;
// The server tells the clients where the trophy lies this often while it moves.
constexpr float TrophySyncSeconds = 1.0f;
// The ground is looked for from this far above a place.
constexpr float ProbeHeadroom = 2.0f;

Vector3 DropPoint(const Vector3& place) {
    Vector3 from = place;
    if (const Level* level = CurrentLevel()) {
        from.Y += ProbeHeadroom;
        from = ProjectPointToGround(level->Geometry(), from);
    }
    from.Y += DropHeight;
    return from;
}

// The host's computer sides make for the trophy: the level's check point there, then the place.
void SendComputerSidesTo(const SideManager& sides, const Vector3& place) {
    SquadAiState* ai = SquadAi();
    if (!ai) return;
    for (int side = 0; side < sides.Count(); ++side) {
        SideAiState* groups = sides.Side(side)->Player.AI ? ai->Side(side) : nullptr;
        if (!groups) continue;
        for (const std::unique_ptr<AiGroup>& group : groups->Groups)
            if (group) group->SetBehaviourInfo(RouteToPlace(place));
    }
}

void DropTrophy(SideManager& sides, Scenario& scenario, std::int32_t startValue) {
    ScenarioRules& rules = scenario.Rules;
    rules.TimeLeftToOwn = rules.TimeToOwn;
    rules.TrophyOwner = NoOwner;
    if (rules.InitialPlaces.empty()) return;
    const Vector3& place = rules.InitialPlaces[std::size_t(
        TrophyPlaceIndex(startValue, int(rules.InitialPlaces.size())))];
    const ItemType* type = ItemTypes().Find(scenario.ObjectiveItemType);
    if (!type) {
        LogMessage(LogLevel::Important, "The trophy's item type \"{}\" is not among the items",
                   scenario.ObjectiveItemType);
        return;
    }
    GroundObject* trophy =
        DropItemToGround(MonsterId{}, std::make_unique<Item>(*type), DropPoint(place), true);
    if (!trophy) return;
    if (sides.Role() == NetworkRole::Server) {
        trophy->Wake();
        trophy->SetSyncInterval(TrophySyncSeconds);
        SendComputerSidesTo(sides, place);
    }
}

// The scenario's ground items, by place and then by name: the list's order turns over each time a
// file is read and written again, and the items must take the same ids on every peer.
void LayOutGroundItems(const Scenario& scenario) {
    std::vector<const ScenarioGroundObject*> order;
    for (const ScenarioGroundObject& object : scenario.GroundItems) order.push_back(&object);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return std::tie(a->Pos.X, a->Pos.Y, a->Pos.Z, a->Item) <
               std::tie(b->Pos.X, b->Pos.Y, b->Pos.Z, b->Item);
    });
    for (const ScenarioGroundObject* object : order)
        if (std::unique_ptr<Item> item = MakeScenarioItem(object->Item))
            DropItemToGround(MonsterId{}, std::move(item), DropPoint(object->Pos), true);
}

}  // namespace

int TrophyPlaceIndex(std::int32_t startValue, int placeCount) {
    Random draw(static_cast<std::uint32_t>(startValue));
    return draw.Int(placeCount);
}

void StartMatchRules(SideManager& sides, std::int32_t startValue) {
    Scenario& scenario = sides.CurrentScenario();
    ScenarioRules& rules = scenario.Rules;
    SetNextGroundObjectId(startValue);
    rules.EndTimer = -1;
    rules.ClockCountdown = 0;
    if (rules.GameType == MatchType::CheckPlace) rules.TimeOnCheckPlace = 0;
    if (rules.GameType == MatchType::Trophy) DropTrophy(sides, scenario, startValue);
    LayOutGroundItems(scenario);
    ResetPauseShares(rules);
    // The frame that began the match is not the match's: a host that was the last to load its
    // level starts it at the end of the load, and the next frame would count the whole load
    // against the clock, which the players' machines would then run ahead of until the next
    // clock message. The match's time starts with the next frame.
    if (GameTimer* timer = FindGameTimer()) timer->OverrideNextFrameTime(0);
}

void ResetPauseShares(const ScenarioRules& rules) {
    PauseState* pause = FindPause();
    if (!pause) return;
    pause->InitBudgets(
        {rules.PauseTime, rules.PauseTimeByTeam, rules.SlowMotion, rules.SlowMotionScale});
}

}  // namespace w9
