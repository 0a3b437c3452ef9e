// The player's input as the controls of the current window take it while the input controller
// is in its interface mode: hover follows the pointer, a left or right press over a control runs
// its press callback and the control holds the mouse until the button comes up, when its release
// callback runs; the wheel, keys and typed characters go to the window.
#pragma once

#include "platform/system/events.h"

namespace w9 {

class GuiControl;
class GuiWindow;

class InterfaceInput {
public:
    // Takes one event; mouse positions are screen pixels. Uses the installed GuiContext.
    void Handle(const Event& event);

    // The control under the pointer after the last event, or null.
    GuiControl* Hovered() const { return m_Hovered; }

    // The steps of a press and its release, also for an owner that finds the control under the
    // pointer itself (the input controller's interface mode). The left press captures the
    // control, which then holds the mouse until the button comes up, and runs its press; the
    // left release lets the control go, finds the hover in the window anew at the point (some
    // releases act only over their control) and runs the control's release. The right button
    // runs the control's callbacks without capturing it.
    void PressLeft(GuiControl& control);
    void ReleaseLeft(GuiControl* control, GuiWindow* window, int x, int y);
    void PressRight(GuiControl* control);
    void ReleaseRight(GuiControl* control);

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
