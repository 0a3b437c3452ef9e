// The main menu: new game, load, save, continue and quit on the left; replay of the intro, hall
// of fame, credits and options on the right. Which buttons work depends on whether a game is in
// progress, whether there are saves and whether the hall of fame has entries. One-letter keys
// click the buttons.
#pragma once

#include <array>

#include "menus/menu_screen.h"

namespace w9 {

class MainMenu : public MenuScreen {
public:
    enum Button { NewGame, Load, Save, Continue, Quit, ReplayIntro, HallOfFame, Credits, Options };
    static constexpr int ButtonCount = 9;

    MainMenu();

    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    GuiControl& Control(Button button) const { return *m_Buttons[button]; }
    // Seconds the menu has been drawn, for a modification's hook.
    float ModTimer() const { return m_ModTimer; }

private:
    void AddButtons();
    void ApplyEnablingRules();
    void ConfirmNewGame(GuiControl& button);
    void ContinueGame();
    bool GameInProgress() const;

    std::array<GuiControl*, ButtonCount> m_Buttons{};
    float m_ModTimer = 0;
};

// The right-hand column that the main menu and the new-game window share.
void AddRightColumnButtons(MenuScreen& screen, std::array<GuiControl*, 4>& buttons);
// Plays the promo video on the video screen; the main menu comes back after it.
void ReplayIntro();

}  // namespace w9
