// What the main HUD's buttons do when they are let go: pause and resume, hold fire, clear the
// queue, the take toggle, the map, raising the weapon, aiming at a point, the sight and fire-zone
// overlays, reloading, the pose slider, bringing the camera to the main mercenary, the camera
// link and leaving the sector.
#include <array>

#include "ai/actiongraph/reload_step.h"
#include "control/camera/auto_camera.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/item_panels.h"
#include "control/orders/squad_orders.h"
#include "core/base/installed.h"
#include "gui/message_log.h"
#include "gui/scroll_bar.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/quest_events.h"
#include "strategy/strat_squad.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// The captured state cleared; a toggle flips and shows its state, any other button pops up.
void ReleaseToggleForm(GuiControl& control) {
    control.Captured = false;
    if (control.Toggle) {
        control.Checked = !control.Checked;
        control.Pressed = control.Checked;
    } else {
        control.Pressed = false;
    }
}

// The checked state flips; the button pops up when it was checked.
void ReleaseBareFlip(GuiControl& control) {
    bool wasChecked = control.Checked;
    control.Checked = !control.Checked;
    if (wasChecked) control.Pressed = false;
    control.Captured = false;
}

// The map button and its key in the tutorial, which has no strategic map, say so in the log.
constexpr const char* TutorialHasNoMap = "The tutorial has no strategic map.";
constexpr Argb NoticeColour = 0xFFFFFF00;

// The weapon command of a planned raise of the weapon.
constexpr int RaiseWeaponCommand = 3;

// The hand types of weapons that are raised to aim.
bool RaisedToAim(HandsClass handType) {
    switch (handType) {
        case HandsClass::Pistol:
        case HandsClass::Rifle:
        case HandsClass::Shotgun:
        case HandsClass::BullPup:
        case HandsClass::MachineGun:
        case HandsClass::GrenadeLauncher:
        case HandsClass::RG:
        case HandsClass::BoltRifle:
        case HandsClass::AutoShotgun: return true;
        default: return false;
    }
}

// The pose and its walk type for each level of the pose slider, lying to standing upright.
constexpr std::array<std::pair<Pose, MoveMode>, 6> SliderPoses = {{
    {Pose::Lay, MoveMode::Walk},
    {Pose::Sit, MoveMode::Walk},
    {Pose::Sit, MoveMode::Run},
    {Pose::Stand, MoveMode::Walk},
    {Pose::Stand, MoveMode::Run},
    {Pose::Stand, MoveMode::Sprint},
}};

// Every squad of the player in the level's sector sets out, unless one may not go yet; then the
// strategic map opens.
void LeaveSector() {
    Level* level = CurrentLevel();
    if (!level) return;
    int sector = level->SectorIndex();
    std::vector<StratSquad*> here;
    for (const auto& squad : StratSquads()) {
        if (squad->SectorId == sector) here.push_back(squad.get());
    }
    for (StratSquad* squad : here) {
        if (!squad->CanDepart()) {
            squad->ClearRoute(true);
            return;
        }
        squad->StartLeaving();
    }
    DeleteEmptySquads();
    SwitchScreen(ScreenId::StrategicMap);
}

}  // namespace

void MainHud::ConnectButtons() {
    auto onRelease = [this](HudSlot slot, std::function<void(GuiControl&)> action) {
        if (GuiControl* control = Slot(slot)) {
            control->OnLeftRelease = [action = std::move(action)](GuiControl& c) { action(c); };
        }
    };
    onRelease(HudSlot::Pause, [this](GuiControl& c) {
        ReleaseButton(c);
        FindPause()->RequestHardPause(true);
        Slot(HudSlot::Resume)->Hidden = false;
    });
    onRelease(HudSlot::Resume, [this](GuiControl& c) {
        ReleaseButton(c);
        SetAimModeForIdleSquad(FireMode::None);  // the idle members watch ahead again
        FindPause()->RequestHardPause(false);
        Slot(HudSlot::Resume)->Hidden = true;
    });
    onRelease(HudSlot::Wait, [](GuiControl& c) {
        ReleaseToggleForm(c);
        ApplyFireModeToSelected(FireMode::None);  // the selected mercenaries hold their fire
    });
    onRelease(HudSlot::ClearActions, [](GuiControl& c) {
        ReleaseButton(c);
        if (Monster* main = MainSelectedCharacter()) {
            main->CancelActions(CancelScope::KeepUncancellable);
        }
    });
    onRelease(HudSlot::Take, [](GuiControl& c) { ReleaseBareFlip(c); });
    onRelease(HudSlot::Inventory, [](GuiControl& c) {
        ReleaseToggleForm(c);
        Monster* main = MainSelectedCharacter();
        ItemPanelHost* panels = CurrentItemPanels();
        if (!main || !panels) return;
        if (panels->InventoryOpen()) {
            PostTutorialEvent("Inventory Closed");
            panels->SetInventoryOpen(false);
            panels->SetGroundOpen(false);
            return;
        }
        PostTutorialEvent("Inventory Opened");
        panels->SetInventoryOpen(true);
        // What lies about comes up beside the inventory, unless the orders are being planned.
        if (!IsSelectedControlled() && !CollectGroundEntries(*main, MonsterId{}).empty()) {
            panels->SetGroundOpen(true);
        }
    });
    onRelease(HudSlot::Ground, [](GuiControl& c) {
        ReleaseButton(c);
        if (FindGameMode()->IsMultiplayer() || !MainSelectedCharacter()) return;
        if (ItemPanelHost* panels = CurrentItemPanels())
            panels->SetGroundOpen(!panels->GroundOpen());
    });
    onRelease(HudSlot::StrategicMap, [this](GuiControl& c) {
        ReleaseButton(c);
        if (FindGameMode()->Type() == GameType::Tutorial) {
            if (ConsoleInfo* log = Installed<ConsoleInfo>::Find())
                log->AddLine(TutorialHasNoMap, NoticeColour);
            return;
        }
        // A side that may not pause stays in the match: the map shows inside the HUD.
        if (PauseState* pause = FindPause();
            m_OverviewShown ||
            (FindGameMode()->IsMultiplayer() && pause && pause->IsLocalBudgetExhausted())) {
            ToggleOverview();
            return;
        }
        SwitchScreen(ScreenId::StrategicMap);
    });
    onRelease(HudSlot::TakeAim, [](GuiControl& c) {
        ReleaseButton(c);
        Monster* main = MainSelectedCharacter();
        if (!main) return;
        if (IsSelectedControlled()) {
            // Under direct control the raise is planned with the orders.
            ActionList list;
            list.emplace_back(action::WeaponCommand{RaiseWeaponCommand}, Vector3{}, Vector3{},
                              0.0f);
            main->EnqueueActions(std::move(list));
        }
        const Item* held = main->ItemInHand();
        if (IsCreeping(main->CurWalkType())) {
            main->LowerWeapon(true);
        } else if (held && held->Type().Kind == ItemKind::Weapon &&
                   RaisedToAim(held->Type().GetHandType())) {
            main->ReadyWeapon();
        } else {
            c.Checked = c.Pressed = false;
        }
    });
    onRelease(HudSlot::AimPoint, [](GuiControl& c) {
        Monster* main = MainSelectedCharacter();
        if (!main || !main->HoldsWeapon()) {
            c.Checked = c.Pressed = false;
            c.Captured = false;
            return;
        }
        ReleaseButton(c);
        main->IsAimingPoint = c.Checked;
        if (PlayerController* controller = FindPlayerController())
            controller->PrepareAim = c.Checked;
        if (c.Checked) {
            PushControllerMode();
            ChangeControllerMode(ControllerMode::AimAtPoint);
        } else {
            ChangeControllerMode(ControllerMode::Move);
        }
    });
    // The two overlay toggles: at most one is down, and the level shows the fan of that one.
    auto showViewArea = [](const GuiControl& c, int mode) {
        Level* level = CurrentLevel();
        if (!level) return;
        if (c.Checked)
            level->SetViewAreaMode(mode);
        else
            level->HideViewArea();
    };
    onRelease(HudSlot::FieldOfView, [this, showViewArea](GuiControl& c) {
        ReleaseToggleForm(c);
        ClearButtonState(*Slot(HudSlot::FieldOfFire));
        showViewArea(c, 1);
    });
    onRelease(HudSlot::FieldOfFire, [this, showViewArea](GuiControl& c) {
        ReleaseToggleForm(c);
        ClearButtonState(*Slot(HudSlot::FieldOfView));
        showViewArea(c, 0);
    });
    onRelease(HudSlot::Reload, [](GuiControl& c) {
        if (c.Disabled) return;
        // The magazine changes at once; the reload that follows plays its motion and sound.
        Monster* main = MainSelectedCharacter();
        if (main && TryReloadWeapon(*main)) main->QueueReload(false, false);
        ReleaseToggleForm(c);
    });
    onRelease(HudSlot::LinkBack, [](GuiControl& c) {
        ReleaseToggleForm(c);
        JumpToAutoCameraEvent();
    });
    m_LeaveButton->OnLeftRelease = [](GuiControl& c) {
        ReleaseButton(c);
        LeaveSector();
    };
    if (GuiControl* bar = Slot(HudSlot::ActionTimeBar)) {
        bar->OnLeftPress = [](GuiControl&) {
            if (Monster* main = MainSelectedCharacter()) CentreCameraOn(*main);
        };
    }
    m_PoseSlider->OnLeftPress = [this](GuiControl& c) {
        PressButton(c);
        m_PoseSlider->GrabThumb();
    };
    m_PoseSlider->OnLeftRelease = [this](GuiControl& c) {
        Monster* main = MainSelectedCharacter();
        if (!main || main->CannotAct()) return;
        m_PoseSlider->ReleaseThumb();
        ClearButtonState(c);
        int level = std::clamp(static_cast<int>(std::lround(m_PoseSlider->Position)), 0, 5);
        auto [pose, mode] = SliderPoses[static_cast<std::size_t>(level)];
        if (FindPlayerController()) {
            SetPoseForSelected(pose, mode, false);
        } else {
            main->RequestPose(pose, mode);
        }
    };
}

}  // namespace w9
