// The frame that the four settings tabs share, so that they look like one window: the tab row,
// the Apply, Defaults, Close and OK buttons, the frame picture and the pointer, and the rule by
// which Close drops every change that was not applied. Each tab is a screen of its own; the tab
// buttons switch between them.
#pragma once

#include <array>

#include "core/math/colour.h"
#include "menus/menu_screen.h"

namespace w9 {

struct Config;
class TextList;

class SettingsTab : public MenuScreen {
public:
    enum class Tab { System, Game, Events, Controls };
    static constexpr int TabCount = 4;

    GuiControl& TabButton(Tab tab) const { return *m_Tabs[static_cast<int>(tab)]; }
    GuiControl& ApplyButton() const { return *m_Apply; }
    GuiControl& DefaultsButton() const { return *m_Defaults; }
    GuiControl& CloseButton() const { return *m_Close; }
    GuiControl& OkButton() const { return *m_Ok; }

    // Escape clicks Close.
    bool OnKey(int code) override;
    void Draw(float frameTime) override;

protected:
    SettingsTab(ScreenId id, Tab own);

    // The parts of the frame, in the order the tab wants them among its own controls.
    void AddTabRow();
    void AddApplyAndDefaults();
    void AddCloseAndOk();
    // The tab's background and the frame picture lie under every control.
    void AddBackgrounds(float x, float y, std::string_view background);
    // After the controls: the menu backdrop, the bullet pointer, no title and no branding; and
    // the settings as they are now become what Close returns to, when that is due.
    void FinishFrame();

    // What the buttons do on this tab. OK applies, then closes.
    virtual void Apply() = 0;
    virtual void Defaults() = 0;
    // The settings as last applied come back; the main menu follows.
    virtual void Close();
    // The press of OK, before its release applies and closes.
    virtual void PressOk(GuiControl& ok);
    // What the tab settles as it is left, by a tab button or by Close, before the next screen
    // opens; the tab runs it once.
    virtual void Leave() {}
    void LeaveOnce();
    bool HasLeft() const { return m_Left; }

    // A text centred on the column of titles left of the tab's controls (105 units from x = 100).
    static void DrawColumnTitle(int textId, float y);

private:
    Tab m_Own;
    std::array<GuiControl*, TabCount> m_Tabs{};
    GuiControl* m_Apply = nullptr;
    GuiControl* m_Defaults = nullptr;
    GuiControl* m_Close = nullptr;
    GuiControl* m_Ok = nullptr;
    bool m_Left = false;
};

// The tabs' own steps of Apply and Close on the shared memory of the settings.
// Apply: what is now set becomes what Close returns to.
void RememberAppliedSettings();
// Close: the settings as last applied come back (with what they mean at once: the gamma, the
// music's and the sounds' volumes), and the next tab to open takes them anew.
void RestoreAppliedSettings();
// Copies settings into the installed ones, keeping the latter's hooks; the music is switched
// when its switch differs.
void CopySettingsInto(Config& target, const Config& source);

// The panel of a tab's descriptions shows the hint of the control under the pointer, and is
// emptied over a control without one.
void DrawHoveredHint(GuiWindow& tab, TextList& panel);
// Saves the settings file; a failure is logged and told in a box.
bool SaveSettingsOrSay();

// Font slots and the colour of the tabs' texts.
inline constexpr int SettingsTextSlot = 6;
inline constexpr int SettingsValueSlot = 5;
inline constexpr Argb SettingsInk = 0xFF000000u;

}  // namespace w9
