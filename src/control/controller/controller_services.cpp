// The game's one controller and what the rest of the game calls on it.
#include <memory>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/controller_rig.h"
#include "control/controller/cursor_markers.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "control/input/key_bindings.h"
#include "control/inventory/item_panels.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "world/game_requests.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

PlayerController* Controller() {
    ControllerRig* rig = FindControllerRig();
    return rig ? &rig->Controller : nullptr;
}

}  // namespace

PlayerController* FindPlayerController() { return Controller(); }

void ResetPlayerController() {
    if (PlayerController* controller = Controller()) controller->ClearModeStack();
}

void ClearControllerModes() {
    if (PlayerController* controller = Controller()) {
        controller->ClearModeStack();
        controller->ForgetCursorTrace();
    }
}

ControllerMode CurrentControllerMode() {
    PlayerController* controller = Controller();
    return controller ? controller->Mode() : ControllerMode::None;
}

void ChangeControllerMode(ControllerMode mode) {
    if (PlayerController* controller = Controller()) controller->ChangeMode(mode);
}

void PushControllerMode() {
    if (PlayerController* controller = Controller()) controller->PushMode();
}

void PopControllerMode() {
    if (PlayerController* controller = Controller()) controller->PopMode();
}

void HandleControllerInput(const ControllerInput& input) {
    if (PlayerController* controller = Controller()) controller->HandleInput(input);
}

void SetLastKey(int key) {
    if (PlayerController* controller = Controller()) controller->SetLastKey(key);
}

void SetMouseButton(MouseButton button, bool down) {
    PlayerController* controller = Controller();
    if (!controller) return;
    controller->ReadCursor();
    switch (button) {
        case MouseButton::Left: controller->OnLeftButton(down); break;
        case MouseButton::Right: controller->OnRightButton(down); break;
        case MouseButton::Middle: controller->OnMiddleButton(down); break;
    }
}

void SetMouseLook(bool on) {
    if (PlayerController* controller = Controller()) controller->SetMouseLook(on);
}

void JerkCursor(int dx, int dy) {
    if (PlayerController* controller = Controller())
        controller->JitterCursor(dx, dy, dx + 1, dy + 1);
}

std::string KeyNameForCommand(int command) {
    KeyBindings* bindings = FindKeyBindings();
    return bindings ? bindings->KeyNameForCommand(static_cast<KeyCommand>(command)) : std::string();
}

bool TakeTurningCentreUnderCursor() {
    PlayerController* controller = Controller();
    Camera* camera = FindCamera();
    if (!controller || !camera) return false;
    controller->ForgetCursorTrace();
    camera->SetOrbitCentre(controller->GetCursorWorldPoint());
    return true;
}

void UpdateControllerFrame() {
    PlayerController* controller = Controller();
    if (!controller) return;
    GameTimer* timer = FindGameTimer();
    controller->UpdateFrame(false, timer ? timer->RealFrameTime() : 0);
}

bool IsHudWindowOpen() {
    MainHud* hud = MainHudWindow();
    return hud && CurrentScreen() == hud && (IsInventoryOpen() || IsGroundWindowOpen());
}

void ReleaseTakeButtonOfKey(int key) {
    if (CommandOfKey(key) != static_cast<int>(KeyCommand::PickUp)) return;
    MainHud* hud = MainHudWindow();
    if (GuiControl* take = hud ? hud->Slot(HudSlot::Take) : nullptr)
        take->Pressed = take->Checked = false;
}

void DrawControllerCursor() {
    PlayerController* controller = Controller();
    if (!controller) return;
    GameTimer* timer = FindGameTimer();
    controller->DrawCursor(timer ? timer->RealFrameTime() : 0);
}

}  // namespace w9
