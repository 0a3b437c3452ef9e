// The one current screen and every change of it. A switch builds the new screen by its id, makes
// it current, sets the game mode and the run state that belong to it, puts the input controller
// into the matching mode, and parks the old screen so that the next frame step deletes it (its
// handler may still be running). A screen that the game does not have yet is refused, and the old
// one stays.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "gui/gui_window.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

// How a screen is made, and what it is told when it is opened from another screen (the strategic
// map, the character information and the shop return there).
struct ScreenMaker {
    std::function<std::unique_ptr<GuiWindow>()> Make;
    std::function<void(GuiWindow& screen, ScreenId previous)> Opened;
};

class ScreenSwitcher {
public:
    ScreenSwitcher();
    ~ScreenSwitcher();
    ScreenSwitcher(const ScreenSwitcher&) = delete;
    ScreenSwitcher& operator=(const ScreenSwitcher&) = delete;

    // Makes a screen available (or, with an empty maker, unavailable again).
    void Register(ScreenId id, ScreenMaker maker);
    bool Has(ScreenId id) const;

    // Answers whether the screen of that id is now current (or queued, during a modal box).
    bool Switch(ScreenId id);
    // The codes by which the strategic map and the controller ask for screens.
    void SwitchByRequest(int code);

    GuiWindow* Current() const { return m_Current.get(); }
    // The live screen of an id, else null: other parts ask whether a screen is open.
    GuiWindow* Screen(ScreenId id) const;
    // The frame step deletes the screen replaced in the previous frame.
    void DeleteRetired() { m_Retired.reset(); }
    bool HasRetired() const { return m_Retired != nullptr; }

    // Shutdown: every screen goes.
    void ReleaseAll();

private:
    std::array<ScreenMaker, ScreenIdLimit> m_Makers;
    std::unique_ptr<GuiWindow> m_Current;
    std::unique_ptr<GuiWindow> m_Retired;
};

// The game's screens, as far as they are built; the application registers them at start.
void RegisterGameScreens(ScreenSwitcher& screens);

}  // namespace w9
