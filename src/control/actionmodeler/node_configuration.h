// Configuring an action-graph node by demonstration: a Go2Point walk, a Fire or "Fire to monster"
// step, or the character a Follow-player step follows is shown with the normal controls. The
// game goes to the tactical screen with the character where it will stand when the node runs,
// the character plans its orders (carried out on a world that is put back), the player confirms,
// and the collected orders go into the node. Afterwards the character, its queue, the pauses and
// the screen are as they were.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ai/actiongraph/action_graph_runner.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "monster/actions/action_node.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"
#include "monster/weapon/weapon_in_hand.h"
#include "scene/effects/effect_world.h"
#include "world/game_mode.h"
#include "world/monster_id.h"

namespace w9 {

class PlayerController;

// The fire settings of the player's orders that a Fire demonstration may change.
struct SavedFireSettings {
    FireMode AimingType = FireMode::RoughFire;
    TriggerMode BurstType = TriggerMode::Single;
    int TuningBurst = 3;
};

class NodeConfiguration {
public:
    ScreenId SavedScreen = ScreenId::MainHud;
    Pose SavedPose = Pose::Stand;
    MoveMode SavedMoveMode = MoveMode::Walk;
    Vector3 SavedFacing;  // the character's orientation angles
    Vector3 SavedPosition;
    ActionList SavedQueue;
    std::optional<SavedFireSettings> SavedFire;
    int SavedPauseFlags = 0;
    std::vector<EditorView> SavedEditorView;
    EditorList SavedEditorList = EditorList::Tree;
    bool HasEditorView = false;

    std::vector<StandartAction*> Path;  // from the graph's root to the target
    StandartAction* Target = nullptr;
    StandartAction* Current = nullptr;
    ActionGraphRunner* Runner = nullptr;
    MonsterId Character;
    Pose CurrentPose = Pose::Stand;
    MonsterId ChosenCharacter;  // the character a Follow-player demonstration chose
    EffectHandle TargetMarker;
};

// Starts configuring the node of the runner's graph (its character must exist).
void StartNodeConfiguration(StandartAction& target, ActionGraphRunner& runner);
// Places the character for the next node to configure and hands control to the player; pose
// none keeps the character where it stands.
void ConfigureNextNode(const Vector3& position, std::optional<Pose> pose);
// Takes the demonstrated orders into the current node and goes on, or finishes.
void ConfirmNodeConfigurationStep();
// Puts back the character, its queue, the pauses and the screen.
void FinishNodeConfiguration();
// The configuration in progress (the tactical screen is shown and holds one), or null.
NodeConfiguration* NodeConfigurationInProgress();
// Whether a configuration is held, shown or not.
bool IsNodeConfigurationOpen();

// The orders that a demonstration collected, without reloads, item uses and the markers that
// separate the planned orders.
ActionList DemonstratedOrders(ActionList queue);

}  // namespace w9
