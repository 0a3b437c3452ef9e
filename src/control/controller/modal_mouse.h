// While a modal window waits for its answer, the mouse buttons are its alone: a press beside the
// window is dropped, and so is a release beside it of a press that was dropped, so that nothing
// reaches the level or the screen beneath (no order, no camera turn, no click on a HUD control).
// A press on the window goes to its control even when no frame has yet seen the pointer arrive.
#pragma once

#include "platform/system/virtual_keys.h"

namespace w9 {

class GuiWindow;
class PlayerController;

// Whether the button message at the pointer (x, y) is dropped while a modal loop runs over the
// window (null for a loop without a window of its own, which takes no press); held tells that the
// controller holds the message's button down, from a press that was let through.
bool ModalDropsButton(MouseMessage message, int x, int y, const GuiWindow* modal, bool held);

// The same for the controller that takes the messages that pass: a press let through to the
// window finds the controller over its controls, for a pointer that came onto the window since
// the last frame leaves it in the mode of the level beneath, where the release would be an order.
bool ModalDropsButton(PlayerController* controller, MouseMessage message, int x, int y,
                      const GuiWindow* modal);

}  // namespace w9
