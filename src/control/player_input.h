// What the window's events and the frame routines hand to the player's input controller.
#pragma once

#include <string>
#include <string_view>

#include "control/controller/controller_input.h"
#include "platform/system/virtual_keys.h"

namespace w9 {

class Monster;

// The spread of the tuned burst length on the fire trigger: the burst is drawn within
// length - spread .. length + spread.
int GetBurstLengthSpread(int length, int rounds, const Monster& shooter);

void HandleControllerInput(const ControllerInput& input);
void SetLastKey(int key);
enum class MouseButton { Left, Right, Middle };
void SetMouseButton(MouseButton button, bool down);
void SetMouseLook(bool on);
// Moves the cursor and the system pointer by that many pixels (the kick of a shot on the menus).
void JerkCursor(int dx, int dy);
// The display name of the first key bound to a command, or the text for no key; empty without
// key bindings.
std::string KeyNameForCommand(int command);
// The point of the world under the cursor becomes the turning centre of the camera; answers
// false when there is no camera.
bool TakeTurningCentreUnderCursor();
// While a modal window waits for its answer, a button message beside it goes nowhere.
bool MouseBlocked(MouseMessage message, int x, int y);
// The main HUD's take button, bound to a command, is let go with its key.
void ReleaseTakeButtonOfKey(int key);

void UpdateControllerFrame();
void DrawControllerCursor();
// Draws the turning model of the open information panel when the panel asked for it this frame
// and it was not drawn yet.
void DrawItemModelView();
// The wheel's move of the camera toward the point under the cursor, in the modes that allow it.
void ZoomCamera(float amount);
// The wheel over the main HUD moves the description of the open information panel by that many
// pixels; false when it has nothing to scroll.
bool ScrollHudPanel(float amount);
void ResetPlayerController();
// A level is left: the saved modes go, and the cursor is traced anew.
void ClearControllerModes();
void ClearSkillHighlighter();

// The main HUD's controls by their pictures: shown or hidden (and brought to the front), made to
// blink for a while, or clicked as the player would.
void ShowHudControl(std::string_view picture, bool shown, bool toFront = false);
void BlinkHudControl(std::string_view picture, float period, float duration);
void ClickHudControl(std::string_view picture);
// A control of the main HUD lies at the screen position.
bool IsHudControlAt(int x, int y);

// A member of the player's side noticed a new enemy (by id): the HUD marks it.
void MarkNewEnemy(int character);

// The loading picture with its progress bar (0..1).
void DrawLoadingScreen(float progress);
// The main HUD shows that slow motion is on.
void ShowSlowMotionIndicator(bool shown);

}  // namespace w9
