// The Game tab of the settings: the difficulty (Easy, Normal, Hard or the custom level with its
// eleven options), slow motion and the automatic saves. A new campaign on the custom difficulty
// comes here first, and OK then goes on to the choice of the hero. While a game runs the
// difficulty stays as it is; the other switches still work.
#pragma once

#include <array>

#include "gui/text_list.h"
#include "menus/settings/settings_frame.h"

namespace w9 {

class GameOptionsTab : public SettingsTab {
public:
    static constexpr int LevelCount = 4;
    static constexpr int OptionCount = 11;

    GameOptionsTab();
    // A tab that goes without being left (another part of the game switched the screen) takes
    // back a difficulty that was not applied.
    ~GameOptionsTab() override;

    void Draw(float frameTime) override;
    // The controls show the settings and the difficulty (also after Defaults).
    void Refresh();

    // The option row (0 to 10) at a screen height, or -1 between and outside the rows.
    static int OptionAt(int areaTop, int y);

    GuiControl& LevelButton(int level) const { return *m_Levels[level]; }
    GuiControl& OptionsArea() const { return *m_Options; }
    GuiControl& SlowMotionButton() const { return *m_SlowMotion; }
    GuiControl& EveryHourButton() const { return *m_EveryHour; }
    GuiControl& CombatStartButton() const { return *m_CombatStart; }
    GuiControl& CombatEndButton() const { return *m_CombatEnd; }
    const TextList& Description() const { return m_Description; }

protected:
    void Apply() override;
    void Defaults() override;
    void PressOk(GuiControl& ok) override;
    // Leaving after OK keeps the difficulty now chosen and stores it; leaving otherwise takes
    // back a difficulty that was not applied (unless a game runs).
    void Leave() override;

private:
    void AddSlowMotion();
    void AddLevelButtons();
    void AddAutoSaveSwitches();
    void ChooseLevel(int level);
    void ToggleOptionUnderPointer();
    void DrawOptions();
    void DrawDescription();

    std::array<GuiControl*, LevelCount> m_Levels{};
    GuiControl* m_Options = nullptr;
    GuiControl* m_Panel = nullptr;
    GuiControl* m_SlowMotion = nullptr;
    GuiControl* m_EveryHour = nullptr;
    GuiControl* m_CombatStart = nullptr;
    GuiControl* m_CombatEnd = nullptr;
    TextList m_Description;
    // The difficulty that leaving without OK returns to: the one at opening or as last applied.
    int m_KeptLevel = 0;
    bool m_KeepLevel = true;  // cleared by OK
    int m_ShownOption = -1;   // the option whose description the panel shows
};

}  // namespace w9
