// A control that floats over the current window and that the player drags about with the mouse:
// shown, it joins the window's children (on top of them), and hidden, it leaves them again. A
// press on the popup's own area brings it to the top and starts the drag; the drag follows the
// pointer while the left button is held.
#pragma once

#include <memory>

#include "gui/gui_control.h"

namespace w9 {

class PopupControl : public GuiControl {
public:
    // The size in layout units, scaled to the screen.
    PopupControl(float width, float height);
    // A popup freed while it shows on a window that does not own it leaves the window's children
    // first.
    ~PopupControl() override;

    bool Shown() const { return m_Shown; }
    bool Dragging() const { return m_Dragging; }

    // At (x, y) in layout units on the current window, which does not own the popup. Nothing
    // when shown already.
    virtual void Show(float x, float y);
    // The same, the current window owning the popup while it is shown; null (the popup freed)
    // when there is no window.
    static PopupControl* ShowOwned(std::unique_ptr<PopupControl> popup, float x, float y);
    // Leaves the current window's children and stops any drag. Answers the popup when the window
    // owned it, now the caller's to keep or free; null otherwise or when not shown.
    virtual std::unique_ptr<GuiControl> Hide();

    // Moves the popup and its children to a screen point.
    void MoveTo(int x, int y);

protected:
    // While dragging: ends the drag once the left button is up, else follows the pointer.
    void FollowDrag();

private:
    void Place(float x, float y, std::unique_ptr<GuiControl> owned);
    void StartDrag();
    void StopDrag();

    bool m_Shown = false;
    bool m_Dragging = false;
    bool m_OwnedByWindow = false;
    int m_GrabX = 0;  // the pointer's place on the popup when the drag began
    int m_GrabY = 0;
};

}  // namespace w9
