// The player's input as the controls of the current window take it while the input controller
// is in its interface mode: hover follows the pointer, a left or right press over a control runs
// its press callback and the control holds the mouse until the button comes up, when its release
// callback runs; the wheel, keys and typed characters go to the window.
#pragma once

#include "platform/system/events.h"

namespace w9 {

class GuiControl;

class InterfaceInput {
public:
    // Takes one event; mouse positions are screen pixels. Uses the installed GuiContext.
    void Handle(const Event& event);

    // The control under the pointer after the last event, or null.
    GuiControl* Hovered() const { return m_Hovered; }

private:
    void Move(int x, int y);
    void LeftDown();
    void LeftUp();
    void RightDown();
    void RightUp();

    GuiControl* m_Hovered = nullptr;
    GuiControl* m_RightHeld = nullptr;
};

}  // namespace w9
