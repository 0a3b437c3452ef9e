// The window of a player whose side is out while the match goes on: the level runs on under it,
// a line reminds the player every two seconds, and the match's clock and trophy show. Escape
// leaves for the main menu, Q shows the match's figures, the map key opens the strategic map.
#pragma once

#include "gui/gui_window.h"

namespace w9 {

class SpectatorWindow : public GuiWindow {
public:
    static constexpr float MessageSeconds = 2.0f;

    SpectatorWindow();
    void Draw(float frameTime) override;
    bool OnKey(int code) override;

private:
    float m_MessageTimer = 0;
};

}  // namespace w9
