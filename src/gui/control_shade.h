// Two small helpers of the screens: the shade laid over a pocket or any rectangle, and the
// snapshot of the modifier keys by which the main HUD tells whether its hover answer still holds.
#pragma once

namespace w9 {

class GuiControl;

// A rectangle to shade; with a control, the control's rectangle inset by the margins.
struct ControlShade {
    const GuiControl* Control = nullptr;
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int MarginX = 0;
    int MarginY = 0;

    // Stretches the shade picture over the rectangle; nothing for an empty one.
    void Draw();
};

struct ModifierSnapshot {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;

    void Capture();
    bool IsUnchanged() const;
};

}  // namespace w9
