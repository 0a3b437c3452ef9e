// The modes of the player's input controller that the rest of the game switches and tests.
#pragma once

namespace w9 {

// Stored values: the controller and its tables number the modes so.
enum class ControllerMode : int {
    None = -1,
    Start = 0,
    MainHud = 2,
    Interface = 9,
    CarryingItem = 10,
    ControlCaptured = 11,
    Dragging = 12,
    ContextMenu = 15,
};

ControllerMode CurrentControllerMode();
void ChangeControllerMode(ControllerMode mode);
// A modal box keeps the controller's mode while it runs, and gives it back.
void PushControllerMode();
void PopControllerMode();

}  // namespace w9
