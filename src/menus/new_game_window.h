// The new-game window: the tutorial, the campaign (after the difficulty) and the multiplayer
// menus, Back to the main menu, and the main menu's right-hand column again (its hall of fame and
// replay buttons look greyed here but work).
#pragma once

#include <array>

#include "menus/menu_screen.h"

namespace w9 {

class NewGameWindow : public MenuScreen {
public:
    enum Button {
        Tutorial,
        Campaign,
        Multiplayer,
        Back,
        ReplayIntro,
        HallOfFame,
        Credits,
        Options
    };
    static constexpr int ButtonCount = 8;

    NewGameWindow();

    bool OnKey(int code) override;

    GuiControl& Control(Button button) const { return *m_Buttons[button]; }

private:
    void StartCampaign(GuiControl& button);

    std::array<GuiControl*, ButtonCount> m_Buttons{};
};

}  // namespace w9
