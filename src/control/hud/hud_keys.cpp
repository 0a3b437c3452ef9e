// The keys of the tactical screen: poses, pause and game speed, the HUD's buttons, fire modes,
// selecting the whole squad, hiding the HUD and leaving for the main menu.
#include <array>
#include <cmath>

#include "control/actionmodeler/node_configuration.h"
#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "control/hud/pause_controls.h"
#include "control/hud/status_rules.h"
#include "control/input/key_bindings.h"
#include "control/inventory/item_panels.h"
#include "control/orders/squad_orders.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "menus/console_window.h"
#include "menus/multiplayer/statistics_window.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_events.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr int EnterKey = 13;
constexpr int EscapeKey = 27;
constexpr int NumpadMultiplyKey = 106;
constexpr int ChatKey = 'T';
constexpr int FiguresKey = 'Q';
constexpr int ActionModelerKey = 122;  // F11: the action-graph editor
constexpr float SlowestSpeed = 0.2f;
constexpr float FastestSpeed = 5.0f;

struct PoseStep {
    Pose Wanted;
    MoveMode Mode;
};

// One step down the pose scale of the slider from a pose and walk type; none when lying.
std::optional<PoseStep> StepDown(Pose pose, MoveMode mode) {
    switch (pose) {
        case Pose::Stand:
            if (mode == MoveMode::Walk) return PoseStep{Pose::Sit, MoveMode::Run};
            if (mode == MoveMode::Run) return PoseStep{Pose::Stand, MoveMode::Walk};
            return PoseStep{Pose::Stand, MoveMode::Run};
        case Pose::Sit:
            if (mode != MoveMode::Walk) return PoseStep{Pose::Sit, MoveMode::Walk};
            return PoseStep{Pose::Lay, MoveMode::Walk};
        default: return std::nullopt;
    }
}

// One step up the scale; none at the top.
std::optional<PoseStep> StepUp(Pose pose, MoveMode mode) {
    switch (pose) {
        case Pose::Sit:
            if (mode != MoveMode::Walk) return PoseStep{Pose::Stand, MoveMode::Walk};
            return PoseStep{Pose::Sit, MoveMode::Run};
        case Pose::Stand:
            if (mode == MoveMode::Walk) return PoseStep{Pose::Stand, MoveMode::Run};
            if (mode == MoveMode::Run) return PoseStep{Pose::Stand, MoveMode::Sprint};
            return std::nullopt;
        default: return PoseStep{Pose::Sit, MoveMode::Walk};
    }
}

void SelectWholeSquad() {
    for (Monster* member : CharactersInSideOrder()) {
        if (member->IsLocalSide() && !member->IsDead()) {
            member->SetSelected(true);
            member->ApplySelectionHighlight();
        }
    }
}

// A fire mode chosen by a key: taken only when the weapon in hand offers it.
bool ChooseFireMode(Monster& main, FireMode aim, TriggerMode trigger) {
    if (!main.IsFireModeAvailable(aim, trigger)) return false;
    main.CursorAimingType = aim;
    main.CursorBurstType = trigger;
    return true;
}

// The console's input line, opened for a chat message to everyone or, with Ctrl, to the team;
// false when the console is open already.
bool OpenChatLine(bool team) {
    Console* console = FindConsole();
    if (!console || console->Shown()) return false;
    console->Show(Console::Mode::Normal, false);
    EditBox& line = console->EditLine();
    line.SetText(team ? "say team " : "say ");
    line.SetFocus(true);
    line.HandleKey(VirtualKey::End);
    return true;
}

// The camera at the character's eyes, looking the way it faces.
void LookThroughEyes(const Monster& character) {
    Camera* camera = FindCamera();
    if (!camera) return;
    Vector3 eye = character.GetEyePoint();
    float yaw = character.Orientation().Y;
    Vector3 ahead = eye + Vector3{-std::sin(yaw), 0, std::cos(yaw)};
    camera->SetPosition(eye, true);
    // While he aims the view tips up or down to what he aims at.
    float pitch = character.WeaponRaised() && character.AimMode() != FireMode::None
                      ? PitchTo(eye, character.AimPoint())
                      : 0;
    camera->SetAngles({pitch, HeadingTo(eye, ahead), 0});
}

}  // namespace

float NextGameSpeed(float speed, bool faster);

namespace {

// Not in a network game, where the speed is the session's.
bool ChangeSpeed(bool faster) {
    GameTimer* timer = FindGameTimer();
    if (!timer || FindGameMode()->IsMultiplayer()) return false;
    timer->SetVelocity(NextGameSpeed(timer->Velocity(), faster));
    return true;
}

}  // namespace

std::optional<std::pair<Pose, MoveMode>> PoseKeyStep(Pose pose, MoveMode mode, bool up) {
    std::optional<PoseStep> step = up ? StepUp(pose, mode) : StepDown(pose, mode);
    if (!step) return std::nullopt;
    return std::pair{step->Wanted, step->Mode};
}

float NextGameSpeed(float speed, bool faster) {
    // The steps stay the powers of 1.5 themselves: a way down and back up lands on 1 again.
    if (faster) return speed < FastestSpeed ? NearestSpeedStep(speed * 1.5f) : speed;
    return speed > SlowestSpeed ? NearestSpeedStep(speed * (2.0f / 3.0f)) : speed;
}

bool MainHud::OnKey(int code) {
    if (GuiWindow::OnKey(code)) return true;
    bool ctrl = IsKeyHeld(VirtualKey::Control);
    if (code >= 'A' && code <= 'Z') {
        std::string event = "? Key Pressed";
        event[0] = static_cast<char>(code);
        PostTutorialEvent(event);
        if (code == 'A' && ctrl) {
            SelectWholeSquad();
            return true;
        }
    }
    Monster* main = MainSelectedCharacter();
    if (FindGameMode()->IsMultiplayer() && code == FiguresKey) {
        OpenMultiplayerStatistics();
        return true;
    }
    if (FindGameMode()->IsMultiplayer() && code == ChatKey && OpenChatLine(ctrl)) return true;
    switch (code) {
        case EnterKey:
            JumpToAutoCameraEvent();
            PostTutorialEvent("ENTER Key Pressed");
            return true;
        case EscapeKey:
            // One thing closes at a time: the overview, the trigger panel, the item information,
            // the inventory, the ground items; then the main menu.
            if (m_OverviewShown) {
                ToggleOverview();
            } else if (FireTriggerOpen()) {
                CloseFireTrigger(false);
            } else if (CloseItemInfo()) {
                // closed it, and nothing more
            } else if (main && IsInventoryOpen()) {
                ClickControl(*Slot(HudSlot::Inventory));
            } else if (IsGroundWindowOpen()) {
                CloseGroundWindow();
            } else {
                if (GameDisplay* display = FindDisplay()) display->CaptureScreen(false);
                SwitchScreen(ScreenId::MainMenu);
            }
            return true;
        case WindowInput::DoubleClick: {
            // A double click on the HUD is the HUD's: the level under it takes no order.
            GuiControl* hit = HitTest(PointerX(), PointerY(), true, false);
            return hit && hit != DefaultControl;
        }
        case NumpadMultiplyKey: SetHidden(!Hidden()); return true;
        case ActionModelerKey:
            // The editor edits the graphs of the player's own characters, in a game of one.
            if (main && !FindGameMode()->IsMultiplayer()) SwitchScreen(ScreenId::ActionModeler);
            return true;
        default: break;
    }

    int command = CommandOfKey(code);
    auto click = [this](HudSlot slot) {
        if (GuiControl* control = Slot(slot)) ClickControl(*control);
    };
    auto pose = [](Pose wanted, MoveMode mode) { SetPoseForSelected(wanted, mode, false); };
    auto fireMode = [this, main](std::initializer_list<std::pair<FireMode, TriggerMode>> modes) {
        if (!main) return false;
        for (auto [aim, type] : modes) {
            if (ChooseFireMode(*main, aim, type)) break;
        }
        RefreshFireTrigger();
        return false;
    };
    // The squad's poses, stop, raising weapons, the take key, the next mercenary, swapping the
    // weapon and selecting everyone are the controller's own keys.
    switch (static_cast<KeyCommand>(command)) {
        case KeyCommand::CameraBackToPose: ReturnCameraToRememberedPose(); return true;
        case KeyCommand::HardPauseOff: FindPause()->RequestHardPause(false); return true;
        case KeyCommand::HardPauseOn: FindPause()->RequestHardPause(true); return true;
        case KeyCommand::ConfirmOrders:
            // A node of an action graph being demonstrated takes the orders planned for it.
            if (NodeConfigurationInProgress()) {
                ConfirmNodeConfigurationStep();
                return true;
            }
            // Planning the main character's orders: begun under the hard pause, or confirmed.
            if (main && CurrentControllerMode() != ControllerMode::CarryingItem) {
                if (main->IsControlled()) {
                    main->LeaveControl();
                } else {
                    main->RequestControl();
                }
            }
            return true;
        case KeyCommand::Slower: return ChangeSpeed(false);
        case KeyCommand::Faster: return ChangeSpeed(true);
        case KeyCommand::PoseDown:
        case KeyCommand::PoseUp: {
            if (!main) return true;
            bool up = command == static_cast<int>(KeyCommand::PoseUp);
            std::optional<PoseStep> step = up ? StepUp(main->CurrentPose(), main->CurWalkType())
                                              : StepDown(main->CurrentPose(), main->CurWalkType());
            if (step) SetPoseForSelected(step->Wanted, step->Mode, false);
            return true;
        }
        case KeyCommand::AimedAuto: return fireMode({{FireMode::AimFire, TriggerMode::TunedBurst}});
        case KeyCommand::AimedShort:
            return fireMode({{FireMode::AimOptFire, TriggerMode::WeaponBurst},
                             {FireMode::AimFire, TriggerMode::WeaponBurst}});
        case KeyCommand::AimedSingle:
            return fireMode({{FireMode::AimOptFire, TriggerMode::Single},
                             {FireMode::AimFire, TriggerMode::Single}});
        case KeyCommand::RoughAuto:
            return fireMode({{FireMode::RoughFire, TriggerMode::TunedBurst}});
        case KeyCommand::RoughShort:
            return fireMode({{FireMode::RoughFire, TriggerMode::WeaponBurst}});
        case KeyCommand::RoughSingle: return fireMode({{FireMode::RoughFire, TriggerMode::Single}});
        case KeyCommand::SnapAuto: return fireMode({{FireMode::SnapFire, TriggerMode::TunedBurst}});
        case KeyCommand::SnapShort:
            return fireMode({{FireMode::SnapFire, TriggerMode::WeaponBurst}});
        case KeyCommand::SnapSingle: return fireMode({{FireMode::SnapFire, TriggerMode::Single}});
        case KeyCommand::FireTypeDown:
        case KeyCommand::FireTypeUp:
            if (main) {
                CycleFireType(*main, command == static_cast<int>(KeyCommand::FireTypeUp) ? 1 : -1);
                RefreshFireTrigger();
            }
            return false;
        case KeyCommand::EyeView:
            if (main) LookThroughEyes(*main);
            return true;
        case KeyCommand::DropItem:
            if (main) main->DropItemInHand(nullptr);
            return false;
        case KeyCommand::Ground: click(HudSlot::Ground); return false;
        case KeyCommand::AimPoint: click(HudSlot::AimPoint); return false;
        case KeyCommand::Inventory: click(HudSlot::Inventory); return true;
        case KeyCommand::StrategicMap:
            if (CurrentControllerMode() != ControllerMode::CarryingItem)
                click(HudSlot::StrategicMap);
            return false;
        case KeyCommand::Pause:
            if (ctrl) {
                FindPause()->RequestHardPause(true);
            } else {
                ClickPauseToggle();
            }
            return true;
        case KeyCommand::StandSprint: pose(Pose::Stand, MoveMode::Sprint); return false;
        case KeyCommand::CrouchRun: pose(Pose::Sit, MoveMode::Sprint); return false;
        case KeyCommand::SightOverlay: {
            GuiControl* sight = Slot(HudSlot::FieldOfView);
            GuiControl* fire = Slot(HudSlot::FieldOfFire);
            click(sight->Pressed || fire->Pressed ? HudSlot::FieldOfFire : HudSlot::FieldOfView);
            return true;
        }
        default: return false;
    }
}

}  // namespace w9
