// The difficulty asked before a campaign: a modal box with the levels Easy, Normal, Hard and
// Custom as toggle buttons and OK. A click on a level applies it at once; the caller learns
// whether Custom was chosen and whether the player left with Escape.
#pragma once

#include <array>

#include "gui/message_box.h"

namespace w9 {

namespace DifficultyResult {
inline constexpr int Custom = 1;
inline constexpr int Cancelled = 2;
}  // namespace DifficultyResult

class DifficultyDialog : public MessageBoxWindow {
public:
    static constexpr int LevelCount = 4;

    DifficultyDialog();

    // Unchecks the other levels, checks this one and applies it to the difficulty.
    void SelectLevel(int level);
    bool CustomChosen() const { return m_Custom; }
    GuiControl& LevelButton(int level) const { return *m_Levels[level]; }

    // Enter and Space answer OK, Escape Cancel.
    bool OnKey(int code) override;
    void Draw(float frameTime) override;

private:
    void LayOut();

    std::array<GuiControl*, LevelCount> m_Levels{};
    TextureResource* m_Head = nullptr;
    bool m_Custom = false;
};

// Runs the dialog until it is answered; DifficultyResult bits.
int RunDifficultyDialog();

}  // namespace w9
