#include "control/actionmodeler/node_configuration.h"

#include <algorithm>

#include "control/controller/cursor_markers.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/orders/item_orders.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// What the HUD shows while the player demonstrates a node.
constexpr const char* ConfirmHint = "Show the step with the usual orders, then press Z to confirm";
constexpr float TargetMarkerHeight = 2.0f;

NodeConfiguration* Held() {
    MainHudPlace* place = FindMainHudPlace();
    return place ? place->Configuration.get() : nullptr;
}

Monster* CharacterOf(const NodeConfiguration& configuration) {
    return FindMonsterById(configuration.Character);
}

bool IsFireNode(const StandartAction& node) { return node.IsFireAction(); }

bool IsMoveNode(const StandartAction& node) { return node.IsMoveAction(); }

// The nodes from the graph's root (or a global handler) down to the target; empty when the target
// is not in the graph.
std::vector<StandartAction*> FindPath(ActionGraphRunner& runner, const StandartAction& target) {
    std::vector<StandartAction*> path;
    for (ActionLinkList* list : {&runner.Action, &runner.Events2Handle}) {
        for (ActionLink& link : *list) {
            if (!link.Node) continue;
            path.clear();
            if (link.Node->FindPathToAuid(target.Auid, path)) return path;
        }
    }
    path.clear();
    return path;
}

void MoveOn(const StandartAction& node, Vector3& position, Pose& pose) {
    PredictedEnd end = node.PredictEnd();
    if (end.Position) position = *end.Position;
    if (end.FinalPose) pose = *end.FinalPose;
}

void ShowHint(std::string_view text) {
    if (MainHud* hud = MainHudWindow()) hud->SetScriptText(text);
}

// The first fire mode the character's weapon offers, by aim kind, then by fire type.
std::optional<std::pair<FireMode, TriggerMode>> FirstFireMode(const Monster& character) {
    for (int aim = static_cast<int>(FireMode::SnapFire);
         aim <= static_cast<int>(FireMode::Launcher); ++aim)
        for (int type = static_cast<int>(TriggerMode::Single);
             type <= static_cast<int>(TriggerMode::Bayonet); ++type)
            if (character.IsFireModeAvailable(FireMode(aim), TriggerMode(type)))
                return std::pair{FireMode(aim), TriggerMode(type)};
    return std::nullopt;
}

void HandControlToPlayer(NodeConfiguration& configuration, Monster& character) {
    PlayerController* controller = FindPlayerController();
    StandartAction& current = *configuration.Current;
    if (IsMoveNode(current)) {
        ResetData(current.SAData);
        if (controller) controller->LockMode(ControllerMode::Move);
    } else if (IsFireNode(current)) {
        configuration.SavedFire = SavedFireSettings{
            character.CursorAimingType, character.CursorBurstType, character.FireTuningBurst};
        // Under planning the slung weapon cannot be swapped in by the usual key, so empty hands
        // take it here; the pockets as they were come back when planning ends.
        if (!FirstFireMode(character) && character.IsControlled()) TakeSlungItem(character);
        if (auto mode = FirstFireMode(character)) {
            character.CursorAimingType = mode->first;
            character.CursorBurstType = mode->second;
        }
        if (MainHud* hud = MainHudWindow()) hud->RefreshFireTrigger();
        if (controller) controller->LockMode(ControllerMode::AimAtPoint);
    } else if (current.Type == GraphNodeType::FollowPlayer) {
        configuration.ChosenCharacter = {};
        if (controller) controller->LockMode(ControllerMode::ChooseCharacter);
    }
    ShowHint(ConfirmHint);
}

// The demonstrated fire of a "Fire to monster": the first shot's target and line, in the fire
// settings the character had.
void TakeFireOrder(SAFireData& data, const ActionList& orders, const Monster& character) {
    data.AimingType = static_cast<std::int32_t>(character.CursorAimingType);
    data.BurstType = static_cast<std::int32_t>(character.CursorBurstType);
    for (const ActionNode& node : orders) {
        if (const auto* shot = node.As<action::FireAtCharacter>()) {
            data.Target = shot->Target;
        } else if (const auto* fire = node.As<action::FireAt>()) {
            data.Target = fire->Fire.Target;
            data.Start = node.Origin;
            data.End = fire->Fire.AimPoint;
        } else {
            continue;
        }
        return;
    }
}

}  // namespace

ActionList DemonstratedOrders(ActionList queue) {
    queue.remove_if([](const ActionNode& node) {
        const auto* command = node.As<action::WeaponCommand>();
        bool planMarker = command && command->Command == weapon_command::PlanMarker;
        return planMarker || node.Is(ActionKind::Reload) || node.Is(ActionKind::UseItem);
    });
    return queue;
}

NodeConfiguration* NodeConfigurationInProgress() {
    GameMode* mode = FindGameMode();
    if (!mode || !mode->Is(ScreenId::MainHud) || !MainHudWindow()) return nullptr;
    return Held();
}

bool IsNodeConfigurationOpen() { return Held() != nullptr; }

void StartNodeConfiguration(StandartAction& target, ActionGraphRunner& runner) {
    MainHudPlace* place = FindMainHudPlace();
    Monster* character = runner.MasterCharacter();
    GameMode* mode = FindGameMode();
    if (!place || !character || !mode || place->Configuration) return;
    auto configuration = std::make_unique<NodeConfiguration>();
    configuration->SavedScreen = mode->Screen();
    if (PauseState* pause = FindPause()) configuration->SavedPauseFlags = pause->FlagsWord();
    if (ActionModelerScreen* editor = CurrentActionModeler()) {
        configuration->HasEditorView = true;
        if (GraphListView* list = editor->SelectedList())
            configuration->SavedEditorList = list->Kind();
        configuration->SavedEditorView = editor->TakeViewHistory();
    }
    if (!mode->Is(ScreenId::MainHud) && !SwitchScreen(ScreenId::MainHud)) {
        if (ActionModelerScreen* editor = CurrentActionModeler())
            editor->RestoreViewHistory(std::move(configuration->SavedEditorView),
                                       configuration->SavedEditorList);
        return;
    }

    configuration->Target = &target;
    configuration->Runner = &runner;
    configuration->Character = character->Id();
    character->SelectAsMain();
    configuration->SavedQueue.splice(configuration->SavedQueue.end(), character->Actions());
    configuration->SavedPose = character->CurrentPose();
    configuration->SavedMoveMode = character->CurWalkType();
    configuration->SavedFacing = character->Orientation();
    configuration->SavedPosition = character->Position();
    runner.Suspend();

    std::vector<StandartAction*> path = FindPath(runner, target);
    Vector3 position = character->Position();
    Pose pose = character->CurrentPose();
    bool complete = true;
    for (StandartAction* node : path) {
        if (node == &target) break;
        if (node->IsConfigured()) {
            MoveOn(*node, position, pose);
        } else if (!IsFireNode(*node)) {
            complete = false;
        }
    }
    // The recorded walks before the first walk still to be shown bring the character on.
    ActionList walks;
    for (StandartAction* node : path) {
        if (!node->IsConfigured() && IsMoveNode(*node)) break;
        if (auto* go = std::get_if<SAGoData>(&node->SAData);
            go && node->Type == GraphNodeType::Go2Point && node->IsConfigured()) {
            ActionList copy = go->Actions;
            walks.splice(walks.end(), copy);
        }
    }
    character->EnqueueActions(std::move(walks));
    bool fromEditor = configuration->SavedScreen == ScreenId::ActionModeler;
    if (!complete && !(IsFireNode(target) && fromEditor)) configuration->Path = std::move(path);
    place->Configuration = std::move(configuration);

    ConfigureNextNode(position, pose);
    if (PauseState* pause = FindPause()) pause->SetAutoPause(true);
    character->SaveAnimator();
}

void ConfigureNextNode(const Vector3& position, std::optional<Pose> pose) {
    NodeConfiguration* configuration = Held();
    Monster* character = configuration ? CharacterOf(*configuration) : nullptr;
    if (!character) return;
    Vector3 at = position;
    std::optional<Pose> placed = pose;
    if (!configuration->Path.empty()) {
        at = character->Position();
        Pose walked = character->CurrentPose();
        bool afterCurrent = configuration->Current == nullptr;
        StandartAction* next = nullptr;
        for (StandartAction* node : configuration->Path) {
            if (node == configuration->Current) afterCurrent = true;
            if (node->IsConfigured()) {
                MoveOn(*node, at, walked);
            } else if (afterCurrent && node != configuration->Current &&
                       node->Type != GraphNodeType::Custom) {
                next = node;
                break;
            }
        }
        placed = walked;
        if (next) {
            configuration->Current = next;
        } else {
            configuration->Path.clear();
            configuration->Current = configuration->Target;
        }
    } else {
        configuration->Current = configuration->Target;
    }
    if (placed) {
        character->SetPosition(at);
        character->SetPoseNow(*placed, character->CurWalkType());
        configuration->CurrentPose = *placed;
    }
    // Planning begins where the character stands now; leaving it brings the character back here.
    character->RequestControl();
    HandControlToPlayer(*configuration, *character);
}

void ConfirmNodeConfigurationStep() {
    NodeConfiguration* configuration = Held();
    Monster* character = configuration ? CharacterOf(*configuration) : nullptr;
    if (!character) {
        if (MainHudPlace* place = FindMainHudPlace()) place->Configuration.reset();
        return;
    }
    PlayerController* controller = FindPlayerController();
    MonsterId chosen = configuration->ChosenCharacter;
    if (controller) {
        controller->UnlockMode();
        controller->ChangeMode(ControllerMode::Move);
    }
    character->LeaveControl();
    ActionList orders;
    orders.splice(orders.end(), character->Actions());
    orders = DemonstratedOrders(std::move(orders));
    StandartAction& current = *configuration->Current;
    if (auto* go = std::get_if<SAGoData>(&current.SAData);
        go && (current.Type == GraphNodeType::Go2Point || current.Type == GraphNodeType::Fire)) {
        go->Actions = std::move(orders);
    } else if (auto* fire = std::get_if<SAFireData>(&current.SAData)) {
        TakeFireOrder(*fire, orders, *character);
    } else if (auto* follow = std::get_if<SAFollowData>(&current.SAData)) {
        follow->Followed = chosen;
    }
    if (configuration->SavedFire) {
        character->CursorAimingType = configuration->SavedFire->AimingType;
        character->CursorBurstType = configuration->SavedFire->BurstType;
        character->FireTuningBurst = configuration->SavedFire->TuningBurst;
        if (configuration->Target != configuration->Current) configuration->SavedFire.reset();
    }
    RemoveMarker(configuration->TargetMarker);
    if (configuration->Current == configuration->Target) return FinishNodeConfiguration();
    ConfigureNextNode(character->Position(), std::nullopt);
}

void FinishNodeConfiguration() {
    MainHudPlace* place = FindMainHudPlace();
    if (!place || !place->Configuration) return;
    std::unique_ptr<NodeConfiguration> configuration = std::move(place->Configuration);
    if (PauseState* pause = FindPause()) {
        pause->SetPause((configuration->SavedPauseFlags & PauseBit::Pause) != 0);
        pause->SetHardPause((configuration->SavedPauseFlags & PauseBit::Hard) != 0);
        pause->SetAutoPause((configuration->SavedPauseFlags & PauseBit::Auto) != 0);
    }
    if (Monster* character = CharacterOf(*configuration)) {
        if (character->IsControlled()) character->LeaveControl();
        character->RestoreAnimator();
        character->SetPoseNow(configuration->SavedPose, configuration->SavedMoveMode);
        character->SetOrientation(configuration->SavedFacing);
        character->SetPosition(configuration->SavedPosition);
        if (configuration->SavedFire) {
            character->CursorAimingType = configuration->SavedFire->AimingType;
            character->CursorBurstType = configuration->SavedFire->BurstType;
            character->FireTuningBurst = configuration->SavedFire->TuningBurst;
        }
        character->CancelActions(CancelScope::All);
        character->Actions().splice(character->Actions().end(), configuration->SavedQueue);
    }
    RemoveMarker(configuration->TargetMarker);
    ShowHint("");
    switch (configuration->SavedScreen) {
        case ScreenId::MainHud:
            configuration->Runner->Resume();
            SwitchScreen(ScreenId::MainHud);
            break;
        case ScreenId::ActionModeler:
            if (SwitchScreen(ScreenId::ActionModeler) && configuration->HasEditorView) {
                if (ActionModelerScreen* editor = CurrentActionModeler())
                    editor->RestoreViewHistory(std::move(configuration->SavedEditorView),
                                               configuration->SavedEditorList);
            }
            break;
        default: SwitchScreen(configuration->SavedScreen); break;
    }
}

void ShowTargetMarker(PlayerController& controller) {
    NodeConfiguration* configuration = Held();
    MonsterId chosen = controller.Params().Target.Character;
    Monster* target = FindMonsterById(chosen);
    if (!configuration || !target) return;
    configuration->ChosenCharacter = target->Id();
    RemoveMarker(configuration->TargetMarker);
    Vector3 at = target->Position();
    at.Y += TargetMarkerHeight;
    configuration->TargetMarker = MakeOrientedSpriteMarker(at, "bmp\\Controller\\G", ".w9b", 12,
                                                           0.0375f, 0.1f, FlatMarkerOrientation);
}

}  // namespace w9
