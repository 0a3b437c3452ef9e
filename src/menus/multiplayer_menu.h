// The multiplayer menu: host a session or find one to join, Back to the new-game window, and the
// main menu's right-hand column (its hall of fame button stays greyed here).
#pragma once

#include <array>

#include "menus/menu_screen.h"

namespace w9 {

class MultiplayerMenu : public MenuScreen {
public:
    enum Button { HostServer, FindGame, Back, ReplayIntro, HallOfFame, Credits, Options };
    static constexpr int ButtonCount = 7;

    MultiplayerMenu();

    bool OnKey(int code) override;

    GuiControl& Control(Button button) const { return *m_Buttons[button]; }

private:
    std::array<GuiControl*, ButtonCount> m_Buttons{};
};

}  // namespace w9
