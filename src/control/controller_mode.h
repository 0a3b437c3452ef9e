// The modes of the player's input controller that the rest of the game switches and tests.
#pragma once

namespace w9 {

// Stored values: the controller and its tables number the modes so.
enum class ControllerMode : int {
    None = -1,
    Idle = 0,              // no order, the plain pointer
    Select = 1,            // an own character under the cursor
    Move = 2,              // the tactical default: the cursor point is a destination
    Attack = 3,            // a hostile character under the cursor
    AimAtPoint = 4,        // fire at a ground point, or place a prepared aim point
    PlaceMine = 5,         // an unarmed mine in hand
    Detonator = 6,         // a detonator in hand
    StringMine = 7,        // dragging a tripwire's string
    FireLine = 8,          // fire along a dragged line
    Interface = 9,         // the pointer over the interface
    CarryingItem = 10,     // an item on the cursor
    WindowDrag = 11,       // dragging a group of windows
    ObjectDrag = 12,       // dragging one object of the action-graph editor
    PickUp = 13,           // the pick-up cursor while the take button is armed
    Interact = 14,         // a ground item, switch, door or body under the cursor
    ContextMenu = 15,      // a context menu is open
    GrenadeAim = 16,       // a ballistic throw
    LauncherAim = 17,      // the under-barrel launcher
    HealGround = 18,       // a medical item in hand, the cross on the ground
    HealCharacter = 19,    // the cross over a friendly character
    RubberBand = 20,       // the selection rectangle
    Talk = 21,             // a talkable character under the cursor
    OffLevel = 22,         // the cursor off the level
    ChooseCharacter = 23,  // an own character as the target of the main one (the editor)
    Melee = 24,            // hand-to-hand attack
    KnifeThrow = 25,       // throwing the held knife
};

inline constexpr int ControllerModeCount = 26;

ControllerMode CurrentControllerMode();
void ChangeControllerMode(ControllerMode mode);
// A modal box keeps the controller's mode while it runs, and gives it back.
void PushControllerMode();
void PopControllerMode();

}  // namespace w9
