#include "multiplayer/match/match_step.h"

#include <cmath>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/weapon/belonging_throw.h"
#include "monster/world_facts.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/arrival.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/message_processing.h"
#include "strategy/screens/strategic_map_screen.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int LostText = 582;
constexpr int WonText = 583;
constexpr int DrawText = 584;
constexpr float CheckPlaceHeight = 1.0f;
// The victory pose of the sides left without enemies.
constexpr float FinalVictorySeconds = 20.0f;

// Stored values of a game result.
enum class MatchResult : int { Lost = 0, Won = 1, Draw = 2, Statistics = 3 };

bool GamePaused() {
    const PauseState* pause = FindPause();
    return pause && pause->IsPaused();
}

float TimeScale() {
    const GameTimer* timer = FindGameTimer();
    return timer ? timer->Velocity() : 1.0f;
}

bool OnCheckPlace(const ScenarioRules& rules, const Monster& member) {
    Vector3 at = member.Position();
    return VectorDistance(at, rules.CheckPlaceCenter) < rules.CheckPlaceRadius &&
           std::fabs(at.Y - rules.CheckPlaceCenter.Y) < CheckPlaceHeight;
}

void SendClock(ScenarioRules& rules, float seconds) {
    if (CurrentNetworkRole() != NetworkRole::Server || GamePaused()) return;
    rules.ClockCountdown -= seconds;
    if (rules.ClockCountdown >= 0) return;
    rules.ClockCountdown = ClockMessageSeconds;
    BroadcastMessage(
        BuildSyncMessage(rules.TimeLimit, rules.TimeLeftToOwn, rules.TimeOnCheckPlace));
}

void EndMatchWhenOver(ScenarioRules& rules, std::span<const MatchSide> sides) {
    if (CurrentNetworkRole() != NetworkRole::Server) return;
    MatchEnd end = TestMatchEnd(rules, sides, CurrentGameTime(), true, true);
    if (end.EndPauses) {
        if (PauseState* pause = FindPause()) pause->SwitchAllOff();
    }
    if (!end.Over) return;
    MessageNode over = MessageNode::Make(MessageKind::GameOver);
    over.Payload = {static_cast<std::uint8_t>(end.Winner)};
    BroadcastMessage(over);
    ApplyMessage(over);
}

void QueueResult(MatchResult result) {
    MessageNode node = MessageNode::Make(MessageKind::GameResult);
    node.Payload = {static_cast<std::uint8_t>(result)};
    QueueTransportMessage(std::move(node));
}

bool ApplyGameOver(SideManager& sides, const MessageNode& node) {
    if (!MatchRunning() || node.Payload.size() != 1) return false;
    int winner = node.Payload[0];
    sides.SetGameState(NetworkGameState::None);
    for (int index = 0; index < sides.Count(); ++index) sides.Side(index)->Ready = false;
    int local = sides.LocalSide();
    if (const MPSide* side = sides.Side(local); side && side->Player.AssignedToRole != -1) {
        QueueResult(winner == DrawColour                 ? MatchResult::Draw
                    : winner == SideColour(sides, local) ? MatchResult::Won
                                                         : MatchResult::Lost);
    }
    QueueResult(MatchResult::Statistics);
    return true;
}

bool ApplyGameResult(SideManager& sides, const MessageNode& node) {
    if (node.Payload.size() != 1) return false;
    switch (static_cast<MatchResult>(node.Payload[0])) {
        case MatchResult::Lost: ShowMessageBox(GetLocalString(LostText), BoxAnswer::Ok); break;
        case MatchResult::Won: ShowMessageBox(GetLocalString(WonText), BoxAnswer::Ok); break;
        case MatchResult::Draw: ShowMessageBox(GetLocalString(DrawText), BoxAnswer::Ok); break;
        case MatchResult::Statistics:
            // Back in the lobby the computer's sides go; the players' stay for the next match,
            // and the lobby shows the figures of the one just played.
            for (int index = sides.Count() - 1; index >= 0; --index)
                if (sides.Side(index)->Player.AI) sides.RemoveSide(index);
            if (MonsterRegistry* registry = Characters()) registry->MainSelected = MonsterId{};
            sides.FiguresPending = true;
            SwitchScreen(ScreenId::SessionSetup);
            break;
        default: return false;
    }
    return true;
}

bool ApplyClock(ScenarioRules& rules, const MessageNode& node) {
    ByteReader in(node.Payload, "match clock");
    float timeLimit = in.F32();
    float timeLeftToOwn = in.F32();
    float timeOnCheckPlace = in.F32();
    if (!in.Ok() || !MatchRunning()) return false;
    for (float value : {timeLimit, timeLeftToOwn, timeOnCheckPlace})
        if (!std::isfinite(value)) return false;
    rules.TimeLimit = timeLimit;
    rules.TimeLeftToOwn = timeLeftToOwn;
    rules.TimeOnCheckPlace = timeOnCheckPlace;
    return true;
}

// What a dead man wears stays on him.
bool StaysOnBody(PocketKind kind) {
    return kind == PocketKind::BodyPic || kind == PocketKind::Head || kind == PocketKind::Face;
}

}  // namespace

std::vector<const Item*> BelongingsToThrow(const Monster& character) {
    std::vector<const Item*> thrown;
    const ItemContainer* inventory = character.Inventory();
    if (!inventory) return thrown;
    for (const Pocket& pocket : inventory->Pockets()) {
        for (std::size_t i = 0; i < pocket.Items().size(); ++i) {
            const Item* item = pocket.Items()[i].Held.get();
            if (!item || (i == 0 && StaysOnBody(pocket.Rules().Kind))) continue;
            // An armed grenade goes off where it lies; its object is already in the world.
            if (IsItemFlagged(*item, 1)) continue;
            if (thrown.size() == MaxBelongingsThrown) return thrown;
            thrown.push_back(item);
        }
    }
    return thrown;
}

void ThrowDownBelongings(Monster& character) {
    ItemContainer* inventory = character.Inventory();
    if (!inventory) return;
    bool client = CurrentNetworkRole() == NetworkRole::Client;
    for (const Item* belonging : BelongingsToThrow(character)) {
        if (belonging == character.ItemInHand()) character.AttachHandModel(nullptr);
        std::unique_ptr<Item> item = inventory->Remove(belonging);
        if (!item) continue;
        // The server throws for every peer; a player asks it to.
        if (client) {
            SendBelongingThrowMessage(character.Id().Value, *item);
        } else {
            ThrowBelonging(character, std::move(item));
        }
    }
}

int SideColour(const SideManager& sides, int side) {
    const MPSide* found = sides.Side(side);
    const std::vector<ScenarioRole>& roles = sides.CurrentScenario().Roles;
    int role = found ? found->Player.AssignedToRole : -1;
    if (role < 0 || role >= int(roles.size())) return NoColour;
    int colour = roles[std::size_t(role)].Color;
    return colour >= 0 && colour < ColourCount ? colour : NoColour;
}

std::vector<MatchSide> SnapshotMatchSides(const SideManager& sides) {
    const Scenario& scenario = sides.CurrentScenario();
    std::vector<MatchSide> snapshot(static_cast<std::size_t>(sides.Count()));
    for (int index = 0; index < sides.Count(); ++index) {
        MatchSide& side = snapshot[index];
        side.Colour = SideColour(sides, index);
        side.Computer = sides.Side(index)->Player.AI;
        for (int other = 0; other < sides.Count(); ++other)
            if (sides.RelationOf(index, other) == Relation::Enemy) side.Enemies |= 1u << other;
        for (MonsterId id : sides.Members(index)) {
            const Monster* member = FindMonsterById(id);
            if (!member || member->IsDead()) continue;
            ++side.Members;
            if (!member->IsIncapacitated()) side.Health += member->Body().Health;
            if (OnCheckPlace(scenario.Rules, *member)) side.OnCheckPlace = true;
            const Item* held = member->ItemInHand();
            if (held && !scenario.ObjectiveItemType.empty() &&
                held->Type().Name == scenario.ObjectiveItemType)
                side.HoldsTrophy = true;
        }
    }
    return snapshot;
}

void StepMatch(float realFrameTime) {
    SideManager* sides = Sides();
    if (!sides || !IsMultiplayerGame() || !MatchRunning()) return;
    ScenarioRules& rules = sides->CurrentScenario().Rules;
    SendClock(rules, realFrameTime);
    bool paused = GamePaused();
    if (!paused) CountDownTimeLimit(rules, realFrameTime * TimeScale());
    std::vector<MatchSide> snapshot = SnapshotMatchSides(*sides);
    if (rules.GameType == MatchType::CheckPlace) StepCheckPlace(rules, snapshot, realFrameTime);
    if (rules.GameType == MatchType::Trophy && !paused)
        StepTrophy(rules, snapshot, realFrameTime * TimeScale());
    EndMatchWhenOver(rules, snapshot);
}

bool ApplyMatchMessage(const Arrival& arrival) {
    SideManager* sides = Sides();
    if (!sides) return false;
    switch (arrival.Node.Kind) {
        case MessageKind::GameOver: return ApplyGameOver(*sides, arrival.Node);
        case MessageKind::GameResult: return ApplyGameResult(*sides, arrival.Node);
        case MessageKind::GameClock:
            return ApplyClock(sides->CurrentScenario().Rules, arrival.Node);
        default: return false;
    }
}

bool IsLocalSideEliminated() {
    SideManager* sides = Sides();
    if (!sides || !IsMultiplayerGame() || !MatchRunning()) return false;
    const MPSide* local = sides->Side(sides->LocalSide());
    if (!local || local->Player.AssignedToRole == -1) return true;
    std::vector<MatchSide> snapshot = SnapshotMatchSides(*sides);
    if (snapshot[local->Index].Members > 0) return false;
    return !TestMatchEnd(sides->CurrentScenario().Rules, snapshot, CurrentGameTime(), true, false)
                .Over;
}

void OnMultiplayerCharacterDeath(Monster& character, int side) {
    SideManager* sides = Sides();
    if (!sides || !IsMultiplayerGame()) return;
    if (side == sides->LocalSide() && IsLocalSideEliminated()) {
        if (PauseState* pause = FindPause()) pause->SwitchAllOff();
        SwitchScreen(ScreenId::MultiplayerCountdown);
    }
    if (!IsRemotePlayerSide(side)) ThrowDownBelongings(character);
    for (int index = 0; index < sides->Count(); ++index) {
        if (IsRemotePlayerSide(index) || sides->CountEnemiesOf(index) >= 1) continue;
        for (MonsterId id : sides->Members(index))
            if (Monster* member = FindMonsterById(id); member && !member->IsDead())
                member->QueueVictory(FinalVictorySeconds);
    }
    // The map's sector panel counts the enemies left.
    const GameMode* mode = FindGameMode();
    StrategicMapScreen* map = CurrentStrategicMap();
    if (map && mode && mode->Screen() == ScreenId::StrategicMap) map->RefreshMatchDescription();
}

PauseSideInfo DescribeSideForPause(int side) {
    const SideManager* sides = Sides();
    const MPSide* found = sides ? sides->Side(side) : nullptr;
    PauseSideInfo info;
    if (!found) return info;
    info.HasPlayer = !found->Player.AI;
    // Sides that share a budget are one team's: those of one role colour.
    info.Player = SideColour(*sides, side);
    for (MonsterId id : sides->Members(side)) {
        const Monster* member = FindMonsterById(id);
        if (!member || member->IsDead()) continue;
        ++info.Members;
        const ActionNode* head = member->Head();
        if (!head) ++info.IdleMembers;
        if (head && head->Is(ActionKind::Wait)) ++info.BusyMembers;
    }
    return info;
}

}  // namespace w9
